// Heap bytes in use, counted by the bench program's own operator new/delete.
#pragma once

#include <cstdint>

namespace qelbench {

/// Counts the heap bytes that operator new hands out (the library, Xerces and
/// the standard library all allocate through it) while a Scope is active.
/// Single-threaded, like the code it measures.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    /// Net bytes allocated since the scope began (negative when more was freed).
    std::int64_t Live() const;
    /// Highest value Live() reached since the scope began.
    std::int64_t Peak() const;
};

}  // namespace qelbench
