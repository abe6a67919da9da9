#include "engine/DelayRing.h"
#include <algorithm>

void DelayRing::write (const float* sourceLeft, const float* sourceRight, int n) noexcept
{
    claimChunksUpTo (written + n);

    const auto firstPart = std::min (n, size - writePosition);

    std::copy (sourceLeft, sourceLeft + firstPart, left + writePosition);
    std::copy (sourceRight, sourceRight + firstPart, right + writePosition);
    std::copy (sourceLeft + firstPart, sourceLeft + n, left);
    std::copy (sourceRight + firstPart, sourceRight + n, right);

    written += n;
    writePosition = (int) (written & mask);
    handOverUnreachableChunks();
    recorded = (int) std::clamp (written - oldestReadable, (int64_t) 0, (int64_t) size);
    chunks.publishWritten (written);
}

void DelayRing::claimChunksUpTo (int64_t end) noexcept
{
    for (; claimedUpTo < end; claimedUpTo += RingChunks::chunkLength)
    {
        // Whatever the chunk held a ring ago is being overwritten, handed over or not.
        handOverFrom = std::max (handOverFrom, claimedUpTo - size + RingChunks::chunkLength);

        if (! chunks.claim (claimedUpTo))
            oldestReadable = std::max (oldestReadable, claimedUpTo + RingChunks::chunkLength);
    }
}

void DelayRing::handOverUnreachableChunks() noexcept
{
    // Whole chunks from before the restart or older than the history kept; the chunk being
    // written stays.
    const auto unreachableBefore = std::min (std::max (written - kept, oldestReadable), written);

    while (handOverFrom + RingChunks::chunkLength <= unreachableBefore)
    {
        chunks.handOver (handOverFrom);
        handOverFrom += RingChunks::chunkLength;
        oldestReadable = std::max (oldestReadable, handOverFrom);
    }
}

bool DelayRing::isContiguousAndRecorded (int first, int length) const noexcept
{
    const auto last = first + length - 1;

    if (first < 0 || last > mask)
        return false;

    // Ages fall by one per index; a window that holds the write position jumps from 0 to size - 1.
    const auto oldest = ageOf (first);
    return oldest < recorded && oldest - ageOf (last) == length - 1;
}
