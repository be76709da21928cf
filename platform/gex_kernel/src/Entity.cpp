/*
 * Builds a body's topology. BODY owns its faces and edges through unique_ptr, while an EDGE only
 * points at adjacent faces, so those faces must outlive any use through the edge.
 */
#include "gex_kernel/Entity.h"

ENTITY::ENTITY() = default;
ENTITY::~ENTITY() = default;

void ENTITY::AddDataxId(const std::string& id)
{
    m_dataxIds.push_back(id);
}

FACE::FACE(BODY* owner) : m_owner(owner) {}
FACE::~FACE() = default;

EDGE::EDGE(BODY* owner) : m_owner(owner) {}
EDGE::~EDGE() = default;

void EDGE::AddAdjacentFace(FACE* face)
{
    m_faces.push_back(face);
}

BODY::BODY() = default;
// Edges go first: they refer to faces.
BODY::~BODY()
{
    m_edges.clear();
    m_faces.clear();
}

FACE* BODY::AddFace()
{
    m_faces.push_back(std::make_unique<FACE>(this));
    // The pointer stays valid as the list grows, because only the unique_ptr moves, not the face.
    return m_faces.back().get();
}

EDGE* BODY::AddEdge()
{
    m_edges.push_back(std::make_unique<EDGE>(this));
    return m_edges.back().get();
}

void BODY::AddEmptyEdgeSlot()
{
    // Leaves a null element in the edge list, so code walking the edges must test each one.
    m_edges.push_back(nullptr);
}
