// A boundary-representation body.
#pragma once

#include "qel_api/IGeometry.h"
#include "qel_api/ISubEntityStyles.h"
#include "qel_api/ISubObjectPersistentIds.h"
#include "qel_api/IdSet.h"

namespace QEL {

/// Kernel-specific data of a body, offered to applications that know it.
class QEL_API_EXPORT IBodyData {
public:
    // The virtual destructor makes the type polymorphic, so an application can use dynamic_cast to
    // reach the concrete data it knows.
    virtual ~IBodyData();
};

// Joins three interface branches that share no common base, so converting a pointer between them
// may change its address; use C++ casts, never a reinterpretation of the raw pointer.
class QEL_API_EXPORT IBrep : public IGeometry, public ISubEntityStyles, public ISubObjectPersistentIds {
public:
    enum ProducerGeometryTypeEnum : int {
        kProducerGeometryType_Unknown = 0,
        kProducerGeometryType_Exact,
        kProducerGeometryType_Faceted,
        kProducerGeometryType_Mixed,
    };
    // Values follow position, so kBrepType_Mixed is 4; inserting an enumerator before it would
    // renumber it.
    enum BrepTypeEnum : int {
        kBrepType_Unknown = 0,
        kBrepType_Solid,
        kBrepType_Sheet,
        kBrepType_Wire,
        kBrepType_Mixed,
    };

    ~IBrep() override;
    void AcceptVisitor(ObjectVisitor* visitor) override;

    /// Tolerances answer 0.0 when not set.
    virtual double AngularTolerance() const = 0;
    // Since 0.0 stands for "not set", a caller cannot tell a missing tolerance from one set to
    // zero.
    virtual double LinearTolerance() const = 0;
    virtual double ParamTolerance() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsNetVisible() const = 0;
    virtual IdSet Styles() const = 0;
    virtual IdSet NetStyles() const = 0;
    virtual const IBodyData* BodyDI() const = 0;
    virtual ProducerGeometryTypeEnum SrcGeomType() const = 0;
    virtual BrepTypeEnum BrepType_ex() const = 0;
};

}  // namespace QEL
