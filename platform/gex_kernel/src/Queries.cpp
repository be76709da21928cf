#include "gex_kernel/Queries.h"

#include "EntityData.h"

namespace GEX {

namespace {
enum { kOk = 0, kNullEntity = 1, kNotAnEdge = 2 };
}

/// What the queries reach of their results.
class QueryAccess {
public:
    static outcome Outcome(int error) { return outcome(error); }
    static DXID_DATA Record(const std::string& id) { return DXID_DATA(id); }
    template <typename T>
    static std::vector<T>& Items(gex_array<T>& array)
    {
        return array.m_items;
    }

    static outcome DataxIds(ENTITY* entity, gex_array<DXID_DATA>& records)
    {
        std::vector<DXID_DATA>& items = Items(records);
        items.clear();
        const std::vector<std::string>* ids = DataxIdsOf(entity);
        if (!ids)
            return Outcome(kNullEntity);
        items.reserve(ids->size());
        for (const std::string& id : *ids)
            items.push_back(Record(id));
        return Outcome(kOk);
    }

    static outcome Faces(ENTITY* edge, gex_array<FACE*>& faces)
    {
        std::vector<FACE*>& items = Items(faces);
        items.clear();
        if (!edge)
            return Outcome(kNullEntity);
        const auto* asEdge = dynamic_cast<const EdgeData*>(edge);
        if (!asEdge)
            return Outcome(kNotAnEdge);
        items = asEdge->faces;
        return Outcome(kOk);
    }
};

}  // namespace GEX

outcome trq_get_datax_id(ENTITY* entity, GEX::gex_array<DXID_DATA>& records)
{
    return GEX::QueryAccess::DataxIds(entity, records);
}

outcome TRQ_QUERY::get_faces(ENTITY* edge, GEX::gex_array<FACE*>& faces)
{
    return GEX::QueryAccess::Faces(edge, faces);
}
