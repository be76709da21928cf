/*
 * Supplies the base answers of an object: not thread safe, and no extension data, change key or
 * version id. Visitors are served only if they are VisitorProbe objects.
 */
#include "qel_api/IObject.h"

#include "standin_model/VisitorProbe.h"

namespace QEL {

IObject::~IObject() = default;

void IObject::AcceptVisitor(ObjectVisitor* visitor)
{
    if (auto* probe = dynamic_cast<StandIn::VisitorProbe*>(visitor))
        probe->VisitObject(this);
}

bool IObject::IsThreadSafe() const
{
    return false;
}

IsValueSpecifiedEnum IObject::ExtensionDataByTypeId(const UTF8String&, ExtensionDataContent&) const
{
    // The output argument is left untouched, so callers must test the result before reading it.
    return kIsValueSpecified_No;
}

IsValueSpecifiedEnum IObject::ExtensionDataChangeKeyByTypeId(const UTF8String&, UTF8String&) const
{
    return kIsValueSpecified_No;
}

IsValueSpecifiedEnum IObject::ChangeKey(SnapshotVersionEnum, UTF8String&)
{
    return kIsValueSpecified_No;
}

IsValueSpecifiedEnum IObject::VersionPersistentId(UTF8String&) const
{
    return kIsValueSpecified_No;
}

}  // namespace QEL
