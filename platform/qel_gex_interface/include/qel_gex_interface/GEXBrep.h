// A framework B-rep over a body of the geometric kernel.
#pragma once

#include <memory>

#include <gex_kernel/Entity.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/Enums.h>
#include <qel_api/IBrep.h>
#include <qel_api/ISubEntityStyles.h>
#include <qel_api/IdSet.h>
#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_gex_interface/QelGexInterfaceExport.h"

namespace QEL {

namespace StandIn {
class BrepAccess;
}

class GEXBodyData;
class DetachableGEXBrep;

/// A complete IBrep over a kernel BODY.
///
/// Ownership: the B-rep owns the body given to its constructor (may be
/// null) and deletes it with itself. DetachableGEXBrep::DetachBody hands it
/// back to the caller. The B-rep also owns its sub-entity style map and its
/// persistent-id map; the pointers StylesMap() and PersistentIDsMap() give
/// stay valid until the map is removed (RemoveAll...) or the B-rep goes.
///
/// Optional values: tolerances answer 0.0 until set; units are "not
/// specified" until set; Transform() is null until SetTransform; visible
/// by default; NetStyles() answers Styles() until SetNetStyles is called.
/// The sub-entity maps are null until something is appended to them.
/// Not copyable.
class QEL_GEX_INTERFACE_EXPORT GEXBrep : public IBrep {
public:
    GEXBrep(const UTF8String& id, const UTF16String& label, BODY* body, IBrep::ProducerGeometryTypeEnum type);
    ~GEXBrep() override;
    GEXBrep(const GEXBrep&) = delete;
    GEXBrep& operator=(const GEXBrep&) = delete;

    // IObject
    UTF8String Id() const override;
    UTF16String Label() const override;
    /// The value given to SetVersionPersistentId; not specified when empty.
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;

    // IBrep
    double AngularTolerance() const override;
    double LinearTolerance() const override;
    double ParamTolerance() const override;
    bool IsVisible() const override;
    /// A B-rep stands alone here: its net visibility is its own.
    bool IsNetVisible() const override;
    IdSet Styles() const override;
    IdSet NetStyles() const override;
    /// Null when the B-rep holds no body.
    const IBodyData* BodyDI() const override;
    ProducerGeometryTypeEnum SrcGeomType() const override;
    /// From the body's topology: no body or nothing in it gives Unknown;
    /// edges only, Wire; faces whose every edge joins two faces, Solid;
    /// other faces, Sheet.
    BrepTypeEnum BrepType_ex() const override;

    /// The body, still owned by the B-rep; null when none or detached.
    virtual BODY* Body() const;
    virtual void SetSrcGeomType(ProducerGeometryTypeEnum type);
    /// Copies every entry of `styles` into the style map (made when
    /// needed); an entry already present has its style ids replaced.
    virtual void AppendStylesToMap(const SubEntityToStylesMap& styles);
    /// Copies every data id of `ids`, in its order, into the persistent-id
    /// map (made when needed); a data id already present has its lists
    /// replaced and keeps its position.
    virtual void AppendPersistentIDsToMap(const EditableDataIdToPersistentIdMap& ids);
    /// True when the entry was there.
    virtual bool RemoveSubEntityStyles(const UTF8String& subEntityId);
    virtual bool RemoveSubEntityPersistentIDs(const UTF8String& dataId);
    /// Drops the map: StylesMap() / PersistentIDsMap() are null afterwards.
    virtual void RemoveAllSubEntityStyles();
    virtual void RemoveAllSubEntityPersistentIDs();
    virtual void SetStyles(IdSet&& styles);
    virtual void SetStyles(const IdSet& styles);
    virtual void SetNetStyles(IdSet&& styles);
    virtual void SetNetStyles(const IdSet& styles);
    virtual void SetTransform(Matrix3d&& transform);
    virtual void SetTransform(const Matrix3d& transform);
    virtual void SetVisible(bool visible);
    virtual void SetLengthUnit(UnitTypeEnum unit);
    virtual void SetDisplayAngleUnit(UnitTypeEnum unit);
    virtual void SetDisplayLengthUnit(UnitTypeEnum unit);
    virtual void SetAngularTolerance(double tolerance);
    virtual void SetLinearTolerance(double tolerance);
    virtual void SetParamTolerance(double tolerance);

    // ITransformable, IUnit, ISubEntityStyles, ISubObjectPersistentIds
    const Matrix3d* Transform() const override;
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;
    SubEntityToStylesMap* StylesMap() const override;
    DataIdToPersistentIdMap* PersistentIDsMap() const override;

    /// Stores the version persistent id; an empty value clears it.
    void SetVersionPersistentId(const UTF8String& id);

private:
    friend class DetachableGEXBrep;
    // The stand-in's probes read what the B-rep was given.
    friend class StandIn::BrepAccess;
    /// Gives up the body without deleting it; returns it (null when none).
    BODY* ReleaseBody();

    struct OptionalUnit {
        bool set = false;
        UnitTypeEnum unit = kUnitType_NULL;
    };
    static IsValueSpecifiedEnum Answer(const OptionalUnit& value, UnitTypeEnum& unit);

    UTF8String m_id;
    UTF16String m_label;
    BODY* m_body;
    std::unique_ptr<GEXBodyData> m_bodyData;
    ProducerGeometryTypeEnum m_srcGeomType;
    UTF8String m_versionPersistentId;
    double m_angularTolerance = 0.0;
    double m_linearTolerance = 0.0;
    double m_paramTolerance = 0.0;
    bool m_visible = true;
    IdSet m_styles;
    IdSet m_netStyles;
    bool m_netStylesSet = false;
    std::unique_ptr<Matrix3d> m_transform;
    OptionalUnit m_lengthUnit;
    OptionalUnit m_displayAngleUnit;
    OptionalUnit m_displayLengthUnit;
    std::unique_ptr<SubEntityToStylesMap> m_stylesMap;
    std::unique_ptr<EditableDataIdToPersistentIdMap> m_persistentIds;
};

}  // namespace QEL
