#include "gex_kernel/BodyBuilder.h"

namespace GEX {

BodyBuilder::BodyBuilder() : m_body(new BODY) {}

BodyBuilder::~BodyBuilder()
{
    delete m_body;
}

FACE* BodyBuilder::Face(std::initializer_list<std::string> dataxIds)
{
    if (!m_body)
        m_body = new BODY;
    FACE* face = m_body->AddFace();
    for (const std::string& id : dataxIds)
        face->AddDataxId(id);
    return face;
}

EDGE* BodyBuilder::Edge(std::initializer_list<std::string> dataxIds, std::initializer_list<FACE*> faces)
{
    if (!m_body)
        m_body = new BODY;
    EDGE* edge = m_body->AddEdge();
    for (const std::string& id : dataxIds)
        edge->AddDataxId(id);
    for (FACE* face : faces)
        edge->AddAdjacentFace(face);
    return edge;
}

void BodyBuilder::EmptyEdgeSlot()
{
    if (!m_body)
        m_body = new BODY;
    m_body->AddEmptyEdgeSlot();
}

BODY* BodyBuilder::Release()
{
    BODY* body = m_body;
    m_body = nullptr;
    return body;
}

}  // namespace GEX
