// The largest single allocation made through operator new while a tracker
// lives, and allocations made to fail from a size on (through the
// allocation hooks that replace the program's operator new).
#pragma once

#include <cstddef>

namespace qeltest {

class AllocationTracker {
public:
    AllocationTracker();
    ~AllocationTracker();
    AllocationTracker(const AllocationTracker&) = delete;
    AllocationTracker& operator=(const AllocationTracker&) = delete;

    /// Bytes of the largest block asked for since construction.
    std::size_t Largest() const;
    /// While this tracker lives, every request of at least `bytes` throws
    /// std::bad_alloc as a failed allocation would.
    void FailFrom(std::size_t bytes);
};

}  // namespace qeltest
