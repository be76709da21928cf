/*
 * Copies data out of kernel entities into arrays the caller supplies, and reports a null or
 * wrongly typed entity through the returned outcome.
 */
#include "gex_kernel/Queries.h"

outcome trq_get_datax_id(const ENTITY* entity, GEX::gex_array<DXID_DATA>& records)
{
    // Emptied before the null check, so a failed call leaves no records from an earlier one.
    records.clear();
    if (!entity)
        return outcome(outcome::kNullEntity);
    records.reserve(entity->DataxIds().size());
    for (const std::string& id : entity->DataxIds())
        records.push_back(DXID_DATA(id));
    return outcome();
}

outcome TRQ_QUERY::get_faces(const ENTITY* edge, GEX::gex_array<FACE*>& faces)
{
    faces.clear();
    if (!edge)
        return outcome(outcome::kNullEntity);
    // The parameter is a general ENTITY, so the kind is checked at run time; a FACE or BODY ends
    // in kNotAnEdge with the array empty.
    const EDGE* asEdge = dynamic_cast<const EDGE*>(edge);
    if (!asEdge)
        return outcome(outcome::kNotAnEdge);
    faces.reserve(asEdge->AdjacentFaces().size());
    for (FACE* face : asEdge->AdjacentFaces())
        faces.push_back(face);
    return outcome();
}
