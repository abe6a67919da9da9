#pragma once

#include <juce_core/juce_core.h>

class RingMemory;

/** The one background thread that prepares the memory of every ring in the process.

    Every few milliseconds it backs the memory of each ring that is about to grow and gives back
    what a ring that shrank no longer uses, so the audio thread neither waits for the system nor
    takes a page fault. The rings share it through
    juce::SharedResourcePointer: the first one starts it, the last one to go stops it.
*/
class RingPreparer : private juce::Thread
{
public:
    RingPreparer();
    ~RingPreparer() override;

    void add (RingMemory& ring);

    /** After this returns, the thread no longer touches the ring. */
    void remove (RingMemory& ring);

    /** One pass over every ring, on the calling thread, as the thread makes it; true when any
        ring had anything to do.
    */
    bool prepareAll();

    // A ring in real time needs a pass every few hundred milliseconds. Rendering offline, a ring
    // moves on many times faster, and the passes follow as closely as they are busy.
    static constexpr int idleIntervalMilliseconds = 10;
    static constexpr int busyIntervalMilliseconds = 1;

private:
    void run() override;

    juce::CriticalSection lock;
    juce::Array<RingMemory*> rings;
};
