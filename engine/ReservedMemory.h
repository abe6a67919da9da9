#pragma once

#include <cstddef>

/** Address space for a large array, of which only the stretches backed by back() cost memory.

    back() makes a stretch usable and touches every page of it, so the thread that writes there
    later takes no page fault; release() gives a stretch back. Both are system calls that may
    wait: they belong on a host thread while no audio runs, never on the audio thread. Only
    backed stretches may be read or written: on Windows the rest is not even committed.

    Offsets and lengths are multiples of 32 KiB, so they fall on page boundaries wherever pages
    are 4 or 16 KiB.
*/
class ReservedMemory
{
public:
    /** Reserves bytes of address space; throws std::bad_alloc when the system has none. */
    explicit ReservedMemory (size_t bytes);
    ~ReservedMemory();

    void* data() const noexcept { return base; }

    /** Backs a stretch with memory; false when the system has no more to give (a commit limit). */
    bool back (size_t offset, size_t length) noexcept;

    /** Gives a backed stretch back. Afterwards it reads as zeros, or is unusable until backed again. */
    void release (size_t offset, size_t length) noexcept;

    static constexpr size_t granularity = 32768;

private:
    void* base = nullptr;
    size_t bytes = 0;

    ReservedMemory (const ReservedMemory&) = delete;
    ReservedMemory& operator= (const ReservedMemory&) = delete;
};
