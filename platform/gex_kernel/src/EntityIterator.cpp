#include "gex_kernel/EntityIterator.h"

#include "EntityData.h"

namespace GEX {

namespace {

std::size_t ChildCount(const BODY* body, const FACE*)
{
    const BodyData* data = DataOf(body);
    return data ? data->faces.size() : 0;
}

std::size_t ChildCount(const BODY* body, const EDGE*)
{
    const BodyData* data = DataOf(body);
    return data ? data->edges.size() : 0;
}

}  // namespace

entity_iterator<BODY, FACE>::entity_iterator() : m_body(nullptr), m_index(0) {}

entity_iterator<BODY, FACE>::entity_iterator(const BODY* body) : m_body(body), m_index(0)
{
    if (m_body && ChildCount(m_body, static_cast<const FACE*>(nullptr)) == 0)
        m_body = nullptr;
}

entity_iterator<BODY, FACE>& entity_iterator<BODY, FACE>::operator++()
{
    if (m_body && ++m_index >= ChildCount(m_body, static_cast<const FACE*>(nullptr))) {
        m_body = nullptr;
        m_index = 0;
    }
    return *this;
}

entity_iterator<BODY, FACE>::operator FACE*() const
{
    return m_body ? DataOf(m_body)->faces[m_index].get() : nullptr;
}

entity_iterator<BODY, EDGE>::entity_iterator() : m_body(nullptr), m_index(0) {}

entity_iterator<BODY, EDGE>::entity_iterator(const BODY* body) : m_body(body), m_index(0)
{
    if (m_body && ChildCount(m_body, static_cast<const EDGE*>(nullptr)) == 0)
        m_body = nullptr;
}

entity_iterator<BODY, EDGE>& entity_iterator<BODY, EDGE>::operator++()
{
    if (m_body && ++m_index >= ChildCount(m_body, static_cast<const EDGE*>(nullptr))) {
        m_body = nullptr;
        m_index = 0;
    }
    return *this;
}

entity_iterator<BODY, EDGE>::operator EDGE*() const
{
    return m_body ? DataOf(m_body)->edges[m_index].get() : nullptr;
}

}  // namespace GEX
