#pragma once

#include "engine/ReservedMemory.h"
#include "engine/RingChunks.h"
#include <cstdint>

/** The slow-down stage's recording: a stereo ring of 2^22 samples per channel.

    The ring holds 2^22 samples so that a loop of 8 bars still fits at the slowest mode down to
    about 15 beats per minute at 44.1 kHz (95 seconds of audio).

    Starting the transport must forget everything recorded before, but clearing 32 MiB on the
    audio thread would make that block a spike. Instead the ring counts how many samples were
    recorded since the last restart; anything older reads as silence, exactly as if the arrays
    had been cleared.

    Most settings read far less than 95 seconds back, so the ring holds memory only for the
    history that its reads can reach (keepHistory) and a stretch ahead of the write position:
    the arrays are reserved address space, and RingChunks passes the memory of older history
    back to the system on a background thread. What is given back is older than any read can
    reach, so it reads as silence exactly like audio from before a restart.
*/
class DelayRing
{
public:
    static constexpr int size = 1 << 22;
    static constexpr int mask = size - 1;

    /** Forgets the recording: from now on only samples written after this call are heard. */
    void restart() noexcept
    {
        oldestReadable = written;
        recorded = 0;
    }

    /** How many of the newest samples reads may still reach: anything older may be given back
        to the system, and reads as silence from then on. Everything, unless told otherwise.
    */
    void keepHistory (int samples) noexcept { kept = samples < size ? samples : size; }

    /** Appends n samples per channel at the write position, wrapping at the end of the arrays. */
    void write (const float* left, const float* right, int n) noexcept;

    /** True when the sample at ring index i (0 .. size - 1) was recorded since the restart. */
    bool isRecorded (int index) const noexcept { return ageOf (index) < recorded; }

    /** Samples between index i and the newest sample (0 for the newest). */
    int ageOf (int index) const noexcept { return (writePosition - 1 - index) & mask; }

    /** True when all of ring indices first .. first + length - 1 lie inside the arrays without
        wrapping and were recorded since the restart, so they can be read straight.
    */
    bool isContiguousAndRecorded (int first, int length) const noexcept;

    /** True when all of ring indices first .. first + length - 1 (masked) are older than the
        restart, so a read of them is silence.
    */
    bool isAllBeforeRestart (int first, int length) const noexcept
    {
        const auto last = first + length - 1;
        const auto newest = ageOf (last & mask);
        return newest >= recorded && ((ageOf (first & mask) - newest) & mask) == length - 1;
    }

    /** The sample at index i (masked), or 0 when it is older than the restart. */
    float leftAt (int index) const noexcept { return sampleAt (left, index); }
    float rightAt (int index) const noexcept { return sampleAt (right, index); }

    const float* leftData() const noexcept { return left; }
    const float* rightData() const noexcept { return right; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Memory the ring holds now, or may hold (see RingChunks::bytesHeld). */
    size_t bytesHeld() const noexcept { return chunks.bytesHeld(); }

private:
    float sampleAt (const float* channel, int index) const noexcept
    {
        index &= mask;
        return isRecorded (index) ? channel[index] : 0.0f;
    }

    void claimChunksUpTo (int64_t end) noexcept;
    void handOverUnreachableChunks() noexcept;

    ReservedMemory memory { 2 * (size_t) size * sizeof (float) };
    float* const left = static_cast<float*> (memory.data());
    float* const right = left + size;
    int writePosition = 0;
    int recorded = 0;   // samples that reads may reach: written since the restart and kept, at most size

    // Counted in samples since construction.
    int64_t written = 0;
    int64_t oldestReadable = 0;   // the restart, or the end of the newest chunk handed over
    int64_t claimedUpTo = 0;      // end of the newest chunk the writer has claimed
    int64_t handOverFrom = 0;     // start of the oldest chunk the writer still holds
    int kept = size;

    RingChunks chunks { memory, size };
};
