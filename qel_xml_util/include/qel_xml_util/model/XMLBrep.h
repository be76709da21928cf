// The B-rep body of an XML scene.
#pragma once

#include <qel_api/IBrep.h>
#include <qel_gex_interface/DetachableGEXBrep.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/model/XMLObject.h"

namespace QEL {

/// A body of an XML scene as a framework B-rep. The geometry side (kernel
/// body, tolerances, visibility, styles, units, transform, sub-entity style
/// and persistent-id maps, detaching the body) is DetachableGEXBrep's, with
/// its ownership rules: the B-rep owns the kernel body given to the
/// constructor until DetachBody, and deletes it with itself, also when the
/// constructor fails. The identity (id, label, version persistent id,
/// borrowed change key, extension data) is held and answered by the
/// XMLObject part.
///
/// Deleting the B-rep through any of its interfaces destroys it whole. Not
/// copyable.
class QEL_XML_UTIL_EXPORT XMLBrep : public DetachableGEXBrep, public XMLObject {
public:
    /// Hands all four arguments to DetachableGEXBrep, and the id and label
    /// to the XMLObject part.
    XMLBrep(const UTF8String& id, const UTF16String& label, BODY* body, IBrep::ProducerGeometryTypeEnum type);
    ~XMLBrep() override;
    XMLBrep(const XMLBrep&) = delete;
    XMLBrep& operator=(const XMLBrep&) = delete;

    UTF8String Id() const override;
    UTF16String Label() const override;
    IsValueSpecifiedEnum ExtensionDataByTypeId(const UTF8String& typeId, ExtensionDataContent& content) const override;
    IsValueSpecifiedEnum ChangeKey(SnapshotVersionEnum version, UTF8String& changeKey) override;
    /// Answered by the XMLObject part; not specified while empty.
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;

    /// Stores `id` in the XMLObject part, then passes it to the B-rep part,
    /// so that both hold the same value; empty makes it not specified.
    void SetVersionPersistentId(const UTF8String& id);
};

}  // namespace QEL
