// The kernel's contiguous result array.
#pragma once

#include <vector>

namespace GEX {

class QueryAccess;

/// Contiguous elements; their count is end() - begin().
template <typename T>
class gex_array {
public:
    gex_array() = default;

    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_items.size(); }

private:
    // Filled by the kernel's queries.
    friend class QueryAccess;
    std::vector<T> m_items;
};

}  // namespace GEX
