#pragma once

#include <cstddef>

/** Address space for a large array whose pages cost memory only once they are touched.

    The system backs a page when it is first written; release() gives a stretch back and
    populate() backs one ahead of use, so the thread that writes there later takes no page
    fault. Both are system calls that may wait: they belong on a background thread, never on
    the audio thread.

    After release() a page reads as zeros or as its old contents, whichever the system chooses;
    anything written to it afterwards is kept. Offsets and lengths are multiples of 32 KiB, so
    they fall on page boundaries wherever pages are 4 or 16 KiB.
*/
class ReservedMemory
{
public:
    /** Reserves bytes of address space; throws std::bad_alloc when the system has none. */
    explicit ReservedMemory (size_t bytes);
    ~ReservedMemory();

    void* data() const noexcept { return base; }

    void release (size_t offset, size_t length) noexcept;
    void populate (size_t offset, size_t length) noexcept;

    static constexpr size_t granularity = 32768;

private:
    void* base = nullptr;
    size_t bytes = 0;

    ReservedMemory (const ReservedMemory&) = delete;
    ReservedMemory& operator= (const ReservedMemory&) = delete;
};
