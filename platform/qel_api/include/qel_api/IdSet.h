// Ordered lists of ids: strings, persistent ids, and lists of persistent ids.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "qel_api/UTF8String.h"

namespace QEL {

/// A list in insertion order; the common shape of the framework's id sets.
template <typename T>
class IdList {
public:
    IdList() = default;
    IdList(std::initializer_list<T> items) : m_items(items) {}

    std::size_t Size() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    void Add(const T& item) { m_items.push_back(item); }
    void Add(T&& item) { m_items.push_back(std::move(item)); }
    void Reserve(std::size_t n) { m_items.reserve(n); }
    void Clear() { m_items.clear(); }

    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

    friend bool operator==(const IdList& a, const IdList& b) { return a.m_items == b.m_items; }
    friend bool operator!=(const IdList& a, const IdList& b) { return a.m_items != b.m_items; }

private:
    std::vector<T> m_items;
};

/// Ids of objects (styles, bodies), as UTF-8 strings.
using IdSet = IdList<UTF8String>;
/// The persistent ids of one sub-object identity, in index order.
using PersistentIdSet = IdList<int>;
/// All id lists of one sub-object, in index order.
using PersistentIdSetSet = IdList<PersistentIdSet>;

}  // namespace QEL
