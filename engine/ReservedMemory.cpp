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

    /** Backs every page of a stretch by a write that cannot change what it writes to: an atomic
        "or" of zero into one byte per page, so a sample that another thread writes there at the
        same moment is kept either way. That race is meant, so the thread sanitizer is told to
        look away.
    */
    // The formatter would break this declaration after its return type.
    // clang-format off
 #if defined(__GNUC__)
    __attribute__ ((no_sanitize_thread))
 #endif
    void touchEachPage (char* first, size_t length) noexcept
    // clang-format on
    {
        for (size_t offset = 0; offset < length; offset += smallestPage)
        {
#if defined(__GNUC__)
            __atomic_fetch_or (reinterpret_cast<unsigned char*> (first + offset), (unsigned char) 0, __ATOMIC_RELAXED);
#else
            static_cast<volatile char*> (first)[offset] = first[offset];
#endif
        }
    }
}

#if defined(_WIN32)

// Windows: the whole reservation is committed at once. Commit charge is not memory in use, and a
// page that a lagging background thread had decommitted would stop the audio thread with an
// access violation; instead released pages are reset (their contents no longer matter) and
// taken out of the working set.

ReservedMemory::ReservedMemory (size_t size)
    : bytes (size)
{
    base = VirtualAlloc (nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);

    if (base == nullptr)
        throw std::bad_alloc();
}

ReservedMemory::~ReservedMemory()
{
    VirtualFree (base, 0, MEM_RELEASE);
}

void ReservedMemory::release (size_t offset, size_t length) noexcept
{
    auto* first = static_cast<char*> (base) + offset;
    VirtualAlloc (first, length, MEM_RESET, PAGE_READWRITE);
    VirtualUnlock (first, length);   // fails, as documented, and drops the pages from the working set
}

void ReservedMemory::populate (size_t offset, size_t length) noexcept
{
    touchEachPage (static_cast<char*> (base) + offset, length);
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

void ReservedMemory::populate (size_t offset, size_t length) noexcept
{
    auto* first = static_cast<char*> (base) + offset;

    // Linux 5.14 and later back the pages in one call; older kernels refuse. Under a hypervisor
    // the first write to a page after that may still cost as much as a fault, so each page is
    // written from here as well, and the audio thread meets none of it.
 #if defined(MADV_POPULATE_WRITE)
    static std::atomic<bool> kernelPopulates { true };

    if (kernelPopulates.load (std::memory_order_relaxed) && madvise (first, length, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        kernelPopulates.store (false, std::memory_order_relaxed);
 #endif

    touchEachPage (first, length);
}

#endif
