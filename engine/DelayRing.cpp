/*
 * Records stereo samples in a ring whose length changes only through prepare and release. Both end
 * in restart, which resets two counters and leaves the samples in place.
 */
#include "engine/DelayRing.h"
#include <algorithm>

int DelayRing::lengthFor (int samples) noexcept
{
    constexpr auto chunk = RingMemory::chunkLength;
    // Rounds up to whole chunks: one sample more than a chunk gives two chunks.
    return (std::clamp (samples, chunk, capacity) + chunk - 1) / chunk * chunk;
}

void DelayRing::prepare (int samples)
{
    const auto length = lengthFor (samples);

    // A new ring already has a length of one chunk, so the backed length is compared too.
    if (length != ringLength || memory.backedLength() != length)
        useLength (memory.backExactly (length));
}

void DelayRing::release()
{
    useLength (memory.backExactly (RingMemory::chunkLength));
}

void DelayRing::useLength (int newLength) noexcept
{
    ringLength = newLength;
    restart();
}

void DelayRing::restart() noexcept
{
    writePosition = 0;
    recorded = 0;
}

void DelayRing::write (const float* sourceLeft, const float* sourceRight, int n) noexcept
{
    while (n > 0)
    {
        const auto piece = std::min (n, ringLength - writePosition);

        std::copy (sourceLeft, sourceLeft + piece, left + writePosition);
        std::copy (sourceRight, sourceRight + piece, right + writePosition);
        sourceLeft += piece;
        sourceRight += piece;
        n -= piece;
        writePosition += piece;
        recorded = std::min (recorded + piece, ringLength);

        if (writePosition == ringLength)
            writePosition = 0;
    }
}

bool DelayRing::isContiguousAndRecorded (int first, int length) const noexcept
{
    const auto last = first + length - 1;

    if (first < 0 || last >= ringLength)
        return false;

    // Ages fall by one per index; a window that holds the write position jumps from 0 to length - 1.
    const auto oldest = ageOf (first);
    // With a ring of 8 and write position 3, indices 4 to 6 have ages 6 to 4, a difference of 2,
    // and pass; indices 1 to 4 have ages 1 and 6, and fail.
    return oldest < recorded && oldest - ageOf (last) == length - 1;
}
