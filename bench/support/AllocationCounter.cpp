/*
 * Replaces the program's global operator new and delete with versions built on malloc and
 * posix_memalign that can tally heap use. Each form of new ends in Allocate or AllocateAligned,
 * and each form of delete in Free. The tally lives in file-wide variables, which an
 * AllocationScope zeroes and switches on when built and switches off when destroyed. So only one
 * scope may be open at a time: a second would reset the first one's totals and end its counting.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

bool g_counting = false;
std::int64_t g_live = 0;
std::int64_t g_peak = 0;

inline void Count(void* p)
{
    if (g_counting && p) {
        // The allocator's own block size is counted, which may exceed the request. Uncount reads
        // the same figure back, so no size has to be stored with the block.
        g_live += static_cast<std::int64_t>(malloc_usable_size(p));
        if (g_live > g_peak)
            g_peak = g_live;
    }
}

// Must run before the block is freed, since the size is read from the live block. A block from
// before the scope is subtracted too, which can take g_live below zero.
inline void Uncount(void* p)
{
    if (g_counting && p)
        g_live -= static_cast<std::int64_t>(malloc_usable_size(p));
}

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Count(p);
    return p;
}

void* AllocateAligned(std::size_t size, std::size_t alignment)
{
    // posix_memalign demands at least pointer alignment: where pointers have 8 bytes, a request
    // for 4 is raised to 8.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0)
        throw std::bad_alloc();
    Count(p);
    return p;
}

void Free(void* p) noexcept
{
    Uncount(p);
    // free takes blocks from malloc and posix_memalign alike, so one path serves aligned and plain
    // deletes.
    std::free(p);
}

}  // namespace

namespace qelbench {

AllocationScope::AllocationScope()
{
    g_live = 0;
    g_peak = 0;
    g_counting = true;
}

AllocationScope::~AllocationScope()
{
    g_counting = false;
}

std::int64_t AllocationScope::Live() const
{
    return g_live;
}

std::int64_t AllocationScope::Peak() const
{
    return g_peak;
}

}  // namespace qelbench

// Replacements of the global allocation functions. Exported from the program
// so that the shared libraries' calls land here too.
#define QEL_BENCH_EXPORT __attribute__((visibility("default")))

QEL_BENCH_EXPORT void* operator new(std::size_t size)
{
    return Allocate(size);
}
QEL_BENCH_EXPORT void* operator new[](std::size_t size)
{
    return Allocate(size);
}
QEL_BENCH_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so failure becomes null.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
QEL_BENCH_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
QEL_BENCH_EXPORT void* operator new(std::size_t size, std::align_val_t a)
{
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
QEL_BENCH_EXPORT void* operator new[](std::size_t size, std::align_val_t a)
{
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
QEL_BENCH_EXPORT void operator delete(void* p) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete[](void* p) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete(void* p, std::align_val_t) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete[](void* p, std::align_val_t) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Free(p);
}
QEL_BENCH_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Free(p);
}
