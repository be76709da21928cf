#include "gex_kernel/Queries.h"

#include "EntityData.h"

namespace {
enum { kOk = 0, kNullEntity = 1, kNotAnEdge = 2 };
}

outcome trq_get_datax_id(ENTITY* entity, GEX::gex_array<DXID_DATA>& records)
{
    records.m_items.clear();
    const std::vector<std::string>* ids = GEX::DataxIdsOf(entity);
    if (!ids)
        return outcome(kNullEntity);
    records.m_items.reserve(ids->size());
    for (const std::string& id : *ids)
        records.m_items.push_back(DXID_DATA(id));
    return outcome(kOk);
}

outcome TRQ_QUERY::get_faces(ENTITY* edge, GEX::gex_array<FACE*>& faces)
{
    faces.m_items.clear();
    if (!edge)
        return outcome(kNullEntity);
    const auto* asEdge = dynamic_cast<const GEX::EdgeData*>(edge);
    if (!asEdge)
        return outcome(kNotAnEdge);
    faces.m_items = asEdge->faces;
    return outcome(kOk);
}
