#include "engine/ReservedMemory.h"
#include <atomic>
#include <cerrno>
#include <new>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <sys/mman.h>
#endif

namespace
{
    constexpr size_t smallestPage = 4096;

    /** Writes one byte of every page of a stretch, so the system has given each its memory by
        the time this returns (under a hypervisor, even after MADV_POPULATE_WRITE, the first write
        to a page may cost as much as a fault). What a stretch held before it was backed is
        never heard, so the write may change it.
    */
    void touchEachPage (char* first, size_t length) noexcept
    {
        for (size_t offset = 0; offset < length; offset += smallestPage)
            static_cast<volatile char*> (first)[offset] = 0;
    }
}

#if defined(_WIN32)

// Windows: address space is reserved, and only what is backed is committed, so an instance
// counts against the system's commit limit with what its ring uses, not with the reservation.

ReservedMemory::ReservedMemory (size_t size)
    : bytes (size)
{
    base = VirtualAlloc (nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);

    if (base == nullptr)
        throw std::bad_alloc();
}

ReservedMemory::~ReservedMemory()
{
    VirtualFree (base, 0, MEM_RELEASE);
}

bool ReservedMemory::back (size_t offset, size_t length) noexcept
{
    auto* first = static_cast<char*> (base) + offset;

    if (VirtualAlloc (first, length, MEM_COMMIT, PAGE_READWRITE) == nullptr)
        return false;

    touchEachPage (first, length);
    return true;
}

void ReservedMemory::release (size_t offset, size_t length) noexcept
{
    VirtualFree (static_cast<char*> (base) + offset, length, MEM_DECOMMIT);
}

#else

ReservedMemory::ReservedMemory (size_t size)
    : bytes (size)
{
    auto flags = MAP_PRIVATE | MAP_ANONYMOUS;
 #if defined(MAP_NORESERVE)
    flags |= MAP_NORESERVE;
 #endif

    base = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);

    if (base == MAP_FAILED)
        throw std::bad_alloc();
}

ReservedMemory::~ReservedMemory()
{
    munmap (base, bytes);
}

bool ReservedMemory::back (size_t offset, size_t length) noexcept
{
    auto* first = static_cast<char*> (base) + offset;

    // Linux 5.14 and later back the pages in one call; older kernels refuse, and the touch
    // below backs them one by one.
 #if defined(MADV_POPULATE_WRITE)
    static std::atomic<bool> kernelPopulates { true };

    if (kernelPopulates.load (std::memory_order_relaxed) && madvise (first, length, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        kernelPopulates.store (false, std::memory_order_relaxed);
 #endif

    touchEachPage (first, length);
    return true;
}

void ReservedMemory::release (size_t offset, size_t length) noexcept
{
    // Linux frees the pages at once; macOS only takes MADV_FREE's hint, and frees them when it
    // needs the memory.
 #if defined(__APPLE__)
    madvise (static_cast<char*> (base) + offset, length, MADV_FREE);
 #else
    madvise (static_cast<char*> (base) + offset, length, MADV_DONTNEED);
 #endif
}

#endif
