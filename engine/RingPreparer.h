#pragma once

#include <juce_core/juce_core.h>

class RingMemory;

/** The one background thread that prepares the memory of every ring in the process.

    It backs the memory of each ring that is about to grow and gives back what a ring that shrank
    no longer uses, so the audio thread neither waits for the system nor takes a page fault. The
    rings share it through juce::SharedResourcePointer: the first one starts it, the last one to
    go stops it.

    The audio thread cannot wake a sleeping thread without a system call, so the thread looks for
    itself while audio runs: every few milliseconds while any ring was written in the last second,
    at once again while a ring has work. Once no ring has been written for a second it sleeps
    until a host thread wakes it (a processor being prepared, or its timer seeing a ring written).
*/
class RingPreparer : private juce::Thread
{
public:
    RingPreparer();
    ~RingPreparer() override;

    void add (RingMemory& ring);

    /** After this returns, the thread no longer touches the ring. */
    void remove (RingMemory& ring);

    /** What one pass over every ring found. */
    struct Pass
    {
        bool busy = false;      // some ring had memory backed or given back
        bool written = false;   // some ring was written since the last pass
    };

    /** One pass over every ring, on the calling thread, as the thread makes it. */
    Pass prepareAll();

    /** The thread's work for one ring, on the calling thread. */
    void prepareNow (RingMemory& ring);

    /** Starts the thread looking again, for a host thread that expects audio soon. Never call
        it from the audio thread: it takes a lock and may make a system call.
    */
    void wake();

    /** Wakes the sleeping thread when a ring was written since it went to sleep: a transport
        that started while it slept. For a host thread's timer; never the audio thread.
    */
    void wakeIfRingsWereWritten();

    /** True while the thread sleeps until woken (for tests). */
    bool isSleeping() const noexcept { return sleeping.load(); }

    static constexpr int busyIntervalMilliseconds = 1;
    static constexpr int lookIntervalMilliseconds = 5;
    static constexpr int lookForMilliseconds = 1000;

private:
    void run() override;

    juce::CriticalSection lock;
    juce::Array<RingMemory*> rings;
    uint32_t writesOfAllRings() const;

    std::atomic<bool> sleeping { false };
    uint32_t writesWhenAsleep = 0;   // under the lock
};
