/*
 * Switches request tracking on and off with an object's lifetime; the largest size and the failure
 * limit live in the hooks, shared between trackers.
 */
#include "tests/support/AllocationTracker.h"

#include "tests/support/AllocationHooks.h"

namespace qeltest {

AllocationTracker::AllocationTracker()
{
    allocation::BeginTracking();
}

AllocationTracker::~AllocationTracker()
{
    allocation::EndTracking();
}

std::size_t AllocationTracker::Largest() const
{
    return allocation::LargestRequest();
}

void AllocationTracker::FailFrom(std::size_t bytes)
{
    allocation::SetFailFrom(bytes);
}

}  // namespace qeltest
