// Topological entities of the in-memory geometric kernel.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gex_kernel/GexKernelExport.h"

class BODY;
class FACE;

/// Base of every topological entity: carries zero or more datax id texts,
/// in the order they were added.
class GEX_KERNEL_EXPORT ENTITY {
public:
    virtual ~ENTITY();
    ENTITY(const ENTITY&) = delete;
    ENTITY& operator=(const ENTITY&) = delete;

    void AddDataxId(const std::string& id);
    const std::vector<std::string>& DataxIds() const { return m_dataxIds; }

protected:
    ENTITY();

private:
    std::vector<std::string> m_dataxIds;
};

/// A face of a body; owned by its body.
class GEX_KERNEL_EXPORT FACE : public ENTITY {
public:
    explicit FACE(BODY* owner);
    ~FACE() override;
    BODY* Owner() const { return m_owner; }

private:
    BODY* m_owner;
};

/// An edge of a body; owned by its body. It refers to (does not own) the
/// faces adjacent to it: none for a free edge, one for a boundary edge,
/// two or more for an inner or non-manifold edge.
class GEX_KERNEL_EXPORT EDGE : public ENTITY {
public:
    explicit EDGE(BODY* owner);
    ~EDGE() override;
    BODY* Owner() const { return m_owner; }

    void AddAdjacentFace(FACE* face);
    const std::vector<FACE*>& AdjacentFaces() const { return m_faces; }

private:
    BODY* m_owner;
    std::vector<FACE*> m_faces;
};

/// A body: owns its faces and edges and deletes them with itself. The edge
/// list may hold empty (null) slots, which the edge walk yields as null.
class GEX_KERNEL_EXPORT BODY : public ENTITY {
public:
    BODY();
    ~BODY() override;

    FACE* AddFace();
    EDGE* AddEdge();
    /// Appends a null slot to the edge list.
    void AddEmptyEdgeSlot();

    std::size_t FaceCount() const { return m_faces.size(); }
    std::size_t EdgeCount() const { return m_edges.size(); }
    FACE* FaceAt(std::size_t i) const { return i < m_faces.size() ? m_faces[i].get() : nullptr; }
    EDGE* EdgeAt(std::size_t i) const { return i < m_edges.size() ? m_edges[i].get() : nullptr; }

private:
    std::vector<std::unique_ptr<FACE>> m_faces;
    std::vector<std::unique_ptr<EDGE>> m_edges;
};
