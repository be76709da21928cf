// Ordered lists of ids: strings, persistent ids, and lists of persistent ids.
#pragma once

#include <cstddef>
#include <vector>

#include "qel_api/UTF8String.h"

namespace QEL {

/// A list in insertion order; the common shape of the framework's id sets.
/// A list is read back by position: Size() and operator[], which is all a
/// caller may rely on (no iteration, comparison or in-place change).
template <typename T>
class IdList {
public:
    IdList() = default;

    std::size_t Size() const { return m_items.size(); }
    /// The i-th element, i below Size().
    const T& operator[](std::size_t i) const { return m_items[i]; }
    /// Appends a copy of `item`.
    void Add(const T& item) { m_items.push_back(item); }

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
