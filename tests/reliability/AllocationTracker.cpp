/*
 * Routes the program's global operator new through one allocator that can record the largest
 * request and, when a limit is set, refuse requests from that size up. Both happen only while at
 * least one tracker object lives. The tracker count, the maximum and the limit are process-wide
 * atomics, so requests from other threads count too, and constructing a tracker restarts the
 * maximum for the whole program. Blocks come from malloc or posix_memalign, which both pair with
 * free, so the delete forms need not know how a block was made.
 */
#include "AllocationTracker.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_trackers{0};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_failFrom{0};  // 0: none fails

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (g_trackers.load(std::memory_order_relaxed) > 0) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop never lowers the maximum: with seen 100 and
        // size 300, another thread storing 400 first makes the exchange fail, seen becomes 400 and
        // the loop ends.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
        // The size is already recorded here, so a refused request still counts towards the
        // maximum.
        const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
        if (failFrom != 0 && size >= failFrom)
            throw std::bad_alloc();
    }
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&p, alignment, size ? size : 1) != 0)
            p = nullptr;
    } else {
        // malloc(0) may return null, which would be taken for a failure below, so a zero size asks
        // for one byte.
        p = std::malloc(size ? size : 1);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// Every form is replaced, so that new and delete always meet (a sanitizer
// runtime would otherwise supply the forms left out).
void* operator new(std::size_t size)
{
    return Allocate(size, 0);
}

void* operator new[](std::size_t size)
{
    return Allocate(size, 0);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept: a bad_alloc leaving it would end the program, so it becomes the
    // null that nothrow callers test for.
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, static_cast<std::size_t>(alignment));
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, static_cast<std::size_t>(alignment));
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace qeltest {

AllocationTracker::AllocationTracker()
{
    // Reset before the count rises, so that a request another thread makes once counting is on is
    // not wiped.
    g_largest = 0;
    ++g_trackers;
}

AllocationTracker::~AllocationTracker()
{
    // The limit ends with the tracker; a later one starts with none.
    g_failFrom = 0;
    --g_trackers;
}

std::size_t AllocationTracker::Largest() const
{
    return g_largest;
}

void AllocationTracker::FailFrom(std::size_t bytes)
{
    g_failFrom = bytes;
}

}  // namespace qeltest
