#pragma once

#include <juce_core/juce_core.h>

class RingChunks;

/** The one background thread that prepares the memory of every ring in the process.

    Every few milliseconds it lets each ring give back the memory of history that no read can
    reach any more and back the stretch ahead of its write position, so the audio thread neither
    waits for the system nor takes a page fault. The rings share it through
    juce::SharedResourcePointer: the first one starts it, the last one to go stops it.
*/
class RingPreparer : private juce::Thread
{
public:
    RingPreparer();
    ~RingPreparer() override;

    void add (RingChunks& ring);

    /** After this returns, the thread no longer touches the ring. */
    void remove (RingChunks& ring);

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
    juce::Array<RingChunks*> rings;
};
