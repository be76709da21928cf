/*
 * Presents a B-rep to visitors that are VisitorProbe objects; other visitors, null included, are
 * ignored.
 */
#include "qel_api/IBrep.h"

#include "standin_model/VisitorProbe.h"

namespace QEL {

IBodyData::~IBodyData() = default;
IBrep::~IBrep() = default;

void IBrep::AcceptVisitor(ObjectVisitor* visitor)
{
    if (auto* probe = dynamic_cast<StandIn::VisitorProbe*>(visitor))
        probe->VisitBrep(this);
}

}  // namespace QEL
