#include "engine/DelayRing.h"
#include <algorithm>

void DelayRing::keepHistory (int samples) noexcept
{
    const auto length = juce::nextPowerOfTwo (std::clamp (samples, (int) RingMemory::shortestLength, (int) longestLength));

    if (length != wantedLength)
    {
        wantedLength = length;
        memory.want (length);
    }
}

void DelayRing::write (const float* sourceLeft, const float* sourceRight, int n) noexcept
{
    // Pieces end where the length may change: every shortestLength samples. Every length is a
    // multiple of that, so no piece wraps.
    constexpr auto step = RingMemory::shortestLength;

    while (n > 0)
    {
        const auto piece = std::min (n, step - (int) (written & (step - 1)));

        std::copy (sourceLeft, sourceLeft + piece, left + writePosition);
        std::copy (sourceRight, sourceRight + piece, right + writePosition);
        sourceLeft += piece;
        sourceRight += piece;
        n -= piece;
        written += piece;

        if ((written & (step - 1)) == 0 && wantedLength != ringLength)
            changeLengthWherePossible();

        writePosition = (int) (written & indexMask());
    }

    recorded = (int) std::clamp (written - oldestReadable, (int64_t) 0, (int64_t) ringLength);
}

void DelayRing::changeLengthWherePossible() noexcept
{
    // The longest growth, or the deepest shrink, that keeps the newest samples in place here.
    if (wantedLength > ringLength)
    {
        for (auto length = wantedLength; length > ringLength; length /= 2)
            if (growsAt (length) && memory.changeLength (ringLength, length))
                return useLength (length);
    }
    else if (wantedLength * 4 <= ringLength)
    {
        for (auto length = wantedLength * 2; length < ringLength; length *= 2)
            if (shrinksAt (length) && memory.changeLength (ringLength, length))
                return useLength (length);
    }
}

bool DelayRing::growsAt (int newLength) const noexcept
{
    // The newest ringLength samples lie at indices 0 .. ringLength - 1, as in a ring of newLength.
    return (written & (newLength - 1)) == ringLength;
}

bool DelayRing::shrinksAt (int newLength) const noexcept
{
    // The newest newLength samples lie at indices 0 .. newLength - 1, as in a ring of newLength.
    return (written & (ringLength - 1)) == newLength;
}

void DelayRing::useLength (int newLength) noexcept
{
    // What the new length holds beyond the samples kept in place is older than any history.
    oldestReadable = std::max (oldestReadable, written - std::min (ringLength, newLength));
    ringLength = newLength;
}

bool DelayRing::isContiguousAndRecorded (int first, int length) const noexcept
{
    const auto last = first + length - 1;

    if (first < 0 || last > indexMask())
        return false;

    // Ages fall by one per index; a window that holds the write position jumps from 0 to length - 1.
    const auto oldest = ageOf (first);
    return oldest < recorded && oldest - ageOf (last) == length - 1;
}
