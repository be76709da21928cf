// Identity shared by the XML-backed model objects.
#pragma once

#include <memory>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/Enums.h>
#include <qel_api/ExtensionDataContent.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// The id, label, version persistent id, change key and extension data of a
/// model object read from an XML scene. Not an interface: a model class
/// derives first from a framework interface and second from XMLObject, and
/// answers IObject's identity queries through the protected *_Impl
/// operations.
///
/// Ownership: the object owns its strings and its extension-data table
/// (copies of the contents it was given, at most one per type id). The
/// change key is borrowed: the object keeps the pointer it was given, reads
/// the text at every query and never frees it, so the text must outlive the
/// object or be replaced first. Copies borrow the same change-key text.
class QEL_XML_UTIL_EXPORT XMLObject {
public:
    /// No change key, no version persistent id, no extension data.
    XMLObject(const UTF8String& id, const UTF16String& label);
    /// The copy has a table of its own holding copies of the source's
    /// entries, and borrows the same change-key text.
    XMLObject(const XMLObject& other);
    /// Afterwards this object holds exactly copies of the source's values
    /// and entries. An allocation failure leaves this object unchanged.
    XMLObject& operator=(const XMLObject& other);
    virtual ~XMLObject();

    /// Borrows `changeKey` (zero-terminated XML text); null makes the change
    /// key not specified.
    void SetChangeKey(const XMLCh* changeKey);
    /// Copies `id`; an empty id makes the version persistent id not
    /// specified.
    void SetVersionPersistentId(const UTF8String& id);
    /// Stores a copy of `content` under its type id (also an empty one),
    /// replacing an entry with that type id.
    void AddExtensionDataContent(const ExtensionDataContent& content);
    /// Stores each content in order as the single form does, but skips
    /// contents with an empty type id; the last of equal type ids wins.
    void AddExtensionDataContent(const std::vector<ExtensionDataContent>& contents);

protected:
    UTF8String Id_Impl() const;
    UTF16String Label_Impl() const;
    /// Not specified while empty; `id` is then left untouched.
    virtual IsValueSpecifiedEnum VersionPersistentId_Impl(UTF8String& id) const;
    /// Every snapshot version gets the same answer: the borrowed text as it
    /// reads now (specified also when empty), or not specified when there
    /// is no change-key text (`changeKey` left untouched).
    virtual IsValueSpecifiedEnum ChangeKey_Impl(SnapshotVersionEnum version, UTF8String& changeKey);
    /// The stored content of `typeId`; not specified (`content` untouched)
    /// when there is none.
    IsValueSpecifiedEnum ExtensionDataByTypeId_Impl(const UTF8String& typeId, ExtensionDataContent& content) const;

private:
    struct ExtensionDataTable;

    const XMLCh* m_changeKey = nullptr;
    UTF8String m_id;
    UTF16String m_label;
    UTF8String m_versionPersistentId;
    std::unique_ptr<ExtensionDataTable> m_extensionData;
};

}  // namespace QEL
