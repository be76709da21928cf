/*
 * Keeps the identity, label, change key and extension data that a model object hands out through
 * its _Impl getters. Setters and AddExtensionDataContent fill the object, and the getters answer
 * with a specified flag, writing the out parameter when it is kIsValueSpecified_Yes. Extension
 * data sits in a table keyed by type id, which each object owns alone, so copying an object copies
 * its table too.
 */
#include "qel_xml_util/model/XMLObject.h"

#include <map>
#include <utility>

#include "qel_xml_util/text/XMLStrUtil.h"

namespace QEL {

struct XMLObject::ExtensionDataTable {
    std::map<UTF8String, ExtensionDataContent> entries;

    // Keeps one content per type id: a second content with the same id replaces the first, so the
    // last one stored wins.
    void Store(const ExtensionDataContent& content)
    {
        auto it = entries.find(content.TypeId());
        if (it == entries.end())
            it = entries.emplace(content.TypeId(), ExtensionDataContent()).first;
        it->second = content;
    }
};

XMLObject::XMLObject(const UTF8String& id, const UTF16String& label)
    : m_id(id),
      m_label(label),
      m_extensionData(new ExtensionDataTable)
{}

// Makes a new table from the other's entries, so later additions to one object do not show in the
// other.
XMLObject::XMLObject(const XMLObject& other)
    : m_changeKey(other.m_changeKey),
      m_id(other.m_id),
      m_label(other.m_label),
      m_versionPersistentId(other.m_versionPersistentId),
      m_extensionData(new ExtensionDataTable(*other.m_extensionData))
{}

XMLObject& XMLObject::operator=(const XMLObject& other)
{
    if (this == &other)
        return *this;
    // Everything that can throw is built before anything is replaced.
    UTF8String id(other.m_id);
    UTF16String label(other.m_label);
    UTF8String versionPersistentId(other.m_versionPersistentId);
    std::unique_ptr<ExtensionDataTable> table(new ExtensionDataTable(*other.m_extensionData));
    // From here on the locals are moved in, so an exception while they were being built leaves
    // this object as it was.
    m_changeKey = other.m_changeKey;
    m_id = std::move(id);
    m_label = std::move(label);
    m_versionPersistentId = std::move(versionPersistentId);
    m_extensionData = std::move(table);
    return *this;
}

// Defaulted here, where ExtensionDataTable is a complete type, as the unique_ptr needs in order to
// delete it.
XMLObject::~XMLObject() = default;

void XMLObject::SetChangeKey(const XMLCh* changeKey)
{
    m_changeKey = changeKey;
}

void XMLObject::SetVersionPersistentId(const UTF8String& id)
{
    m_versionPersistentId = id;
}

void XMLObject::AddExtensionDataContent(const ExtensionDataContent& content)
{
    m_extensionData->Store(content);
}

void XMLObject::AddExtensionDataContent(const std::vector<ExtensionDataContent>& contents)
{
    for (const ExtensionDataContent& content : contents) {
        // Contents without a type id are passed over, and the rest of the list is still stored.
        if (!content.TypeId().IsEmpty())
            m_extensionData->Store(content);
    }
}

UTF8String XMLObject::Id_Impl() const
{
    return m_id;
}

UTF16String XMLObject::Label_Impl() const
{
    return m_label;
}

IsValueSpecifiedEnum XMLObject::VersionPersistentId_Impl(UTF8String& id) const
{
    if (m_versionPersistentId.IsEmpty())
        return kIsValueSpecified_No;
    id = m_versionPersistentId;
    return kIsValueSpecified_Yes;
}

// The version argument is ignored: one key answers for every snapshot version. A null key means
// not specified and leaves changeKey alone.
IsValueSpecifiedEnum XMLObject::ChangeKey_Impl(SnapshotVersionEnum, UTF8String& changeKey)
{
    if (!m_changeKey)
        return kIsValueSpecified_No;
    // A lossless UTF-8 conversion: a code-page transcoder could map two
    // different keys to the same bytes, and the framework would then miss a
    // change.
    changeKey = UTF8String(XMLStrUtil::XMLStrToWStr(m_changeKey));
    return kIsValueSpecified_Yes;
}

IsValueSpecifiedEnum XMLObject::ExtensionDataByTypeId_Impl(const UTF8String& typeId,
                                                           ExtensionDataContent& content) const
{
    auto it = m_extensionData->entries.find(typeId);
    if (it == m_extensionData->entries.end())
        return kIsValueSpecified_No;
    // Hands out a copy, so changes the caller makes to it do not reach the table.
    content = it->second;
    return kIsValueSpecified_Yes;
}

}  // namespace QEL
