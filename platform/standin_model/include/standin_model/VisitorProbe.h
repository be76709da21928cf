// A visitor that sees the calls of the stand-in's AcceptVisitor
// implementations, for tests. Not part of the framework's interface.
#pragma once

#include <qel_api/IBrep.h>
#include <qel_api/IObject.h>
#include <qel_api/IRenderStyle.h>
#include <qel_api/ObjectVisitor.h>
#include <qel_api/QelApiExport.h>

namespace QEL {
namespace StandIn {

/// The stand-in's AcceptVisitor implementations call these on a visitor of
/// this kind: the base's VisitObject, IRenderStyle's VisitRenderStyle,
/// IBrep's VisitBrep.
class QEL_API_EXPORT VisitorProbe : public ObjectVisitor {
public:
    ~VisitorProbe() override;
    virtual void VisitObject(IObject* object);
    virtual void VisitRenderStyle(IRenderStyle* style);
    virtual void VisitBrep(IBrep* brep);
};

}  // namespace StandIn
}  // namespace QEL
