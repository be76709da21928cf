/*
 * Dispatches a B-rep to the visitor's VisitBrep; a null visitor is ignored.
 */
#include "qel_api/IBrep.h"

#include "qel_api/ObjectVisitor.h"

namespace QEL {

IBodyData::~IBodyData() = default;
IBrep::~IBrep() = default;

void IBrep::AcceptVisitor(ObjectVisitor* visitor)
{
    if (visitor)
        visitor->VisitBrep(this);
}

}  // namespace QEL
