// Extension data an application attaches to an object, keyed by type id.
#pragma once

#include "qel_api/UTF8String.h"

namespace QEL {

namespace StandIn {
class Access;
}

class ExtensionDataContent {
public:
    ExtensionDataContent() = default;

    const UTF8String& TypeId() const { return m_typeId; }

private:
    // The stand-in's model-building functions make and read contents.
    friend class StandIn::Access;
    UTF8String m_typeId;
    UTF8String m_content;
};

}  // namespace QEL
