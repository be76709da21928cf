#include "EntityData.h"

ENTITY::ENTITY() = default;
ENTITY::~ENTITY() = default;
FACE::FACE() = default;
FACE::~FACE() = default;
EDGE::EDGE() = default;
EDGE::~EDGE() = default;
BODY::BODY() = default;
BODY::~BODY() = default;

namespace GEX {

// Edges go first: they refer to faces.
BodyData::~BodyData()
{
    edges.clear();
    faces.clear();
}

const std::vector<std::string>* DataxIdsOf(const ENTITY* entity)
{
    if (const auto* face = dynamic_cast<const FaceData*>(entity))
        return &face->dataxIds;
    if (const auto* edge = dynamic_cast<const EdgeData*>(entity))
        return &edge->dataxIds;
    return nullptr;
}

}  // namespace GEX
