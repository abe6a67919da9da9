#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** A fixed ring of message slots shared between threads without locks.

    The rings of this plug-in are specified by their slot count S and are full when
    (write + 1) mod S equals read, so at most S - 1 entries wait. This ring holds exactly those
    S - 1 entries (Capacity), each with a sequence number that tells producers and consumers
    whether the slot is free or filled. Any thread may append and any thread may take:
    - an append never waits: it claims a position with one compare-and-swap and drops the entry
      when the ring is full;
    - a take never waits: it stops at a slot whose producer has not finished writing it yet,
      and that entry is taken at the next drain instead;
    - a slot's contents are published with release ordering and read after an acquire, so a reader
      never sees a half-written entry.
    Nothing is allocated after construction.
*/
template <typename Entry, int Capacity>
class LockFreeRing
{
public:
    LockFreeRing() noexcept
    {
        for (uint64_t i = 0; i < (uint64_t) Capacity; ++i)
            slots[(size_t) i].sequence.store (i, std::memory_order_relaxed);
    }

    static constexpr int capacity() noexcept { return Capacity; }

    /** Copies the entry into the ring; false (and nothing written) when the ring is full. */
    bool push (const Entry& entry) noexcept
    {
        auto position = writePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[(size_t) (position % Capacity)];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto difference = (int64_t) (sequence - position);

            if (difference == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    slot.entry = entry;
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;   // full
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** Takes the oldest finished entry; false when there is none. */
    bool pop (Entry& entry) noexcept
    {
        auto position = readPosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[(size_t) (position % Capacity)];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto difference = (int64_t) (sequence - (position + 1));

            if (difference == 0)
            {
                if (readPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    entry = slot.entry;
                    slot.sequence.store (position + Capacity, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;   // empty, or the next entry is still being written
            }
            else
            {
                position = readPosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** Drops every entry that is waiting now. */
    void discardAll() noexcept
    {
        Entry ignored;
        while (pop (ignored))
        {}
    }

    bool isFull() const noexcept
    {
        return size() >= Capacity;
    }

    bool isEmpty() const noexcept
    {
        return size() == 0;
    }

    /** An estimate when other threads are appending or taking at the same moment. */
    int size() const noexcept
    {
        const auto written = writePosition.load (std::memory_order_acquire);
        const auto read = readPosition.load (std::memory_order_acquire);
        return written > read ? (int) (written - read) : 0;
    }

private:
    struct Slot
    {
        std::atomic<uint64_t> sequence { 0 };
        Entry entry {};
    };

    std::array<Slot, (size_t) Capacity> slots;
    alignas (64) std::atomic<uint64_t> writePosition { 0 };
    alignas (64) std::atomic<uint64_t> readPosition { 0 };
};
