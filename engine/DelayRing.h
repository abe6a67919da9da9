#pragma once

#include "engine/RingMemory.h"
#include <cstdint>

/** The slow-down stage's recording: a stereo ring as long as the history its reads can reach.

    Starting the transport must forget everything recorded before, but clearing the arrays on
    the audio thread would make that block a spike. Instead the ring counts how many samples
    were recorded since the last restart; anything older reads as silence, exactly as if the
    arrays had been cleared. A restart also starts the ring over at index 0 with the length
    wanted then, so what a song plays never depends on how long the instance has existed.

    The length (whole chunks of RingMemory) follows keepHistory. Changing it moves no recorded
    sample: a ring grows when its write position reaches its end, by writing on into the
    longer ring instead of wrapping, and shrinks when its write position reaches the shorter
    length, by wrapping there. Until then it keeps its length; the history it is told to keep
    holds enough headroom for the loops of the next few seconds (see SlowDown::historyToKeep),
    and only a read that reaches further (reachBackNow) makes it grow at once.
*/
class DelayRing
{
public:
    static constexpr int capacity = RingMemory::capacity;

    /** Forgets the recording and starts over at index 0 with the length wanted: from now on
        only samples written after this call are heard.
    */
    void restart() noexcept;

    /** How many of the newest samples reads may reach (at most the capacity). The ring grows
        to hold them, and shrinks when it holds a third more than it needs.
    */
    void keepHistory (int samples) noexcept;

    /** Backs the memory of a ring that keeps this history now, on the calling thread: for a host
        thread while no audio runs, never the audio thread.
    */
    void backNow (int samples) { memory.backNow (lengthFor (samples)); }

    /** Reads reach this many samples back from now on. A ring shorter than that (a tempo that fell
        to less than half in one go) grows to the length wanted at once: its older part, from the
        write position to its end, moves to the end of the longer ring, so every sample keeps its
        age. One copy of up to a ring's length, where waiting for the end would replay silence.
    */
    void reachBackNow (int samples) noexcept;

    /** Appends n samples per channel at the write position, wrapping at the end of the ring. */
    void write (const float* left, const float* right, int n) noexcept;

    /** Samples per channel, a whole number of chunks; indices run from 0 to length() - 1. */
    int length() const noexcept { return ringLength; }

    /** The index i stands for in the ring, for i from -length() to 2 * length() - 1. */
    int wrap (int index) const noexcept
    {
        return index < 0 ? index + ringLength : (index >= ringLength ? index - ringLength : index);
    }

    /** True when the sample at ring index i (0 .. length() - 1) was recorded since the restart. */
    bool isRecorded (int index) const noexcept { return ageOf (index) < recorded; }

    /** Samples between index i and the newest sample (0 for the newest). */
    int ageOf (int index) const noexcept { return wrap (writePosition - 1 - index); }

    /** Samples recorded since the restart that reads may still reach. */
    int recordedSamples() const noexcept { return recorded; }

    /** True when all of ring indices first .. first + length - 1 lie inside the ring without
        wrapping and were recorded since the restart, so they can be read straight.
    */
    bool isContiguousAndRecorded (int first, int length) const noexcept;

    /** True when all of ring indices first .. first + length - 1 (wrapped) are older than the
        restart, so a read of them is silence.
    */
    bool isAllBeforeRestart (int first, int length) const noexcept
    {
        const auto newest = ageOf (wrap (first + length - 1));
        return newest >= recorded && wrap (ageOf (wrap (first)) - newest) == length - 1;
    }

    /** The sample at index i (wrapped), or 0 when it is older than the restart. */
    float leftAt (int index) const noexcept { return sampleAt (left, index); }
    float rightAt (int index) const noexcept { return sampleAt (right, index); }

    const float* leftData() const noexcept { return left; }
    const float* rightData() const noexcept { return right; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Memory the ring holds now, or may hold (see RingMemory::bytesHeld). */
    size_t bytesHeld() const noexcept { return memory.bytesHeld(); }

private:
    float sampleAt (const float* channel, int index) const noexcept
    {
        index = wrap (index);
        return isRecorded (index) ? channel[index] : 0.0f;
    }

    static int lengthFor (int samples) noexcept;
    bool wantsToShrink() const noexcept { return wantedLength * 4 < ringLength * 3; }
    int nextLengthChange() const noexcept;
    void changeLengthHere() noexcept;
    bool useLength (int newLength) noexcept;

    RingMemory memory;
    float* const left = memory.channel (0);
    float* const right = memory.channel (1);
    int ringLength = RingMemory::chunkLength;
    int wantedLength = RingMemory::chunkLength;
    int writePosition = 0;
    int recorded = 0;   // samples that reads may reach: written since the restart, at most the length
};
