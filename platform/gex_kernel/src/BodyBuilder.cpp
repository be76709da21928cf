#include "standin_model/BodyBuilder.h"

#include "EntityData.h"

namespace GEX {

namespace {

BodyData* CurrentBody(BODY*& body)
{
    if (!body)
        body = new BodyData;
    return static_cast<BodyData*>(body);
}

}  // namespace

BodyBuilder::BodyBuilder() : m_body(new BodyData) {}

BodyBuilder::~BodyBuilder()
{
    delete m_body;
}

FACE* BodyBuilder::Face(std::initializer_list<std::string> dataxIds)
{
    return Face(std::vector<std::string>(dataxIds));
}

FACE* BodyBuilder::Face(const std::vector<std::string>& dataxIds)
{
    BodyData* body = CurrentBody(m_body);
    body->faces.push_back(std::make_unique<FaceData>(body));
    body->faces.back()->dataxIds = dataxIds;
    return body->faces.back().get();
}

EDGE* BodyBuilder::Edge(std::initializer_list<std::string> dataxIds, std::initializer_list<FACE*> faces)
{
    return Edge(std::vector<std::string>(dataxIds), std::vector<FACE*>(faces));
}

EDGE* BodyBuilder::Edge(const std::vector<std::string>& dataxIds, const std::vector<FACE*>& faces)
{
    BodyData* body = CurrentBody(m_body);
    body->edges.push_back(std::make_unique<EdgeData>(body));
    body->edges.back()->dataxIds = dataxIds;
    body->edges.back()->faces = faces;
    return body->edges.back().get();
}

void BodyBuilder::EmptyEdgeSlot()
{
    CurrentBody(m_body)->edges.push_back(nullptr);
}

BODY* BodyBuilder::Body() const
{
    return m_body;
}

BODY* BodyBuilder::Release()
{
    BODY* body = m_body;
    m_body = nullptr;
    return body;
}

}  // namespace GEX
