// Heap bytes in use while a scope is active, counted by the allocation hooks.
#pragma once

#include <cstdint>

namespace qeltest {

/// Counts the usable heap bytes that operator new hands out (the library,
/// Xerces and the standard library all allocate through it) while the scope
/// is active. One scope at a time.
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

}  // namespace qeltest
