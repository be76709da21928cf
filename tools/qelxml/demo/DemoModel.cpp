/*
 * Builds style and B-rep objects from the sample scene's XML and prints them as a consumer would
 * see them, through their interfaces. Each section walks the scene's children of one element name,
 * creates an object, prints its identity and then the values of its kind, and moves it into a
 * common list of owners. Getters that return false are shown as not specified. The B-rep section
 * also writes the persistent ids into a new document to show their inline form. The parsed
 * document has to outlive the objects, so the list is emptied before the function ends.
 */
#include "demo/DemoSections.h"

#include "common/Text.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/Color.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/ExtensionDataContent.h>
#include <qel_api/IBrep.h>
#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/IRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/model/XMLBrep.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/model/XMLStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

#include "demo/DemoScene.h"
#include "demo/SampleScene.h"

using namespace xercesc;
using QEL::Color;
using QEL::IsValueSpecifiedEnum;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;

namespace qelxml {

namespace {

// What the framework sees of an object's identity through IObject.
void PrintIdentity(QEL::IObject& object)
{
    // Filled by the getters below. The condition of ?: is evaluated before the chosen operand, so
    // the getter has run by the time Text reads the value.
    UTF8String text;
    std::printf("  Id %s, Label \"%s\"\n", object.Id().Value(), Narrow(object.Label()).c_str());
    std::printf("  VersionPersistentId %s\n", object.VersionPersistentId(text) ? Text(text).c_str() : "not specified");
    // Emptied so that the id from the call above cannot pass for a change key.
    text = UTF8String("");
    std::printf("  ChangeKey           %s\n",
                object.ChangeKey(QEL::SnapshotVersionEnum(), text) ? Text(text).c_str() : "not specified");
    QEL::ExtensionDataContent content;
    if (object.ExtensionDataByTypeId(UTF8String("demo.finish"), content))
        std::printf("  Extension data      demo.finish = \"%s\"\n", QEL::StandIn::ContentOf(content).Value());
}

// Prints the specified values one per line and gathers the names of the others into a wrapped list
// at the end.
void PrintRenderValues(const QEL::IRenderStyle& style)
{
    // Holds bare pointers to names taken from the temporary vector of the loop below, so the names
    // themselves must live longer than that vector.
    std::vector<const char*> unspecified;
    for (const RenderValue& value : RenderValues(style)) {
        if (value.specified)
            std::printf("  %-20s %s\n", value.name, value.text.c_str());
        else
            unspecified.push_back(value.name);
    }
    std::string line = "  not specified:";
    for (const char* name : unspecified) {
        // The test leaves out the separating blank: a line of 80 characters takes a name of 16 (96
        // in total), while a name of 17 starts a new, indented line.
        if (line.size() + std::string(name).size() > 96) {
            std::printf("%s\n", line.c_str());
            line = "                ";
        }
        line += std::string(" ") + name;
    }
    std::printf("%s\n", line.c_str());
}

// Prints the asset ids, the fitted colour and the asset with its bytes. One id variable serves
// three getters, which works because its text is read only after a getter has returned true.
void PrintMaterial(QEL::IKorvaneRenderStyle& style)
{
    UTF16String id;
    std::printf("  KorvaneLibraryId         %s\n", style.KorvaneLibraryId(id) ? Narrow(id).c_str() : "not specified");
    std::printf("  AssetDefinitionId        %s\n", style.AssetDefinitionId(id) ? Narrow(id).c_str() : "not specified");
    std::printf("  AssetInstanceVersionGUID %s\n",
                style.AssetInstanceVersionGUID(id) ? Narrow(id).c_str() : "not specified");
    Color color;
    std::printf("  BestFitDiffuseColor      %s\n",
                style.BestFitDiffuseColor(color) ? Text(color).c_str() : "not specified");
    const QEL::KorvaneSerializedAsset* asset = style.SerializedAsset();
    if (!asset) {
        std::printf("  SerializedAsset          none\n");
        return;
    }
    std::printf("  SerializedAsset          \"%s\", %llu bytes:", asset->text.Value(),
                static_cast<unsigned long long>(asset->size));
    // Prints the whole asset on one line, so the output grows by three characters per byte; this
    // suits small sample assets.
    for (std::uint64_t i = 0; i < asset->size; ++i)
        std::printf(" %02X", asset->data[i]);
    std::printf("\n");
}

// Prints one line per sub-object, with each id list in brackets: the lists {7, -2} and {12} become
// " (7 -2) (12)", and an empty list becomes " ()". A null map is reported as none, whereas a map
// without sub-objects prints nothing.
void PrintIds(const QEL::DataIdToPersistentIdMap* ids)
{
    if (!ids) {
        std::printf("  PersistentIDsMap         none\n");
        return;
    }
    for (std::size_t i = 0; i < ids->SubObjectCount(); ++i) {
        UTF8String dataId = ids->DataId(i);
        std::string lists;
        // The set is held by reference, so the map must stay unchanged while its lists are walked.
        const QEL::PersistentIdSetSet& all = ids->PersistentID(dataId);
        for (std::size_t l = 0; l < all.Size(); ++l) {
            const QEL::PersistentIdSet& list = all[l];
            lists += " (";
            for (std::size_t k = 0; k < list.Size(); ++k)
                lists += (k ? " " : "") + std::to_string(list[k]);
            lists += ")";
        }
        std::printf("  PersistentIDsMap         %s:%s\n", dataId.Value(), lists.c_str());
    }
}

void PrintBrep(QEL::IBrep& brep)
{
    // Indexed by the numeric value of the B-rep type, so the order of the names has to follow the
    // enum.
    static const char* const kBrepTypes[] = {"Unknown", "Solid", "Sheet", "Wire", "Mixed"};
    const int type = static_cast<int>(brep.BrepType_ex());
    // The range test keeps a value outside the table from indexing past it; such a value prints as
    // "?".
    std::printf("  BrepType_ex              %s\n", type >= 0 && type < 5 ? kBrepTypes[type] : "?");
    std::printf("  BodyDI                   %s\n", brep.BodyDI() ? "kernel body present" : "none");
    // The unit, transform and id getters are each called through the base interface that brep
    // converts to, not through the B-rep class.
    const QEL::IUnit& units = brep;
    QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
    std::printf("  LengthUnit               %s\n",
                units.LengthUnit(unit) ? XStr::UnitTypetoStr(unit) : "not specified");
    const QEL::ITransformable& transformable = brep;
    std::printf("  Transform                %s\n", transformable.Transform() ? "set" : "none");
    const QEL::ISubObjectPersistentIds& persistentIds = brep;
    PrintIds(persistentIds.PersistentIDsMap());
}

// The B-rep written back by the persistent-id writer, which reaches its map
// through the framework B-rep part.
void WriteBack(QEL::XMLBrep& brep)
{
    // The output document is separate from the sample scene, so writing ids into it leaves the
    // scene as it was parsed.
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* out = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* body = out->createElement(XStr("Body").unicodeForm());
    out->getDocumentElement()->appendChild(body);
    // The temporary UTF16String lives until the end of this statement, long enough for the DOM to
    // copy the attribute value.
    body->setAttribute(XStr("ID").unicodeForm(), UTF16String(brep.Id()).Value());
    QEL::SubObjectPersistentIdWriter writer(out);
    writer.WriteToXmlDocument(&brep, brep.Body(), body, nullptr);
    std::printf("%s\n", Serialize(out, false).c_str());
    // The document was created here and belongs to this function; releasing it also frees body, so
    // it follows the serialisation.
    out->release();
}

}  // namespace

// Model objects: a translator's XML reader builds a render style, a material
// style and a B-rep from a scene, and the framework reads them back through
// its interfaces only.
void DemoModelObjects(const DemoContext&)
{
    const QEL::DocumentLoader::Result sample = ParseSampleScene();
    // A borrowed pointer: sample keeps ownership of the document until the function returns.
    DOMDocument* doc = sample.document.get();
    if (!doc || !doc->getDocumentElement()) {
        std::printf("== Model objects ==\nthe scene does not parse\n");
        return;
    }
    DOMElement* scene = doc->getDocumentElement();

    // Declared after sample, so even if the function is left early the objects are destroyed
    // before the document.
    std::vector<std::unique_ptr<QEL::IObject>> objects;
    std::printf("== Model objects: render style, through IRenderStyle ==\n");
    for (DOMElement* e : Children(scene, "RenderStyle")) {
        std::unique_ptr<QEL::XMLStyle> style = ReadRenderStyle(e);
        PrintIdentity(*style);
        PrintRenderValues(*style);
        // The move leaves style null, so this must stay the last use of it in the loop.
        objects.push_back(std::move(style));
    }

    std::printf("\n== Model objects: material style, through IKorvaneRenderStyle ==\n");
    for (DOMElement* e : Children(scene, "MaterialStyle")) {
        std::unique_ptr<QEL::XMLKorvaneStyle> style = ReadMaterialStyle(e);
        PrintIdentity(*style);
        PrintMaterial(*style);
        PrintRenderValues(*style);

        // A copy holds a duplicate of the asset: each style releases its own.
        QEL::XMLKorvaneStyle copy(*style);
        const QEL::KorvaneSerializedAsset* duplicate = copy.SerializedAsset();
        // A null pointer or the original's own pointer does not count as a duplicate; a style
        // without an asset therefore reports "no asset of its own" and 0 bytes.
        const bool own = duplicate && duplicate != style->SerializedAsset();
        std::printf("  a copy of the style holds %s (%llu bytes)\n",
                    own ? "a duplicate of the asset" : "no asset of its own",
                    static_cast<unsigned long long>(duplicate ? duplicate->size : 0));
        objects.push_back(std::move(style));
    }

    std::printf("\n== Model objects: B-rep, through IBrep ==\n");
    for (DOMElement* e : Children(scene, "Body")) {
        std::unique_ptr<QEL::XMLBrep> brep = ReadBody(e);
        PrintIdentity(*brep);
        PrintBrep(*brep);
        std::printf("  B-rep part received VersionPersistentId \"%s\"\n",
                    QEL::StandIn::ReceivedVersionPersistentId(*brep).Value());
        std::printf("\n== Model objects: the B-rep's persistent ids written back ==\n"
                    "(an edge between two faces gets no element of its own)\n");
        WriteBack(*brep);
        objects.push_back(std::move(brep));
    }

    // Each object goes through its IObject pointer, and goes whole: asset,
    // kernel body, maps and extension data with it. The change keys were
    // borrowed from the document, which therefore is released after them.
    objects.clear();
    std::printf("\n");
}

}  // namespace qelxml
