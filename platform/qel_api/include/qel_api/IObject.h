// The identity every framework object answers.
#pragma once

#include "qel_api/Enums.h"
#include "qel_api/ExtensionDataContent.h"
#include "qel_api/QelApiExport.h"
#include "qel_api/UTF16String.h"
#include "qel_api/UTF8String.h"

namespace QEL {

class ObjectVisitor;

/// Id and Label are the implementer's; what the base's other queries answer
/// is the framework's own.
class QEL_API_EXPORT IObject {
public:
    virtual ~IObject();
    virtual void AcceptVisitor(ObjectVisitor* visitor);
    virtual UTF8String Id() const = 0;
    virtual UTF16String Label() const = 0;
    virtual bool IsThreadSafe() const;
    virtual IsValueSpecifiedEnum ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const;
    virtual IsValueSpecifiedEnum ExtensionDataChangeKeyByTypeId(const UTF8String& typeId, UTF8String& changeKey) const;
    virtual IsValueSpecifiedEnum ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey);
    virtual IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const;

protected:
    IObject() = default;
    IObject(const IObject&) = default;
    IObject& operator=(const IObject&) = default;
};

}  // namespace QEL
