// Walks over the faces or the edges of a body.
#pragma once

#include <cstddef>

#include "gex_kernel/Entity.h"

namespace GEX {

template <typename Owner, typename Child>
struct entity_children;

template <>
struct entity_children<BODY, FACE> {
    static std::size_t count(const BODY* body) { return body->FaceCount(); }
    static FACE* at(const BODY* body, std::size_t i) { return body->FaceAt(i); }
};

template <>
struct entity_children<BODY, EDGE> {
    static std::size_t count(const BODY* body) { return body->EdgeCount(); }
    static EDGE* at(const BODY* body, std::size_t i) { return body->EdgeAt(i); }
};

/// Made from a body, stands on its first child; ++ moves on; once every
/// child has been visited it equals the default-made (end) iterator. A body
/// without children, and a null body, give the end iterator at once. The
/// body must outlive the walk and keep its children meanwhile.
template <typename Owner, typename Child>
class entity_iterator {
public:
    entity_iterator() = default;
    explicit entity_iterator(const Owner* owner) : m_owner(owner)
    {
        if (!m_owner || entity_children<Owner, Child>::count(m_owner) == 0)
            m_owner = nullptr;
    }

    /// The current child (may be null for an empty slot); null at the end.
    operator Child*() const { return m_owner ? entity_children<Owner, Child>::at(m_owner, m_index) : nullptr; }

    entity_iterator& operator++()
    {
        if (m_owner && ++m_index >= entity_children<Owner, Child>::count(m_owner)) {
            m_owner = nullptr;
            m_index = 0;
        }
        return *this;
    }
    entity_iterator operator++(int)
    {
        entity_iterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const entity_iterator& a, const entity_iterator& b)
    {
        return a.m_owner == b.m_owner && a.m_index == b.m_index;
    }
    friend bool operator!=(const entity_iterator& a, const entity_iterator& b) { return !(a == b); }

private:
    const Owner* m_owner = nullptr;
    std::size_t m_index = 0;
};

}  // namespace GEX
