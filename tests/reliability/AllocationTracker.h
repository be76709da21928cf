// The largest single allocation made through operator new while a tracker
// lives (this test program replaces the global operator new).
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
};

}  // namespace qeltest
