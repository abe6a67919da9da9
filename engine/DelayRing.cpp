#include "engine/DelayRing.h"
#include <algorithm>

DelayRing::DelayRing()
    : left (new float[size]()), right (new float[size]())
{
}

void DelayRing::write (const float* sourceLeft, const float* sourceRight, int n) noexcept
{
    const auto firstPart = std::min (n, size - writePosition);

    std::copy (sourceLeft, sourceLeft + firstPart, left.get() + writePosition);
    std::copy (sourceRight, sourceRight + firstPart, right.get() + writePosition);
    std::copy (sourceLeft + firstPart, sourceLeft + n, left.get());
    std::copy (sourceRight + firstPart, sourceRight + n, right.get());

    writePosition = (writePosition + n) & mask;
    recorded = std::min (recorded + n, size);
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
