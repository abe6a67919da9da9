#include "engine/DelayRing.h"
#include <algorithm>

int DelayRing::lengthFor (int samples) noexcept
{
    constexpr auto chunk = RingMemory::chunkLength;
    return (std::clamp (samples, chunk, capacity) + chunk - 1) / chunk * chunk;
}

void DelayRing::keepHistory (int samples) noexcept
{
    const auto length = lengthFor (samples);

    if (length != wantedLength)
    {
        wantedLength = length;
        memory.want (length);
    }
}

void DelayRing::restart() noexcept
{
    writePosition = 0;
    recorded = 0;

    if (wantedLength != ringLength)
        useLength (wantedLength);
}

void DelayRing::reachBackNow (int samples) noexcept
{
    const auto oldLength = ringLength;

    if (lengthFor (samples) <= oldLength || wantedLength <= oldLength || ! useLength (wantedLength))
        return;

    const auto shift = ringLength - oldLength;
    std::copy_backward (left + writePosition, left + oldLength, left + oldLength + shift);
    std::copy_backward (right + writePosition, right + oldLength, right + oldLength + shift);
}

void DelayRing::write (const float* sourceLeft, const float* sourceRight, int n) noexcept
{
    while (n > 0)
    {
        const auto piece = std::min (n, nextLengthChange() - writePosition);

        std::copy (sourceLeft, sourceLeft + piece, left + writePosition);
        std::copy (sourceRight, sourceRight + piece, right + writePosition);
        sourceLeft += piece;
        sourceRight += piece;
        n -= piece;
        writePosition += piece;
        recorded = std::min (recorded + piece, ringLength);

        if (writePosition == nextLengthChange())
            changeLengthHere();
    }

    memory.noteWritten();
}

int DelayRing::nextLengthChange() const noexcept
{
    // A shrink waits for the write position to reach the shorter length; anything else for the
    // end of the ring.
    return wantsToShrink() && writePosition <= wantedLength ? wantedLength : ringLength;
}

void DelayRing::changeLengthHere() noexcept
{
    // Growing here: the ring's samples stay where they are, and the writes go on into the
    // longer ring. Shrinking here: the newest wantedLength samples are at indices 0 .. wantedLength - 1.
    if (writePosition == ringLength && wantedLength > ringLength && useLength (wantedLength))
        return;

    if (writePosition == wantedLength && wantsToShrink())
        useLength (wantedLength);

    writePosition = 0;
}

bool DelayRing::useLength (int newLength) noexcept
{
    if (! memory.changeLength (ringLength, newLength))
        return false;

    ringLength = newLength;
    recorded = std::min (recorded, ringLength);
    return true;
}

bool DelayRing::isContiguousAndRecorded (int first, int length) const noexcept
{
    const auto last = first + length - 1;

    if (first < 0 || last >= ringLength)
        return false;

    // Ages fall by one per index; a window that holds the write position jumps from 0 to length - 1.
    const auto oldest = ageOf (first);
    return oldest < recorded && oldest - ageOf (last) == length - 1;
}
