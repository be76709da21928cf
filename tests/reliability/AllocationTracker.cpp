#include "AllocationTracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_trackers{0};
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size)
{
    if (g_trackers.load(std::memory_order_relaxed) > 0) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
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

namespace qeltest {

AllocationTracker::AllocationTracker()
{
    g_largest = 0;
    ++g_trackers;
}

AllocationTracker::~AllocationTracker()
{
    --g_trackers;
}

std::size_t AllocationTracker::Largest() const
{
    return g_largest;
}

}  // namespace qeltest
