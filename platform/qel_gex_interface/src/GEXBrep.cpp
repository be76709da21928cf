/*
 * Keeps a kernel body together with the ids, styles, units, tolerances and transform recorded for
 * it, and deletes the body at the end unless ReleaseBody has handed it over. Setters store values
 * without touching the body, and the getters return them as copies or as pointers into this
 * object. The two sub-entity maps and the transform are made on first use, so their getters give
 * null until then. The body type is worked out by walking the body's topology at each call, never
 * cached.
 */
#include "qel_gex_interface/GEXBrep.h"

#include <gex_kernel/EntityIterator.h>
#include <gex_kernel/GexArray.h>
#include <gex_kernel/Queries.h>

#include "GEXBodyData.h"
#include "standin_model/BrepProbe.h"

namespace QEL {

GEXBodyData::~GEXBodyData() = default;

namespace StandIn {

// Reads the member directly, so an empty id comes back as an empty string, where
// VersionPersistentId would answer "not specified".
class BrepAccess {
public:
    static const UTF8String& Received(const GEXBrep& brep) { return brep.m_versionPersistentId; }
};

UTF8String ReceivedVersionPersistentId(const GEXBrep& brep)
{
    return BrepAccess::Received(brep);
}

}  // namespace StandIn

GEXBrep::GEXBrep(const UTF8String& id, const UTF16String& label, BODY* body, IBrep::ProducerGeometryTypeEnum type)
    : m_id(id),
      m_label(label),
      m_body(body),
      m_srcGeomType(type)
{
    if (m_body) {
        try {
            m_bodyData = std::make_unique<GEXBodyData>(m_body);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the body
            // taken over here has to be deleted by hand.
            delete m_body;
            throw;
        }
    }
}

GEXBrep::~GEXBrep()
{
    delete m_body;
}

UTF8String GEXBrep::Id() const
{
    return m_id;
}

UTF16String GEXBrep::Label() const
{
    return m_label;
}

IsValueSpecifiedEnum GEXBrep::VersionPersistentId(UTF8String& id) const
{
    // An empty string stands for "never set"; the caller's id then keeps its old value.
    if (m_versionPersistentId.IsEmpty())
        return kIsValueSpecified_No;
    id = m_versionPersistentId;
    return kIsValueSpecified_Yes;
}

double GEXBrep::AngularTolerance() const
{
    return m_angularTolerance;
}

double GEXBrep::LinearTolerance() const
{
    return m_linearTolerance;
}

double GEXBrep::ParamTolerance() const
{
    return m_paramTolerance;
}

bool GEXBrep::IsVisible() const
{
    return m_visible;
}

bool GEXBrep::IsNetVisible() const
{
    return m_visible;
}

IdSet GEXBrep::Styles() const
{
    return m_styles;
}

IdSet GEXBrep::NetStyles() const
{
    // The flag, not emptiness, decides: after SetNetStyles with an empty set the answer is that
    // empty set, and m_styles no longer shows through.
    return m_netStylesSet ? m_netStyles : m_styles;
}

const IBodyData* GEXBrep::BodyDI() const
{
    return m_bodyData.get();
}

IBrep::ProducerGeometryTypeEnum GEXBrep::SrcGeomType() const
{
    return m_srcGeomType;
}

// Classifies by counting faces per edge. No faces gives Wire or, without edges, Unknown; one edge
// with fewer than two faces makes the whole body a Sheet. A body with faces but no edges skips the
// loop and is Solid, and a seam edge that lists its one face twice counts 2, so it does not open
// the body.
IBrep::BrepTypeEnum GEXBrep::BrepType_ex() const
{
    if (!m_body)
        return kBrepType_Unknown;
    const GEX::entity_iterator<BODY, EDGE> edgesEnd;
    if (GEX::entity_iterator<BODY, FACE>(m_body) == GEX::entity_iterator<BODY, FACE>())
        return GEX::entity_iterator<BODY, EDGE>(m_body) == edgesEnd ? kBrepType_Unknown : kBrepType_Wire;
    for (GEX::entity_iterator<BODY, EDGE> it(m_body); !(it == edgesEnd); ++it) {
        EDGE* edge = it;
        // The edge walk can yield null slots, which say nothing about openness.
        if (!edge)
            continue;
        // Declared inside the loop so that each edge's count starts from an empty array.
        GEX::gex_array<FACE*> faces;
        TRQ_QUERY::get_faces(edge, faces);
        if (faces.end() - faces.begin() < 2)
            return kBrepType_Sheet;
    }
    return kBrepType_Solid;
}

BODY* GEXBrep::Body() const
{
    return m_body;
}

void GEXBrep::SetSrcGeomType(ProducerGeometryTypeEnum type)
{
    m_srcGeomType = type;
}

// Merges into the existing map: a key already there gets the new styles, other keys stay. Even an
// empty argument creates the map, so StylesMap is non-null afterwards.
void GEXBrep::AppendStylesToMap(const SubEntityToStylesMap& styles)
{
    if (!m_stylesMap)
        m_stylesMap = std::make_unique<SubEntityToStylesMap>();
    for (const auto& entry : styles)
        (*m_stylesMap)[entry.first] = entry.second;
}

void GEXBrep::AppendPersistentIDsToMap(const EditableDataIdToPersistentIdMap& ids)
{
    if (!m_persistentIds)
        m_persistentIds = std::make_unique<EditableDataIdToPersistentIdMap>();
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        UTF8String dataId = ids.DataId(i);
        m_persistentIds->SetPersistentID(dataId, ids.PersistentID(dataId));
    }
}

bool GEXBrep::RemoveSubEntityStyles(const UTF8String& subEntityId)
{
    return m_stylesMap && m_stylesMap->erase(subEntityId) != 0;
}

bool GEXBrep::RemoveSubEntityPersistentIDs(const UTF8String& dataId)
{
    if (!m_persistentIds || m_persistentIds->PersistentID(dataId).Size() == 0) {
        // Present with no lists, or absent: only a walk tells.
        bool present = false;
        // With no map the loop never runs and present stays false, so the function returns before
        // the dereferences below.
        for (std::size_t i = 0; m_persistentIds && i < m_persistentIds->SubObjectCount(); ++i)
            present = present || m_persistentIds->DataId(i) == dataId;
        if (!present)
            return false;
    }
    // The other entries are gathered in a separate map first, so an exception while filling it
    // leaves the current map as it was.
    auto kept = std::make_unique<EditableDataIdToPersistentIdMap>();
    for (std::size_t i = 0; i < m_persistentIds->SubObjectCount(); ++i) {
        UTF8String id = m_persistentIds->DataId(i);
        if (!(id == dataId))
            kept->SetPersistentID(id, m_persistentIds->PersistentID(id));
    }
    // The map stays where it is: its pointer is the caller's until removed.
    *m_persistentIds = *kept;
    return true;
}

void GEXBrep::RemoveAllSubEntityStyles()
{
    // Destroys the map itself, so pointers from StylesMap dangle, whereas RemoveSubEntityStyles
    // leaves the map in place even when it becomes empty.
    m_stylesMap.reset();
}

void GEXBrep::RemoveAllSubEntityPersistentIDs()
{
    m_persistentIds.reset();
}

void GEXBrep::SetStyles(IdSet&& styles)
{
    m_styles = std::move(styles);
}

void GEXBrep::SetStyles(const IdSet& styles)
{
    m_styles = styles;
}

void GEXBrep::SetNetStyles(IdSet&& styles)
{
    m_netStyles = std::move(styles);
    m_netStylesSet = true;
}

void GEXBrep::SetNetStyles(const IdSet& styles)
{
    m_netStyles = styles;
    m_netStylesSet = true;
}

void GEXBrep::SetTransform(Matrix3d&& transform)
{
    // A named rvalue reference is an lvalue, so the matrix is copied through the const overload.
    SetTransform(static_cast<const Matrix3d&>(transform));
}

void GEXBrep::SetTransform(const Matrix3d& transform)
{
    // Assigning in place keeps a pointer obtained earlier from Transform valid, and it then shows
    // the new values.
    if (m_transform)
        *m_transform = transform;
    else
        m_transform = std::make_unique<Matrix3d>(transform);
}

void GEXBrep::SetVisible(bool visible)
{
    m_visible = visible;
}

void GEXBrep::SetLengthUnit(UnitTypeEnum unit)
{
    m_lengthUnit = OptionalUnit{true, unit};
}

void GEXBrep::SetDisplayAngleUnit(UnitTypeEnum unit)
{
    m_displayAngleUnit = OptionalUnit{true, unit};
}

void GEXBrep::SetDisplayLengthUnit(UnitTypeEnum unit)
{
    m_displayLengthUnit = OptionalUnit{true, unit};
}

void GEXBrep::SetAngularTolerance(double tolerance)
{
    m_angularTolerance = tolerance;
}

void GEXBrep::SetLinearTolerance(double tolerance)
{
    m_linearTolerance = tolerance;
}

void GEXBrep::SetParamTolerance(double tolerance)
{
    m_paramTolerance = tolerance;
}

const Matrix3d* GEXBrep::Transform() const
{
    return m_transform.get();
}

// Shared by the three unit getters; the caller's unit is written only when a value was set.
IsValueSpecifiedEnum GEXBrep::Answer(const OptionalUnit& value, UnitTypeEnum& unit)
{
    if (!value.set)
        return kIsValueSpecified_No;
    unit = value.unit;
    return kIsValueSpecified_Yes;
}

IsValueSpecifiedEnum GEXBrep::LengthUnit(UnitTypeEnum& unit) const
{
    return Answer(m_lengthUnit, unit);
}

IsValueSpecifiedEnum GEXBrep::DisplayAngleUnit(UnitTypeEnum& unit) const
{
    return Answer(m_displayAngleUnit, unit);
}

IsValueSpecifiedEnum GEXBrep::DisplayLengthUnit(UnitTypeEnum& unit) const
{
    return Answer(m_displayLengthUnit, unit);
}

SubEntityToStylesMap* GEXBrep::StylesMap() const
{
    return m_stylesMap.get();
}

DataIdToPersistentIdMap* GEXBrep::PersistentIDsMap() const
{
    return m_persistentIds.get();
}

void GEXBrep::SetVersionPersistentId(const UTF8String& id)
{
    m_versionPersistentId = id;
}

// The caller must delete the returned body. Afterwards Body and BodyDI give null, BrepType_ex
// gives Unknown and a second call returns null, while ids, styles and the other settings remain.
BODY* GEXBrep::ReleaseBody()
{
    BODY* body = m_body;
    m_body = nullptr;
    m_bodyData.reset();
    return body;
}

}  // namespace QEL
