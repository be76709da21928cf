/*
 * Shows the two ways of storing ids of faces and edges, by writing both and reading both back. A
 * small plate body is built with a map of ids, and a second map stands alone without a body. One
 * writer puts the plate's ids inline under its element and both maps into a side file, to which
 * the document then points. After the document is saved and loaded again, one reader restores the
 * inline ids and the side file's maps for printing. The writer's steps are ordered: bodies, body
 * count, close, and only then saving the document.
 */
#include "demo/DemoSections.h"

#include "common/CommandLine.h"
#include "common/Text.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <qel_gex_interface/DetachableGEXBrep.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

#include "demo/DemoScene.h"

using namespace xercesc;
using QEL::EditableDataIdToPersistentIdMap;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;

namespace qelxml {

namespace {

// Prints one line per sub-object, with each list in brackets: the lists {7, -2} and {12} under
// F-top give "F-top: (7, -2) (12)". An empty list still shows, as "()". The indent lets the inline
// ids and the side file's bodies share this function.
void PrintMap(const char* indent, const QEL::DataIdToPersistentIdMap& map)
{
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        UTF8String dataId = map.DataId(i);
        std::printf("%s%s:", indent, dataId.Value());
        const PersistentIdSetSet& lists = map.PersistentID(dataId);
        for (std::size_t l = 0; l < lists.Size(); ++l) {
            const PersistentIdSet& list = lists[l];
            std::printf(" (");
            // Empty for the first id and a comma from then on, so no separator leads or trails.
            const char* separator = "";
            for (std::size_t k = 0; k < list.Size(); ++k) {
                const int id = list[k];
                std::printf("%s%d", separator, id);
                separator = ", ";
            }
            std::printf(")");
        }
        std::printf("\n");
    }
}

// Looks at direct children only and skips text nodes such as line breaks between elements. The
// name must match exactly; the first match wins and null means there is none.
DOMElement* FirstChildNamed(DOMNode* parent, const XMLCh* name)
{
    for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(child->getNodeName(), name))
            return static_cast<DOMElement*>(child);
    return nullptr;
}

}  // namespace

// Persistent ids of faces and edges: one body inline in the document, both
// bodies in the ".qelid" side file the document points to.
bool DemoPersistentIds(const DemoContext& context)
{
    std::printf("== Sub-object persistent ids ==\n");
    const std::string documentPath = context.dir + "/persistent_ids.xml";

    // A plate: two faces, a boundary edge on each, the edge between them.
    GEX::BodyBuilder plate;
    // This face carries two data ids, of which only the first gets persistent ids below.
    FACE* top = plate.Face({"F-top", "F-top-alias"});
    FACE* side = plate.Face({"F-side"});
    plate.Edge({"E-rim"}, {top});
    // The one edge shared by two faces. The side file receives its ids from the map, while the
    // inline form depends on the body's topology.
    plate.Edge({"E-seam"}, {top, side});
    plate.Edge({"E-foot"}, {side});
    auto plateBrep =
        std::make_unique<QEL::DetachableGEXBrep>(UTF8String("B-plate"), UTF16String(QEL::UTF8String("Plate")),
                                                 plate.Release(), QEL::IBrep::kProducerGeometryType_Exact);
    // E-foot is left out of this map, so one edge of the body has no persistent ids.
    EditableDataIdToPersistentIdMap plateIds;
    plateIds.SetPersistentID(UTF8String("F-top"), QEL::StandIn::Lists({{7, -2}, {12}}));
    plateIds.SetPersistentID(UTF8String("F-side"), QEL::StandIn::Lists({{3}}));
    plateIds.SetPersistentID(UTF8String("E-rim"), QEL::StandIn::Lists({{21}}));
    plateIds.SetPersistentID(UTF8String("E-seam"), QEL::StandIn::Lists({{22}}));
    plateBrep->AppendPersistentIDsToMap(plateIds);

    EditableDataIdToPersistentIdMap pinIds;
    // 2147483647 is the largest value of a 32-bit signed int.
    pinIds.SetPersistentID(UTF8String("F-shaft"), QEL::StandIn::Lists({{2147483647}}));
    // An empty list ahead of a filled one: it has to keep its place for the second list to remain
    // second.
    pinIds.SetPersistentID(UTF8String("E-tip"), QEL::StandIn::Lists({{}, {-5}}));

    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* root = doc->getDocumentElement();
    DOMElement* plateElement = doc->createElement(XStr("Body").unicodeForm());
    plateElement->setAttribute(XStr("ID").unicodeForm(), XStr("B-plate").unicodeForm());
    root->appendChild(plateElement);

    // The same writer serves both forms, and it is tied to doc, so doc must not be released before
    // the writing is finished.
    QEL::SubObjectPersistentIdWriter writer(doc);
    writer.WriteToXmlDocument(plateBrep.get(), plateBrep->Body(), plateElement, nullptr);
    const UTF16String documentPath16(UTF8String(documentPath.c_str()));
    // Takes the map rather than the body, so it works for pinIds, which has no body. The element
    // that refers to the side file is later looked up under root.
    writer.WriteToExternalFile(plateBrep->PersistentIDsMap(), UTF8String("B-plate"), documentPath16, root);
    writer.WriteToExternalFile(&pinIds, UTF8String("B-pin"), documentPath16, root);
    // Comes after both bodies have been written and before the file is closed.
    writer.WriteBodyCountToExternalFile();
    const bool sideFileWritten = writer.CloseFile();
    // Saved after the side-file calls, so that the reference they add under root reaches the saved
    // document.
    const bool written = QEL::XMLUtils::SaveDocument(doc, documentPath16);
    doc->release();
    if (!written || !sideFileWritten) {
        // One message is printed: if the document failed it is named, even when the side file
        // failed too.
        std::fprintf(stderr, "qelxml: %s: cannot write the %s\n",
                     written ? (context.dir + "/persistent_ids.qelid").c_str() : documentPath.c_str(),
                     written ? "side file" : "document");
        return false;
    }
    std::printf("wrote %s and its side file\n", Printable(documentPath).c_str());

    // Read back as a document from anywhere: the library's safe load.
    const QEL::LoadedDocument parsed = QEL::XMLUtils::LoadDocument(documentPath16);
    // Elements taken from parsed belong to its document, so parsed has to stay in scope while body
    // and info are in use.
    DOMElement* parsedRoot = parsed ? parsed.Document()->getDocumentElement() : nullptr;
    if (!parsedRoot) {
        FileError(documentPath, "cannot read back: " + parsed.Reason());
        return false;
    }

    QEL::SubObjectPersistentIdReader reader;
    DOMElement* body = FirstChildNamed(parsedRoot, XStr("Body").unicodeForm());
    if (body) {
        EditableDataIdToPersistentIdMap inlineIds;
        reader.ReadSubObjectPersistentIdsFromXML(body, inlineIds);
        std::printf("inline under Body %s:\n", Utf8(body->getAttribute(XStr("ID").unicodeForm())).c_str());
        PrintMap("  ", inlineIds);
    }

    DOMElement* info = FirstChildNamed(parsedRoot, XStr("SubObjectPersistentIdInfo").unicodeForm());
    if (!info) {
        std::printf("no SubObjectPersistentIdInfo element\n\n");
        return false;
    }
    // The checked load: only a file inside the document's folder, opened
    // without following a link.
    UTF16String sidePath;
    // This path is resolved for display only; the loader below gets the element and the document's
    // path and resolves them itself.
    if (!QEL::XMLUtils::GetFilePathInsideDocumentFolder(info, documentPath16, sidePath))
        sidePath = UTF16String(UTF8String("(outside the document's folder)"));
    std::map<UTF8String, EditableDataIdToPersistentIdMap*> maps;
    bool loaded = reader.LoadSubObjectPersistentIds(info, documentPath16, maps);
    std::printf("side file %s (Path=\"%s\"): %s, %zu bodies\n", Printable(Narrow(sidePath)).c_str(),
                Printable(Utf8(info->getAttribute(XStr("Path").unicodeForm()))).c_str(),
                loaded ? "loaded" : "not loaded", maps.size());
    // The reader hands over maps made with new. They are deleted here whether or not the load
    // succeeded, so a partly filled result does not leak.
    for (auto& entry : maps) {
        std::printf("  body %s:\n", entry.first.Value());
        PrintMap("    ", *entry.second);
        delete entry.second;
    }
    std::printf("\n");
    return loaded;
}

}  // namespace qelxml
