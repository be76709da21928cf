// The kernel's contiguous result array.
#pragma once

#include <cstddef>
#include <vector>

namespace GEX {

/// Contiguous elements; the count is end() - begin().
template <typename T>
class gex_array {
public:
    gex_array() = default;

    // For an empty array data() may be null, but begin() still equals end(), so a walk does
    // nothing.
    T* begin() { return m_items.data(); }
    T* end() { return m_items.data() + m_items.size(); }
    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_items.size(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // The index is not checked; it must be below size().
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }

    // Growing past the capacity moves the elements, so pointers from begin(), end() or operator[]
    // must be fetched again.
    void push_back(const T& item) { m_items.push_back(item); }
    void clear() { m_items.clear(); }
    void reserve(std::size_t n) { m_items.reserve(n); }

private:
    std::vector<T> m_items;
};

}  // namespace GEX
