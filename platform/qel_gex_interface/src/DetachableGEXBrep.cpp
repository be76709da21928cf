/*
 * Adds a detached flag to GEXBrep, whose ReleaseBody does the actual ownership transfer. The flag
 * records the call, not whether a body existed.
 */
#include "qel_gex_interface/DetachableGEXBrep.h"

namespace QEL {

DetachableGEXBrep::DetachableGEXBrep(const UTF8String& id, const UTF16String& label, BODY* body,
                                     IBrep::ProducerGeometryTypeEnum type)
    : GEXBrep(id, label, body, type)
{}

DetachableGEXBrep::~DetachableGEXBrep() = default;

BODY* DetachableGEXBrep::DetachBody()
{
    m_detached = true;
    return ReleaseBody();
}

bool DetachableGEXBrep::IsBodyDetached() const
{
    return m_detached;
}

}  // namespace QEL
