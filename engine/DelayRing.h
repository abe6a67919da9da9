#pragma once

#include "engine/RingMemory.h"
#include <cstdint>

/** The slow-down stage's recording: a stereo ring as long as the history its reads can reach.

    Starting the transport must forget everything recorded before, but clearing the arrays on
    the audio thread would make that block a spike. Instead the ring counts how many samples
    were recorded since the last restart; anything older reads as silence, exactly as if the
    arrays had been cleared. A restart also starts the ring over at index 0, so what a song plays
    never depends on how long the instance has existed.

    The length is set, and its memory backed, only when a host thread prepares the ring: while
    audio runs it never changes, so no tempo, loop length or mode makes the audio thread grow,
    copy or first touch anything.
*/
class DelayRing
{
public:
    static constexpr int capacity = RingMemory::capacity;

    /** Keeps the newest samples (rounded up to whole chunks, at most the capacity) from now on,
        with their memory backed here. A ring that keeps its length keeps its recording; one whose
        length changes starts afresh. For a host thread while no audio runs, never the audio thread.
    */
    void prepare (int samples);

    /** Gives back all but one chunk and starts afresh: until it is prepared again the ring keeps
        that chunk. For a host thread while no audio runs.
    */
    void release();

    /** Forgets the recording and starts over at index 0: from now on only samples written after
        this call are heard.
    */
    void restart() noexcept;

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

    /** Memory the ring holds. */
    size_t bytesHeld() const noexcept { return memory.bytesHeld(); }

private:
    float sampleAt (const float* channel, int index) const noexcept
    {
        index = wrap (index);
        return isRecorded (index) ? channel[index] : 0.0f;
    }

    static int lengthFor (int samples) noexcept;
    void useLength (int newLength) noexcept;

    RingMemory memory;
    float* const left = memory.channel (0);
    float* const right = memory.channel (1);
    int ringLength = RingMemory::chunkLength;
    int writePosition = 0;
    int recorded = 0;   // samples that reads may reach: written since the restart, at most the length
};
