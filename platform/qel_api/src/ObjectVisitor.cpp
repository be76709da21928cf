/*
 * The base VisitorProbe ignores the object, render style or B-rep that an AcceptVisitor method
 * hands it.
 */
#include "qel_api/ObjectVisitor.h"

#include "standin_model/VisitorProbe.h"

namespace QEL {

ObjectVisitor::~ObjectVisitor() = default;

namespace StandIn {

VisitorProbe::~VisitorProbe() = default;
void VisitorProbe::VisitObject(IObject*) {}
void VisitorProbe::VisitRenderStyle(IRenderStyle*) {}
void VisitorProbe::VisitBrep(IBrep*) {}

}  // namespace StandIn

}  // namespace QEL
