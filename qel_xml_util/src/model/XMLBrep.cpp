/*
 * Joins a brep over a BODY with the library's XML object in one class. Both bases receive the id
 * and label at construction, and the getters hand each question to the inherited _Impl functions.
 */
#include "qel_xml_util/model/XMLBrep.h"

namespace QEL {

XMLBrep::XMLBrep(const UTF8String& id, const UTF16String& label, BODY* body, IBrep::ProducerGeometryTypeEnum type)
    : DetachableGEXBrep(id, label, body, type),
      XMLObject(id, label)
{}

XMLBrep::~XMLBrep() = default;

UTF8String XMLBrep::Id() const
{
    return Id_Impl();
}

UTF16String XMLBrep::Label() const
{
    return Label_Impl();
}

IsValueSpecifiedEnum XMLBrep::ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const
{
    return ExtensionDataByTypeId_Impl(typeId, content);
}

IsValueSpecifiedEnum XMLBrep::ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey)
{
    return ChangeKey_Impl(version, changeKey);
}

IsValueSpecifiedEnum XMLBrep::VersionPersistentId(UTF8String& id) const
{
    return VersionPersistentId_Impl(id);
}

void XMLBrep::SetVersionPersistentId(const UTF8String& id)
{
    // Each base has its own setter, so both are called; with one left out, that base would not
    // learn of the new id.
    XMLObject::SetVersionPersistentId(id);
    GEXBrep::SetVersionPersistentId(id);
}

}  // namespace QEL
