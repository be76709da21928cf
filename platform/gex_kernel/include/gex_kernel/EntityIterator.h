// Walks over the faces or the edges of a body.
#pragma once

#include <cstddef>

#include "gex_kernel/Entity.h"
#include "gex_kernel/GexKernelExport.h"

namespace GEX {

/// Made from a body, stands on its first child; ++ moves on; the conversion
/// gives the current child; once every child has been visited it compares
/// equal (==) to the default-made iterator. The current edge may be null.
template <typename Owner, typename Child>
class entity_iterator;

template <>
class GEX_KERNEL_EXPORT entity_iterator<BODY, FACE> {
public:
    entity_iterator();
    explicit entity_iterator(const BODY* body);

    entity_iterator& operator++();
    operator FACE*() const;  // NOLINT(google-explicit-constructor)

    friend bool operator==(const entity_iterator& a, const entity_iterator& b)
    {
        return a.m_body == b.m_body && a.m_index == b.m_index;
    }

private:
    const BODY* m_body;
    std::size_t m_index;
};

template <>
class GEX_KERNEL_EXPORT entity_iterator<BODY, EDGE> {
public:
    entity_iterator();
    explicit entity_iterator(const BODY* body);

    entity_iterator& operator++();
    operator EDGE*() const;  // NOLINT(google-explicit-constructor)

    friend bool operator==(const entity_iterator& a, const entity_iterator& b)
    {
        return a.m_body == b.m_body && a.m_index == b.m_index;
    }

private:
    const BODY* m_body;
    std::size_t m_index;
};

}  // namespace GEX
