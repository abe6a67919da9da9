#pragma once

#include <memory>

/** The slow-down stage's recording: a stereo ring of 2^22 samples per channel.

    The ring holds 2^22 samples so that a loop of 8 bars still fits at the slowest mode down to
    about 15 beats per minute at 44.1 kHz (95 seconds of audio).

    Starting the transport must forget everything recorded before, but clearing 32 MiB on the
    audio thread would make that block a spike. Instead the ring counts how many samples were
    recorded since the last restart; anything older reads as silence, exactly as if the arrays
    had been cleared.
*/
class DelayRing
{
public:
    static constexpr int size = 1 << 22;
    static constexpr int mask = size - 1;

    DelayRing();

    /** Forgets the recording: from now on only samples written after this call are heard. */
    void restart() noexcept { recorded = 0; }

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
    float leftAt (int index) const noexcept { return sampleAt (left.get(), index); }
    float rightAt (int index) const noexcept { return sampleAt (right.get(), index); }

    const float* leftData() const noexcept { return left.get(); }
    const float* rightData() const noexcept { return right.get(); }
    int getWritePosition() const noexcept { return writePosition; }

private:
    float sampleAt (const float* channel, int index) const noexcept
    {
        index &= mask;
        return isRecorded (index) ? channel[index] : 0.0f;
    }

    std::unique_ptr<float[]> left;
    std::unique_ptr<float[]> right;
    int writePosition = 0;
    int recorded = 0;   // samples written since the restart, at most size
};
