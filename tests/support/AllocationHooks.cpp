/*
 * Replaces the global operator new and delete so that a test can watch or fail heap requests. The
 * new forms go through Allocate, which first lets Track record the size and perhaps throw, then
 * takes the memory and lets Count add its usable size; the delete forms go through Free, which
 * subtracts that size before releasing. Tracking and counting have separate atomics and are
 * switched on separately, and this state is shared by all threads. The plain forms pass alignment
 * 0, which selects malloc and free.
 */
#include "tests/support/AllocationHooks.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

// Constant-initialised through std::atomic's constexpr constructor, so the values stand before any
// static constructor can call operator new.
std::atomic<int> g_trackers{0};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_failFrom{0};  // 0: none fails

std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void Track(std::size_t size)
{
    if (g_trackers.load(std::memory_order_relaxed) <= 0)
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // Raises the maximum without a lock. A failed exchange reloads seen: with 300 asked and 100
    // seen, another thread storing 400 makes the exchange fail, seen becomes 400 and the loop
    // ends. The size is recorded before the limit is checked, so refused requests count too.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
    const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom)
        throw std::bad_alloc();
}

bool OverAligned(std::size_t alignment)
{
    return alignment > alignof(std::max_align_t);
}

// What the allocator really set aside for `p`.
std::int64_t UsableSize(void* p, std::size_t alignment)
{
#if defined(_WIN32)
    // msvcrt cannot tell the size of an over-aligned block: those few are
    // left out of the count, at allocation and release alike.
    return OverAligned(alignment) ? 0 : static_cast<std::int64_t>(_msize(p));
#else
    (void)alignment;
    // This may exceed the size asked for, but it is read the same way at release, so the two
    // cancel without the size being stored.
    return static_cast<std::int64_t>(malloc_usable_size(p));
#endif
}

void Count(void* p, std::size_t alignment)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    const std::int64_t size = UsableSize(p, alignment);
    // fetch_add returns the total from before, so adding size gives the total this very allocation
    // produced; reading g_live again could miss a peak that another thread's release has already
    // lowered.
    const std::int64_t live = g_live.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    Track(size);
    void* p = nullptr;
    if (OverAligned(alignment)) {
#if defined(_WIN32)
        p = _aligned_malloc(size ? size : 1, alignment);
#else
        if (posix_memalign(&p, alignment, size ? size : 1) != 0)
            p = nullptr;
#endif
    } else {
        // malloc(0) may return null, which would be taken for a failure below, while operator new
        // must return a non-null pointer even for size 0.
        p = std::malloc(size ? size : 1);
    }
    if (!p)
        throw std::bad_alloc();
    Count(p, alignment);
    return p;
}

// A refusal by Track also arrives here as an exception, so nothrow callers see the limit as a null
// result.
void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return Allocate(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// The alignment must be the one given at allocation, since on Windows it chooses between
// _aligned_free and free. The usable size has to be read while the block still exists.
void Free(void* p, std::size_t alignment = 0) noexcept
{
    if (p && g_counting.load(std::memory_order_relaxed))
        g_live.fetch_sub(UsableSize(p, alignment), std::memory_order_relaxed);
#if defined(_WIN32)
    if (OverAligned(alignment)) {
        _aligned_free(p);
        return;
    }
#endif
    std::free(p);
}

}  // namespace

namespace qeltest {
namespace allocation {

void BeginTracking()
{
    // The maximum is shared: starting a second tracker restarts it for the first one too.
    g_largest = 0;
    ++g_trackers;
}

void EndTracking()
{
    // BeginTracking does not reset the limit, so it is lifted here; otherwise the next tracker
    // would start with it.
    g_failFrom = 0;
    --g_trackers;
}

std::size_t LargestRequest()
{
    return g_largest;
}

void SetFailFrom(std::size_t bytes)
{
    g_failFrom = bytes;
}

void BeginCounting()
{
    // The totals are zeroed before the flag is set, so nothing counted from then on is wiped.
    g_live = 0;
    g_peak = 0;
    g_counting = true;
}

void EndCounting()
{
    g_counting = false;
}

std::int64_t LiveBytes()
{
    return g_live;
}

std::int64_t PeakBytes()
{
    return g_peak;
}

}  // namespace allocation
}  // namespace qeltest

// Every form is replaced, so that new and delete always meet (a sanitizer
// runtime would otherwise supply the forms left out), and exported from the
// program, so that the shared libraries' calls land here too.
#if defined(_WIN32)
#define QEL_TEST_ALLOCATION_EXPORT
#else
#define QEL_TEST_ALLOCATION_EXPORT __attribute__((visibility("default")))
#endif

QEL_TEST_ALLOCATION_EXPORT void* operator new(std::size_t size)
{
    return Allocate(size, 0);
}
QEL_TEST_ALLOCATION_EXPORT void* operator new[](std::size_t size)
{
    return Allocate(size, 0);
}
QEL_TEST_ALLOCATION_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 0);
}
QEL_TEST_ALLOCATION_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 0);
}
QEL_TEST_ALLOCATION_EXPORT void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void* operator new(std::size_t size, std::align_val_t alignment,
                                              const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment,
                                                const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p) noexcept
{
    Free(p);
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p) noexcept
{
    Free(p);
}
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
// The nothrow delete forms are called when a constructor throws inside a nothrow new expression.
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p, std::align_val_t alignment) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p, std::align_val_t alignment) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
QEL_TEST_ALLOCATION_EXPORT void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Free(p, static_cast<std::size_t>(alignment));
}
