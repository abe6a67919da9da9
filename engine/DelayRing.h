#pragma once

#include "engine/RingMemory.h"
#include <cstdint>

/** The slow-down stage's recording: a stereo ring of up to 2^22 samples per channel.

    The longest ring holds 2^22 samples so that a loop of 8 bars still fits at the slowest mode
    down to about 15 beats per minute at 44.1 kHz (95 seconds of audio).

    Starting the transport must forget everything recorded before, but clearing the arrays on
    the audio thread would make that block a spike. Instead the ring counts how many samples
    were recorded since the last restart; anything older reads as silence, exactly as if the
    arrays had been cleared.

    Most settings read far less than 95 seconds back, so the ring is only as long as the
    history its reads can reach (keepHistory), rounded up to a power of two. Its length changes
    only at a sample where no recorded sample has to move: growing from L to M keeps every
    sample in place once the newest L samples lie where a ring of M puts them (when M divides
    the count of samples written, less L), and shrinking from M to L likewise. Until then reads
    reach back at most the current length. From its first sample on, a ring grows straight to
    the length wanted as soon as it is full, so it never loses a sample it was asked to keep.
*/
class DelayRing
{
public:
    static constexpr int longestLength = RingMemory::longestLength;

    /** Forgets the recording: from now on only samples written after this call are heard. */
    void restart() noexcept
    {
        oldestReadable = written;
        recorded = 0;
    }

    /** How many of the newest samples reads may reach. The ring grows to hold them, and shrinks
        when it holds four times what it needs. A ring never told keeps everything, backing
        its memory itself as it grows.
    */
    void keepHistory (int samples) noexcept;

    /** Appends n samples per channel at the write position, wrapping at the end of the ring. */
    void write (const float* left, const float* right, int n) noexcept;

    /** Samples per channel, a power of two; indices run from 0 to length() - 1. */
    int length() const noexcept { return ringLength; }
    int indexMask() const noexcept { return ringLength - 1; }

    /** True when the sample at ring index i (0 .. length() - 1) was recorded since the restart. */
    bool isRecorded (int index) const noexcept { return ageOf (index) < recorded; }

    /** Samples between index i and the newest sample (0 for the newest). */
    int ageOf (int index) const noexcept { return (writePosition - 1 - index) & indexMask(); }

    /** Samples recorded since the restart that reads may still reach. */
    int recordedSamples() const noexcept { return recorded; }

    /** True when all of ring indices first .. first + length - 1 lie inside the ring without
        wrapping and were recorded since the restart, so they can be read straight.
    */
    bool isContiguousAndRecorded (int first, int length) const noexcept;

    /** True when all of ring indices first .. first + length - 1 (masked) are older than the
        restart, so a read of them is silence.
    */
    bool isAllBeforeRestart (int first, int length) const noexcept
    {
        const auto last = first + length - 1;
        const auto newest = ageOf (last & indexMask());
        return newest >= recorded && ((ageOf (first & indexMask()) - newest) & indexMask()) == length - 1;
    }

    /** The sample at index i (masked), or 0 when it is older than the restart. */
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
        index &= indexMask();
        return isRecorded (index) ? channel[index] : 0.0f;
    }

    void changeLengthWherePossible() noexcept;
    bool growsAt (int newLength) const noexcept;
    bool shrinksAt (int newLength) const noexcept;
    void useLength (int newLength) noexcept;

    RingMemory memory;
    float* const left = memory.channel (0);
    float* const right = memory.channel (1);
    int ringLength = RingMemory::shortestLength;
    int wantedLength = longestLength;
    int writePosition = 0;
    int recorded = 0;   // samples that reads may reach: written since the restart, at most the length

    // Counted in samples since construction.
    int64_t written = 0;
    int64_t oldestReadable = 0;   // the restart, or the oldest sample the ring kept through a change of length
};
