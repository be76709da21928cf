// The demo translator's XML vocabulary for styles and bodies: what its XML
// reader makes of a scene element, and the values it compares on the way back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <qel_api/Color.h>
#include <qel_api/IRenderStyle.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/model/XMLBrep.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/model/XMLStyle.h"

namespace qelxml {

/// `node` as indented UTF-8 text, with or without the XML declaration.
std::string Serialize(xercesc::DOMNode* node, bool declaration);

/// Child elements of `parent` named `name`, in document order.
std::vector<xercesc::DOMElement*> Children(xercesc::DOMElement* parent, const char* name);
/// Attribute texts through XMLUtils; empty when the attribute is missing.
QEL::UTF8String Attr8(xercesc::DOMElement* element, const char* name);
QEL::UTF16String Attr16(xercesc::DOMElement* element, const char* name);

/// A "RenderStyle" element as a render style: identity ("ID", "Label",
/// "ChangeKey", "VersionPersistentId", "Extension" children), colours
/// ("r,g,b[,a]"), factors, "DiffuseTexture" and "BumpMap". The change key is
/// borrowed from the DOM, which must outlive the style.
std::unique_ptr<QEL::XMLStyle> ReadRenderStyle(xercesc::DOMElement* element);
/// A "MaterialStyle" element as a material style: as a render style, plus
/// "LibraryId", "AssetDefinitionId", "AssetInstanceVersionGUID" and an
/// optional "Asset" child ("Text", "Bytes" as hex pairs) that the style owns.
std::unique_ptr<QEL::XMLKorvaneStyle> ReadMaterialStyle(xercesc::DOMElement* element);
/// A "Body" element as a B-rep: the kernel body from its "KernelFace" and
/// "KernelEdge" children ("DataxId", "Faces" as a comma list), its identity
/// and "LengthUnit", and the persistent ids written inline under it.
std::unique_ptr<QEL::XMLBrep> ReadBody(xercesc::DOMElement* element);

/// One value of the render-style interface: its name, whether the style
/// specifies it, and its text when it does.
struct RenderValue {
    const char* name;
    bool specified;
    std::string text;
};
/// Every value of IRenderStyle, asked through the interface, in its order.
std::vector<RenderValue> RenderValues(const QEL::IRenderStyle& style);

std::string Text(const QEL::Color& color);
std::string Text(double value);
std::string Text(const QEL::UTF8String& text);

}  // namespace qelxml
