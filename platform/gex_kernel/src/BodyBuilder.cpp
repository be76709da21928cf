/*
 * Adds faces, edges and empty slots through CurrentBody(), which makes a new body when Release()
 * has left the pointer null.
 */
#include "gex_kernel/BodyBuilder.h"

namespace GEX {

BodyBuilder::BodyBuilder() : m_body(new BODY) {}

BodyBuilder::~BodyBuilder()
{
    delete m_body;
}

FACE* BodyBuilder::Face(std::initializer_list<std::string> dataxIds)
{
    // The explicit template argument selects the range form in the header; a plain Face(dataxIds)
    // would prefer this overload and recurse without end.
    return Face<std::initializer_list<std::string>>(dataxIds);
}

EDGE* BodyBuilder::Edge(std::initializer_list<std::string> dataxIds, std::initializer_list<FACE*> faces)
{
    return Edge<std::initializer_list<std::string>, std::initializer_list<FACE*>>(dataxIds, faces);
}

void BodyBuilder::EmptyEdgeSlot()
{
    CurrentBody()->AddEmptyEdgeSlot();
}

BODY* BodyBuilder::Release()
{
    BODY* body = m_body;
    m_body = nullptr;
    return body;
}

FACE* BodyBuilder::NewFace()
{
    return CurrentBody()->AddFace();
}

EDGE* BodyBuilder::NewEdge()
{
    return CurrentBody()->AddEdge();
}

BODY* BodyBuilder::CurrentBody()
{
    if (!m_body)
        m_body = new BODY;
    return m_body;
}

}  // namespace GEX
