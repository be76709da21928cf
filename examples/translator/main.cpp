// A translator's first program, built against the installed qel_xml_util.
//
// It writes a scene document holding
//   - two B-rep bodies whose persistent ids go out in the two forms: a plate
//     (one face, four edges on it alone) inline as "Face"/"Edge" elements
//     under its body element, and an open cup (a closed side face with its
//     seam, a bottom face, the rim bordering the side face only) in the
//     ".qelid" side file the "SubObjectPersistentIdInfo" element points to,
//     since the inline form leaves out edges between two faces;
//   - a material style whose serialized asset goes into the ".qelkorvane"
//     material asset file;
//   - a block of binary data in a ".qelkorvaneblob" side file,
// saves it, parses it back, reads everything and compares it with what went
// out.
//
//     qel_example_translator FOLDER
//
// writes FOLDER/cup.xml and its side files (FOLDER is made when missing).
// Exit status: 0 when everything was written and came back as written, 1
// when anything was not (each failed check on standard error), 2 for wrong
// usage.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
// Before Xerces: <windows.h> in full brings msxml's DOMDocument, which
// `using namespace xercesc;` would make ambiguous.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#endif

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/IdSet.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/BodyBuilder.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLBrep.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"
#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

using namespace xercesc;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;

namespace {

// ---------------------------------------------------------------------------
// The scene as the translator's own model holds it.

// Topology as a real kernel reports it: each face by its datax id, each edge
// with the faces it borders, and the persistent ids of faces and edges (one
// list of ids per identity a sub-object had: "7_-2" in the XML is the list
// {7, -2}).
struct KernelEdge {
    std::string dataxId;
    std::vector<std::string> faces;
};
struct KernelBody {
    const char* id;
    std::vector<std::string> faces;
    std::vector<KernelEdge> edges;
    std::vector<std::pair<const char*, std::vector<std::vector<int>>>> persistentIds;
};

// An open cup: the seam of the closed side face lists that face twice, so
// it has two adjacent faces, as the base edge has. The inline form would
// leave out both, so the cup's ids go to the side file.
const KernelBody kCup = {
    "Cup",
    {"Side", "Bottom"},
    {{"Seam", {"Side", "Side"}}, {"Base", {"Side", "Bottom"}}, {"Rim", {"Side"}}},
    {{"Side", {{7, -2}, {12}}}, {"Bottom", {{3}}}, {"Seam", {{21}}}, {"Base", {{22}}}, {"Rim", {{23, 5}}}},
};
// A square plate: one face, four edges bordering it alone. The inline form
// holds all of its ids, so they go under its body element.
const KernelBody kPlate = {
    "Plate",
    {"Top"},
    {{"North", {"Top"}}, {"East", {"Top"}}, {"South", {"Top"}}, {"West", {"Top"}}},
    {{"Top", {{31}}}, {"North", {{32}}}, {"East", {{33, 1}}}, {"South", {{34}}}, {"West", {{35}}}},
};

const char* const kMaterialId = "M1";
const char* const kAssetText = "asset-schema 2";
const std::vector<unsigned char> kAssetBytes = {0xC4, 0x7E, 0x00, 0x01, 0xFF};
const std::vector<unsigned char> kBlobBytes = {'q', 'e', 'l', 0x00, 0x80, 0x7F, 0x0A, 0x0D};

// A kernel body from its topology, through the builder's range forms.
BODY* BuildBody(const KernelBody& model)
{
    GEX::BodyBuilder builder;
    std::map<std::string, FACE*> faces;
    for (const std::string& id : model.faces)
        faces[id] = builder.Face(std::vector<std::string>{id});
    for (const KernelEdge& e : model.edges) {
        std::vector<FACE*> adjacent;
        for (const std::string& face : e.faces)
            adjacent.push_back(faces.at(face));
        builder.Edge(std::vector<std::string>{e.dataxId}, adjacent);
    }
    return builder.Release();
}

// The framework's lists are filled one element at a time (Add) and the map
// one data id at a time (SetPersistentID).
QEL::PersistentIdSetSet Lists(const std::vector<std::vector<int>>& lists)
{
    QEL::PersistentIdSetSet all;
    for (const std::vector<int>& ids : lists) {
        QEL::PersistentIdSet list;
        for (int id : ids)
            list.Add(id);
        all.Add(list);
    }
    return all;
}

QEL::EditableDataIdToPersistentIdMap PersistentIds(const KernelBody& model)
{
    QEL::EditableDataIdToPersistentIdMap ids;
    for (const auto& entry : model.persistentIds)
        ids.SetPersistentID(UTF8String(entry.first), Lists(entry.second));
    return ids;
}

// ---------------------------------------------------------------------------
// Small DOM helpers. Pass XStr(...).unicodeForm() straight into the call that
// uses it: the text lives only as long as the XStr.

DOMElement* AddElement(DOMDocument* doc, DOMElement* parent, const char* name)
{
    DOMElement* element = doc->createElement(XStr(name).unicodeForm());
    parent->appendChild(element);
    return element;
}

DOMElement* FirstElement(DOMDocument* doc, const char* name)
{
    DOMNodeList* found = doc->getElementsByTagName(XStr(name).unicodeForm());
    return found && found->getLength() > 0 ? static_cast<DOMElement*>(found->item(0)) : nullptr;
}

UTF8String Attr8(DOMElement* element, const char* name)
{
    UTF8String value;
    QEL::XMLUtils::GetNodeAttribute(element, XStr(name).unicodeForm(), value);
    return value;
}

// The "Body" element whose "ID" is `id`, or null.
DOMElement* BodyElement(DOMDocument* doc, const char* id)
{
    DOMNodeList* bodies = doc->getElementsByTagName(XStr("Body").unicodeForm());
    for (XMLSize_t i = 0; bodies && i < bodies->getLength(); ++i) {
        DOMElement* body = static_cast<DOMElement*>(bodies->item(i));
        if (Attr8(body, "ID") == UTF8String(id))
            return body;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Checks of what was written and what came back.

int g_failures = 0;

void Expect(bool holds, const std::string& what)
{
    if (!holds) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

// "7_-2 12" for the lists {7, -2} and {12}.
std::string ListsText(const QEL::PersistentIdSetSet& lists)
{
    std::string text;
    for (std::size_t l = 0; l < lists.Size(); ++l) {
        const QEL::PersistentIdSet& list = lists[l];
        if (!text.empty())
            text += ' ';
        std::string one;
        for (std::size_t i = 0; i < list.Size(); ++i)
            one += (one.empty() ? "" : "_") + std::to_string(list[i]);
        text += one;
    }
    return text;
}

std::map<std::string, std::string> Entries(const QEL::DataIdToPersistentIdMap& map)
{
    std::map<std::string, std::string> entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        const UTF8String dataId = map.DataId(i);
        entries[std::string(dataId.Value(), dataId.Bytes())] = ListsText(map.PersistentID(dataId));
    }
    return entries;
}

void ExpectEntries(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& expected,
                   const std::string& where)
{
    for (const auto& e : expected) {
        auto found = got.find(e.first);
        Expect(found != got.end() && found->second == e.second,
               where + ": " + e.first + " should be [" + e.second + "], is " +
                   (found == got.end() ? std::string("missing") : "[" + found->second + "]"));
    }
    for (const auto& g : got)
        Expect(expected.count(g.first) != 0, where + ": unexpected " + g.first + " [" + g.second + "]");
}

// ---------------------------------------------------------------------------
// Writing.

// Makes the document and every side file; false when something could not be
// written.
bool WriteScene(const UTF16String& documentPath)
{
    const int before = g_failures;
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* root = doc->getDocumentElement();

    // The B-reps: the framework's view of the kernel bodies, which they own.
    QEL::XMLBrep cup(UTF8String(kCup.id), UTF16String(UTF8String("Cup")), BuildBody(kCup),
                     QEL::IBrep::kProducerGeometryType_Exact);
    cup.AppendPersistentIDsToMap(PersistentIds(kCup));
    QEL::XMLBrep plate(UTF8String(kPlate.id), UTF16String(UTF8String("Plate")), BuildBody(kPlate),
                       QEL::IBrep::kProducerGeometryType_Exact);
    plate.AppendPersistentIDsToMap(PersistentIds(kPlate));
    DOMElement* body = AddElement(doc, root, "Body");
    body->setAttribute(XStr("ID").unicodeForm(), XStr(cup.Id().Value()).unicodeForm());
    body->setAttribute(XStr("Tolerance").unicodeForm(), XStr(1.0 / 3.0).unicodeForm());
    // Flags are integers: XStr(true) writes "True", which the bool reader
    // takes for false.
    body->setAttribute(XStr("Closed").unicodeForm(), XStr(std::int32_t{0}).unicodeForm());
    DOMElement* plateBody = AddElement(doc, root, "Body");
    plateBody->setAttribute(XStr("ID").unicodeForm(), XStr(plate.Id().Value()).unicodeForm());

    // Persistent ids, one form per body. Inline: faces, and edges with
    // exactly one adjacent face. Side file: every entry of the map.
    QEL::SubObjectPersistentIdWriter writer(doc);
    writer.WriteToXmlDocument(&plate, plate.Body(), plateBody, nullptr);
    writer.WriteToExternalFile(cup.PersistentIDsMap(), cup.Id(), documentPath, root);  // cup.qelid
    writer.WriteBodyCountToExternalFile();
    Expect(writer.CloseFile(), "the .qelid side file is written whole");  // else the previous one stays

    // A material style with its asset, the asset into cup.qelkorvane.
    QEL::XMLKorvaneStyle materialStyle(UTF8String(kMaterialId), UTF16String(UTF8String("Glazed clay")));
    materialStyle.SetKorvaneLibraryId(UTF16String(UTF8String("lib-ceramics")));
    auto* asset = new QEL::KorvaneSerializedAsset;
    asset->text = UTF8String(kAssetText);
    asset->size = kAssetBytes.size();
    asset->data = new unsigned char[kAssetBytes.size()];
    std::memcpy(asset->data, kAssetBytes.data(), kAssetBytes.size());
    materialStyle.SetSerializedAsset(asset);  // the style owns it now
    DOMElement* style = AddElement(doc, root, "MaterialStyle");
    style->setAttribute(XStr("ID").unicodeForm(), XStr(kMaterialId).unicodeForm());
    style->setAttribute(XStr("LibraryId").unicodeForm(), XStr("lib-ceramics").unicodeForm());

    const std::vector<QEL::IRenderStyle*> styles = {&materialStyle};
    const UTF16String assetFile = QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(documentPath);
    QEL::KorvaneBlobExternalFileWriter assetWriter(assetFile);
    for (QEL::IRenderStyle* s : styles)
        Expect(assetWriter.WriteKorvaneInfo(s), "the material style's asset record is taken");
    Expect(assetWriter.CloseQELKorvaneFile(), "the material asset file is written whole");

    // Binary data beside the document; the document records its name and size.
    const std::vector<unsigned char>& bytes = kBlobBytes;
    QEL::KorvaneBinaryDataExternalFileWriter blob(documentPath, UTF8String("VORMAssetReferencesBlob"));
    Expect(blob.Write(bytes.data(), bytes.size()), "the binary data is written whole");  // cup.qelkorvaneblob
    DOMElement* data = AddElement(doc, root, "AssetReferences");
    data->setAttribute(XStr("File").unicodeForm(), blob.KorvaneBlobFileName().Value());
    data->setAttribute(XStr("Size").unicodeForm(), XStr(std::uint64_t{bytes.size()}).unicodeForm());

    // Saved whole or not at all: a full disk, a folder at its name or a link
    // planted there leave any previous document as it was.
    Expect(QEL::XMLUtils::SaveDocument(doc, documentPath), "the document is saved");
    doc->release();
    return g_failures == before;
}

// ---------------------------------------------------------------------------
// Reading back.

void ReadAndCheckScene(const UTF16String& documentPath)
{
    // The document may have been swapped or grown by anyone who can write
    // in its folder: the library's load reads it once, refuses an internal
    // subset (entities), other encodings and shapes far costlier than their
    // size, and parses the very bytes it counted. The document lives as
    // long as `loaded`.
    const QEL::LoadedDocument loaded = QEL::XMLUtils::LoadDocument(documentPath);
    DOMDocument* doc = loaded.Document();
    Expect(doc && doc->getDocumentElement(), "the document parses: " + loaded.Reason());
    if (!doc || !doc->getDocumentElement())
        return;

    // The body elements and the cup's plain attributes.
    DOMElement* body = BodyElement(doc, kCup.id);
    DOMElement* plateBody = BodyElement(doc, kPlate.id);
    Expect(body && plateBody, "a Body element for the cup and one for the plate");
    if (!body || !plateBody)
        return;
    double tolerance = 0.0;
    Expect(QEL::XMLStrUtil::XMLStrToDouble(body->getAttribute(XStr("Tolerance").unicodeForm()), tolerance) &&
               tolerance == 0.3333333333333,
           "Tolerance reads back with 13 significant digits");
    bool closed = true;
    Expect(QEL::XMLUtils::GetNodeAttribute(body, XStr("Closed").unicodeForm(), closed) && !closed,
           "Closed reads back as the integer flag 0");

    // Inline ids: all of the plate's under its element, none under the cup's.
    QEL::SubObjectPersistentIdReader reader;
    QEL::EditableDataIdToPersistentIdMap plateIds;
    reader.ReadSubObjectPersistentIdsFromXML(plateBody, plateIds);
    ExpectEntries(Entries(plateIds), Entries(PersistentIds(kPlate)), "inline ids of the plate");
    QEL::EditableDataIdToPersistentIdMap cupInline;
    reader.ReadSubObjectPersistentIdsFromXML(body, cupInline);
    ExpectEntries(Entries(cupInline), {}, "inline ids of the cup");

    // Side-file ids: every entry, found through the info element's "Path".
    DOMElement* info = FirstElement(doc, "SubObjectPersistentIdInfo");
    Expect(info != nullptr, "a SubObjectPersistentIdInfo element");
    if (info) {
        // GetFilePath would resolve any "Path" ("../../x", a link leading
        // out); a document from elsewhere is read through the checked load,
        // which confines the "Path" to the document's folder and opens what
        // it found there without following a link.
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;  // the maps are ours
        QEL::SideFileReadResult found;  // whether the file was whole, and where a damage began
        Expect(reader.LoadSubObjectPersistentIds(info, documentPath, maps, found),
               "the side file loads from inside the document's folder");
        Expect(found.whole && found.recordsRead == 1, "the side file is whole: " + found.damageReason);
        auto cup = maps.find(UTF8String(kCup.id));
        Expect(cup != maps.end() && maps.size() == 1, "the side file holds the cup alone");
        if (cup != maps.end())
            ExpectEntries(Entries(*cup->second), Entries(PersistentIds(kCup)), "side-file ids of the cup");
        for (auto& m : maps)
            delete m.second;
    }

    // The material style from its element, its asset from cup.qelkorvane.
    DOMElement* styleElement = FirstElement(doc, "MaterialStyle");
    Expect(styleElement != nullptr, "a MaterialStyle element");
    if (styleElement) {
        QEL::XMLKorvaneStyle materialStyle(Attr8(styleElement, "ID"), UTF16String(UTF8String("Glazed clay")));
        materialStyle.SetKorvaneLibraryId(UTF16String(Attr8(styleElement, "LibraryId")));
        const UTF16String assetFile = QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(documentPath);
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;  // ours until handed on
        Expect(QEL::KorvaneBlobExternalFileReader(assetFile).LoadKorvaneFromExternalFile(assets),
               "the material asset file loads");
        auto found = assets.find(materialStyle.Id());
        if (found != assets.end()) {
            materialStyle.SetSerializedAsset(found->second);  // the style owns it now
            assets.erase(found);
        }
        for (auto& a : assets)
            delete a.second;
        const QEL::KorvaneSerializedAsset* asset = materialStyle.SerializedAsset();
        Expect(asset != nullptr, "the style has its asset");
        if (asset) {
            Expect(asset->text == UTF8String(kAssetText), "asset text");
            Expect(asset->size == kAssetBytes.size() &&
                       std::vector<unsigned char>(asset->data, asset->data + asset->size) == kAssetBytes,
                   "asset bytes");
        }
        UTF16String libraryId;
        Expect(materialStyle.KorvaneLibraryId(libraryId) == QEL::kIsValueSpecified_Yes &&
                   UTF8String(libraryId) == UTF8String("lib-ceramics"),
               "library id");
    }

    // The binary data, by the name and size the document recorded.
    DOMElement* data = FirstElement(doc, "AssetReferences");
    Expect(data != nullptr, "an AssetReferences element");
    if (data) {
        const UTF16String blobFile{Attr8(data, "File")};
        const std::uint64_t size = std::strtoull(Attr8(data, "Size").Value(), nullptr, 10);
        Expect(size == kBlobBytes.size(), "recorded blob size");
        if (size == kBlobBytes.size()) {  // never allocate what a document merely claims
            std::vector<unsigned char> buffer(size, 0xEE);
            const std::uint64_t filled =
                QEL::KorvaneBinaryDataExternalFileReader(documentPath, blobFile).Read(buffer.data(), size);
            Expect(filled == size && buffer == kBlobBytes, "blob bytes");
        }
    }
}

// The folder argument. Windows gives a program its command line in UTF-16;
// argv holds it in the ANSI code page, which cannot spell every name
// ("Bürgeramt/テスト" comes out with '?'), so there the folder is taken from
// the UTF-16 command line.
std::filesystem::path FolderArgument([[maybe_unused]] char** argv)
{
#if defined(_WIN32)
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    const std::filesystem::path folder = count == 2 ? std::filesystem::path(arguments[1]) : std::filesystem::path();
    LocalFree(arguments);
    return folder;
#else
    return argv[1];
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path argument = argc == 2 ? FolderArgument(argv) : std::filesystem::path();
    if (argument.empty()) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Side files are named after the document and land in its folder: give
    // the library absolute paths (on Windows, with a drive, which absolute()
    // gives "\scenes" and "/scenes": Xerces' parser takes "/scenes" as
    // relative).
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(argument, error);
    if (!error)
        std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argument.u8string().c_str(), error.message().c_str());
        return 1;
    }
    const UTF16String documentPath{UTF8String((folder / "cup.xml").u8string().c_str())};

    // The host initialises Xerces before the first call into the library and
    // terminates it after the last.
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException&) {
        std::fprintf(stderr, "Xerces-C++ failed to initialise\n");
        return 1;
    }
    if (WriteScene(documentPath))
        ReadAndCheckScene(documentPath);
    XMLPlatformUtils::Terminate();

    if (g_failures != 0) {
        std::fprintf(stderr, "%d check(s) failed for %s\n", g_failures, UTF8String(documentPath).Value());
        return 1;
    }
    std::printf("translator: %s and its side files came back as written\n", UTF8String(documentPath).Value());
    return 0;
}
