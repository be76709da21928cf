/*
 * Ties the hooks' counting to an object's lifetime: construction zeroes the shared totals and
 * starts the count, and destruction stops it.
 */
#include "tests/support/AllocationScope.h"

#include "tests/support/AllocationHooks.h"

namespace qeltest {

AllocationScope::AllocationScope()
{
    allocation::BeginCounting();
}

AllocationScope::~AllocationScope()
{
    allocation::EndCounting();
}

std::int64_t AllocationScope::Live() const
{
    return allocation::LiveBytes();
}

std::int64_t AllocationScope::Peak() const
{
    return allocation::PeakBytes();
}

}  // namespace qeltest
