// The test programs' one replacement of the global operator new and delete.
// Linked into a program only when it uses an AllocationTracker or an
// AllocationScope; every request then passes through here, from the program,
// the library, Xerces and the standard library alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qeltest {
namespace allocation {

/// While at least one tracker is active, the largest request is recorded
/// and requests of at least FailFrom() bytes throw std::bad_alloc.
void BeginTracking();
void EndTracking();
std::size_t LargestRequest();
/// 0: no request fails.
void SetFailFrom(std::size_t bytes);

/// While a count is active, the usable bytes of every live block are added
/// up (blocks allocated before it began are subtracted when freed).
void BeginCounting();
void EndCounting();
std::int64_t LiveBytes();
std::int64_t PeakBytes();

}  // namespace allocation
}  // namespace qeltest
