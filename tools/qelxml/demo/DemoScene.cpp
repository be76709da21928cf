#include "demo/DemoScene.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/ExtensionDataContent.h>
#include <qel_api/IBrep.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

using namespace xercesc;
using QEL::Color;
using QEL::IsValueSpecifiedEnum;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;

namespace qelxml {

// Enumerations print as their numbers.
template <class E>
std::string Text(E e, typename std::enable_if<std::is_enum<E>::value>::type* = nullptr)
{
    // The enable_if parameter removes this overload for types that are not enumerations, leaving
    // those to the overloads for Color, double and UTF8String.
    return std::to_string(static_cast<int>(e));
}

namespace {

bool Has(DOMElement* e, const char* name)
{
    // Tests for the attribute node, because getAttribute returns an empty string both for a
    // missing attribute and for an empty one.
    return e->getAttributeNode(XStr(name).unicodeForm()) != nullptr;
}

bool DoubleAttr(DOMElement* e, const char* name, double& value)
{
    return Has(e, name) && QEL::XMLStrUtil::XMLStrToDouble(e->getAttribute(XStr(name).unicodeForm()), value);
}

// "r,g,b" or "r,g,b,a".
bool ColorAttr(DOMElement* e, const char* name, Color& color)
{
    std::vector<UTF8String> pieces;
    QEL::XMLStrUtil::SplitStr(Attr8(e, name), UTF8String(","), pieces);
    if (pieces.size() != 3 && pieces.size() != 4)
        return false;
    double c[4] = {0.0, 0.0, 0.0, 1.0};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!QEL::XMLStrUtil::XMLStrToDouble(XStr(pieces[i].Value()).unicodeForm(), c[i]))
            return false;
    }
    color = QEL::StandIn::MakeColor(c[0], c[1], c[2], c[3]);
    return true;
}

// Space-separated hex bytes; stops at the first piece that is not one.
std::vector<unsigned char> HexBytes(const UTF8String& text)
{
    std::vector<unsigned char> bytes;
    std::vector<UTF8String> pieces;
    QEL::XMLStrUtil::SplitStr(text, UTF8String(" "), pieces);
    for (const UTF8String& piece : pieces) {
        // "0A 1G FF" yields the single byte 0x0A: parsing "1G" stops at the G, and the pieces
        // after it are dropped. "100" is 256 and ends the list too, as does an empty piece. errno
        // is cleared first because strtoul sets it on overflow but does not reset it on success.
        char* end = nullptr;
        errno = 0;
        unsigned long value = std::strtoul(piece.Value(), &end, 16);
        if (errno != 0 || *end != '\0' || end == piece.Value() || value > 0xFF)
            break;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

// Identity values the XML reader fills the same way for every model object.
template <class Model>
void FillIdentity(Model& model, DOMElement* e)
{
    // The change key is borrowed from the DOM: the document outlives the model.
    if (Has(e, "ChangeKey"))
        model.SetChangeKey(e->getAttribute(XStr("ChangeKey").unicodeForm()));
    model.SetVersionPersistentId(Attr8(e, "VersionPersistentId"));
    std::vector<QEL::ExtensionDataContent> contents;
    for (DOMElement* x : Children(e, "Extension"))
        contents.push_back(QEL::StandIn::MakeExtensionData(Attr8(x, "TypeId"), Attr8(x, "Content")));
    model.AddExtensionDataContent(contents);
}

// Shared by both style classes. The two locals are reused from one value to the next, which works
// because each is passed on only when its own parse succeeded.
template <class Style>
void FillValues(Style& style, DOMElement* e)
{
    Color color;
    double value = 0.0;
    if (ColorAttr(e, "DiffuseColor", color))
        style.SetDiffuseColor(color);
    if (ColorAttr(e, "AmbientColor", color))
        style.SetAmbientColor(color);
    if (ColorAttr(e, "EmissionColor", color))
        style.SetEmissionColor(color);
    if (ColorAttr(e, "SpecularColor", color))
        style.SetSpecularColor(color);
    if (DoubleAttr(e, "DiffuseFactor", value))
        style.SetDiffuseFactor(value);
    if (DoubleAttr(e, "Shininess", value))
        style.SetShininess(value);
    if (DoubleAttr(e, "Transparency", value))
        style.SetTransparency(value);
}

// Turns typed getters into a uniform list, one entry per question in the order asked. It keeps
// only a reference to the style, so it must not outlive it.
class ValueCollector {
public:
    explicit ValueCollector(const QEL::IRenderStyle& style) : m_style(style) {}

    template <class T>
    void Ask(const char* name, IsValueSpecifiedEnum (QEL::IRenderStyle::*get)(T&) const)
    {
        // A value that is not specified still gets an entry, with empty text. This keeps lists
        // from different styles the same length, so they can be compared index by index.
        T value{};
        if ((m_style.*get)(value) == QEL::kIsValueSpecified_Yes)
            values.push_back(RenderValue{name, true, Text(value)});
        else
            values.push_back(RenderValue{name, false, std::string()});
    }

    std::vector<RenderValue> values;

private:
    const QEL::IRenderStyle& m_style;
};

}  // namespace

std::string Text(const Color& c)
{
    char buffer[96];
    const QEL::StandIn::Rgba rgba = QEL::StandIn::ComponentsOf(c);
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g, %g)", rgba.r, rgba.g, rgba.b, rgba.a);
    return buffer;
}

std::string Text(double d)
{
    // %g keeps six significant digits: 0.333333333 prints as 0.333333. Value comparisons work on
    // this text.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

std::string Text(const UTF8String& s)
{
    return "\"" + QEL::StandIn::Text(s) + "\"";
}

std::vector<DOMElement*> Children(DOMElement* parent, const char* name)
{
    // Returns direct children only, in document order, which callers use to pair objects by
    // position. Deeper elements of the same name are not found. parent must not be null.
    std::vector<DOMElement*> found;
    XStr wanted(name);
    for (DOMElement* e = parent->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        if (XMLString::equals(e->getTagName(), wanted.unicodeForm()))
            found.push_back(e);
    }
    return found;
}

UTF8String Attr8(DOMElement* e, const char* name)
{
    UTF8String value;
    QEL::XMLUtils::GetNodeAttribute(e, XStr(name).unicodeForm(), value);
    return value;
}

UTF16String Attr16(DOMElement* e, const char* name)
{
    UTF16String value;
    QEL::XMLUtils::GetNodeAttribute(e, XStr(name).unicodeForm(), value);
    return value;
}

std::unique_ptr<QEL::XMLStyle> ReadRenderStyle(DOMElement* e)
{
    auto style = std::make_unique<QEL::XMLStyle>(Attr8(e, "ID"), Attr16(e, "Label"));
    FillIdentity(*style, e);
    FillValues(*style, e);
    if (Has(e, "DiffuseTexture"))
        style->SetDiffuseTexture(Attr8(e, "DiffuseTexture"));
    if (Has(e, "BumpMap"))
        style->SetBumpMap(Attr8(e, "BumpMap"));
    return style;
}

std::unique_ptr<QEL::XMLKorvaneStyle> ReadMaterialStyle(DOMElement* e)
{
    auto style = std::make_unique<QEL::XMLKorvaneStyle>(Attr8(e, "ID"), Attr16(e, "Label"));
    FillIdentity(*style, e);
    FillValues(*style, e);
    style->SetKorvaneLibraryId(Attr16(e, "LibraryId"));
    style->SetAssetDefinitionId(Attr16(e, "AssetDefinitionId"));
    style->SetAssetInstanceVersionGUID(Attr16(e, "AssetInstanceVersionGUID"));
    // Only the first Asset child counts. A style without one gets no asset here, which is also the
    // case for a style read back from the written document until its asset file is loaded.
    std::vector<DOMElement*> assets = Children(e, "Asset");
    if (!assets.empty()) {
        std::vector<unsigned char> bytes = HexBytes(Attr8(assets[0], "Bytes"));
        std::unique_ptr<QEL::KorvaneSerializedAsset> asset(new QEL::KorvaneSerializedAsset);
        asset->text = Attr8(assets[0], "Text");
        // Without bytes the asset keeps its text, and its size and data stay as constructed.
        if (!bytes.empty()) {
            asset->size = bytes.size();
            asset->data = new unsigned char[bytes.size()];
            std::copy(bytes.begin(), bytes.end(), asset->data);
        }
        // The style owns the asset from here on.
        style->SetSerializedAsset(asset.release());
    }
    return style;
}

std::unique_ptr<QEL::XMLBrep> ReadBody(DOMElement* e)
{
    GEX::BodyBuilder builder;
    std::vector<std::pair<UTF8String, FACE*>> faces;
    for (DOMElement* f : Children(e, "KernelFace")) {
        FACE* face = builder.Face({QEL::StandIn::Text(Attr8(f, "DataxId"))});
        faces.emplace_back(Attr8(f, "DataxId"), face);
    }
    for (DOMElement* x : Children(e, "KernelEdge")) {
        std::vector<UTF8String> names;
        QEL::XMLStrUtil::SplitStr(Attr8(x, "Faces"), UTF8String(","), names);
        std::vector<FACE*> adjacent;
        for (const UTF8String& name : names) {
            for (const auto& face : faces) {
                if (face.first == name)
                    adjacent.push_back(face.second);
            }
        }
        builder.Edge(std::vector<std::string>{QEL::StandIn::Text(Attr8(x, "DataxId"))}, adjacent);
    }
    auto brep = std::make_unique<QEL::XMLBrep>(Attr8(e, "ID"), Attr16(e, "Label"), builder.Release(),
                                               QEL::IBrep::kProducerGeometryType_Exact);
    FillIdentity(*brep, e);
    QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
    if (QEL::XMLStrUtil::StringToUnitType(Attr8(e, "LengthUnit"), unit))
        brep->SetLengthUnit(unit);

    QEL::EditableDataIdToPersistentIdMap ids;
    QEL::SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(e, ids);
    brep->AppendPersistentIDsToMap(ids);
    return brep;
}

std::vector<RenderValue> RenderValues(const QEL::IRenderStyle& style)
{
    using R = QEL::IRenderStyle;
    // The explicit type argument picks the overload where a getter has two: Transparency is asked
    // once as a number and once as a colour. The order fixes the index of each value, and every
    // style must be asked the same list for comparisons to hold.
    ValueCollector p(style);
    p.Ask<Color>("DiffuseColor", &R::DiffuseColor);
    p.Ask<Color>("AmbientColor", &R::AmbientColor);
    p.Ask<Color>("EmissionColor", &R::EmissionColor);
    p.Ask<Color>("SpecularColor", &R::SpecularColor);
    p.Ask<double>("DiffuseFactor", &R::DiffuseFactor);
    p.Ask<double>("AmbientFactor", &R::AmbientFactor);
    p.Ask<double>("EmissionFactor", &R::EmissionFactor);
    p.Ask<double>("SpecularFactor", &R::SpecularFactor);
    p.Ask<UTF8String>("DiffuseTexture", &R::DiffuseTexture);
    p.Ask<UTF8String>("AmbientTexture", &R::AmbientTexture);
    p.Ask<UTF8String>("EmissionTexture", &R::EmissionTexture);
    p.Ask<UTF8String>("SpecularTexture", &R::SpecularTexture);
    p.Ask<double>("Shininess", &R::Shininess);
    p.Ask<R::ShadingModelType>("ShaderType", &R::ShaderType);
    p.Ask<double>("Reflection", &R::Reflection);
    p.Ask<double>("Eccentricity", &R::Eccentricity);
    p.Ask<double>("Rolloff", &R::Rolloff);
    p.Ask<double>("Transparency", &R::Transparency);
    p.Ask<Color>("Transparency(colour)", &R::Transparency);
    p.Ask<UTF8String>("BumpMap", &R::BumpMap);
    p.Ask<UTF8String>("CutoutTexture", &R::CutoutTexture);
    p.Ask<R::PointStyleMarkerTypeEnum>("PointStyleMarker", &R::PointStyleMarker);
    p.Ask<double>("PointStyleMarkerSize", &R::PointStyleMarkerSize);
    p.Ask<R::CurveStyleFontTypeEnum>("CurveStyleFont", &R::CurveStyleFont);
    p.Ask<double>("CurveStyleWidth", &R::CurveStyleWidth);
    p.Ask<R::CurveStyleFillTypeEnum>("CurveStyleFillArea", &R::CurveStyleFillArea);
    return p.values;
}

std::string Serialize(DOMNode* node, bool declaration)
{
    // Xerces must be initialised before this call. The serializer and the output belong to the
    // caller under the DOM load/save interface, so both are released below.
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("LS").unicodeForm());
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(impl)->createLSSerializer();
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, declaration);
    DOMLSOutput* output = static_cast<DOMImplementationLS*>(impl)->createLSOutput();
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(XStr("UTF-8").unicodeForm());
    serializer->write(node, output);
    // Copies the bytes by length while the target still exists. They are UTF-8, as set on the
    // output.
    std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    serializer->release();
    return text;
}

}  // namespace qelxml
