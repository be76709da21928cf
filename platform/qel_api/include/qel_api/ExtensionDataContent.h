// Extension data an application attaches to an object, keyed by type id.
#pragma once

#include <utility>

#include "qel_api/UTF8String.h"

namespace QEL {

class ExtensionDataContent {
public:
    ExtensionDataContent() = default;
    ExtensionDataContent(UTF8String typeId, UTF8String content)
        : m_typeId(std::move(typeId)),
          m_content(std::move(content))
    {}

    const UTF8String& TypeId() const { return m_typeId; }
    const UTF8String& Content() const { return m_content; }

    friend bool operator==(const ExtensionDataContent& a, const ExtensionDataContent& b)
    {
        return a.m_typeId == b.m_typeId && a.m_content == b.m_content;
    }

private:
    UTF8String m_typeId;
    UTF8String m_content;
};

}  // namespace QEL
