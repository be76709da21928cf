/*
 * Empty visit methods, so a derived visitor handles only the kinds it needs.
 */
#include "qel_api/ObjectVisitor.h"

namespace QEL {

ObjectVisitor::~ObjectVisitor() = default;
void ObjectVisitor::VisitObject(IObject*) {}
void ObjectVisitor::VisitRenderStyle(IRenderStyle*) {}
void ObjectVisitor::VisitBrep(IBrep*) {}

}  // namespace QEL
