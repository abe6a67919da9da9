#include "engine/RingMemory.h"
#include <algorithm>

RingMemory::RingMemory()
    : state (pack (chunkLength, nothingGivenBack))
{
    static_assert (chunkLength * sizeof (float) % ReservedMemory::granularity == 0, "lengths fall on whole pages");
    static_assert (capacity / chunkLength < (int) nothingGivenBack, "a chunk's number fits its field");

    forEachChannel (0, chunkLength, &ReservedMemory::populate);
    preparer->add (*this);
}

RingMemory::~RingMemory()
{
    preparer->remove (*this);
}

uint32_t RingMemory::pack (int lengthInUse, uint32_t givenBackFromChunk) noexcept
{
    return (uint32_t) (lengthInUse / chunkLength) | (givenBackFromChunk << 16);
}

bool RingMemory::changeLength (int from, int to) noexcept
{
    auto current = state.load (std::memory_order_acquire);

    do
    {
        jassertquiet (lengthInUseOf (current) == from);

        if (to > from && (int64_t) to > (int64_t) givenBackFromOf (current) * chunkLength)
            return false;
    } while (! state.compare_exchange_weak (current, pack (to, givenBackFromOf (current)), std::memory_order_acq_rel));

    return true;
}

bool RingMemory::prepare() noexcept
{
    const auto inUse = lengthInUseOf (state.load (std::memory_order_acquire));
    const auto target = std::max (inUse, wanted.load (std::memory_order_relaxed));
    const auto alreadyBacked = backed.load (std::memory_order_relaxed);

    if (alreadyBacked < target)
    {
        // From the start of the new stretch on: that is where a growing ring writes first.
        forEachChannel (alreadyBacked, target, &ReservedMemory::populate);
        backed.store (target, std::memory_order_relaxed);
        return true;
    }

    return alreadyBacked > target && giveBackAbove (target);
}

void RingMemory::backNow (int length)
{
    want (length);
    preparer->prepareNow (*this);
}

bool RingMemory::wasWrittenSinceLastLook() noexcept
{
    const auto now = writes.load (std::memory_order_relaxed);
    const auto written = now != writesSeen;
    writesSeen = now;
    return written;
}

bool RingMemory::giveBackAbove (int length) noexcept
{
    auto current = state.load (std::memory_order_acquire);

    do
    {
        if (lengthInUseOf (current) > length)
            return false;
    } while (! state.compare_exchange_weak (current, pack (lengthInUseOf (current), (uint32_t) (length / chunkLength)),
                                            std::memory_order_acq_rel));

    // Up to the end of the reservation: a ring that outgrew the memory backed for it and shrank
    // again between two passes touched pages that were never counted as backed.
    forEachChannel (length, capacity, &ReservedMemory::release);
    backed.store (length, std::memory_order_relaxed);
    setGivenBackFrom (nothingGivenBack);
    return true;
}

void RingMemory::setGivenBackFrom (uint32_t chunk) noexcept
{
    auto current = state.load (std::memory_order_acquire);

    while (! state.compare_exchange_weak (current, pack (lengthInUseOf (current), chunk), std::memory_order_acq_rel))
    {
    }
}

void RingMemory::forEachChannel (int from, int to, void (ReservedMemory::*action) (size_t, size_t) noexcept) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        const auto first = ((size_t) c * capacity + (size_t) from) * sizeof (float);
        (memory.*action) (first, (size_t) (to - from) * sizeof (float));
    }
}

size_t RingMemory::bytesHeld() const noexcept
{
    const auto inUse = lengthInUseOf (state.load (std::memory_order_relaxed));
    return 2 * (size_t) std::max (inUse, backed.load (std::memory_order_relaxed)) * sizeof (float);
}
