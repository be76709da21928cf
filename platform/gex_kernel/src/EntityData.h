// What the kernel holds for its entities; known only to the kernel's own
// sources.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gex_kernel/Entity.h"

namespace GEX {

class BodyData;

/// A face or an edge with its datax id texts, in the order they were added.
class FaceData final : public FACE {
public:
    explicit FaceData(BodyData* owner) : m_owner(owner) {}
    BodyData* Owner() const { return m_owner; }
    std::vector<std::string> dataxIds;

private:
    BodyData* m_owner;
};

/// An edge refers to (does not own) the faces adjacent to it.
class EdgeData final : public EDGE {
public:
    explicit EdgeData(BodyData* owner) : m_owner(owner) {}
    BodyData* Owner() const { return m_owner; }
    std::vector<std::string> dataxIds;
    std::vector<FACE*> faces;

private:
    BodyData* m_owner;
};

/// Owns its faces and edges. The edge list may hold empty (null) slots,
/// which the edge walk yields as null.
class BodyData final : public BODY {
public:
    ~BodyData() override;
    std::vector<std::unique_ptr<FaceData>> faces;
    std::vector<std::unique_ptr<EdgeData>> edges;
};

/// The kernel's data of an entity that it made.
const std::vector<std::string>* DataxIdsOf(const ENTITY* entity);

/// The kernel's data of `body`; null for a body the kernel did not make.
inline const BodyData* DataOf(const BODY* body)
{
    return dynamic_cast<const BodyData*>(body);
}

}  // namespace GEX
