/*
 * Runs a full round trip: the sample scene becomes objects, these are written as a new document
 * with side files, and everything is read back into a second set of objects and compared. Objects
 * of both sets are paired by position, so the order of elements in the document matters. Writing
 * finishes completely, with failed files collected and reported together, before reading begins.
 * Differences found while reading do not stop the run; they are gathered in a report whose final
 * state becomes the return value.
 */
#include "demo/DemoRun.h"

#include "common/CommandLine.h"
#include "common/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gex_kernel/EntityIterator.h>
#include <gex_kernel/Queries.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/IdSet.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/StringUtil.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

#include "demo/DemoScene.h"
#include "demo/SampleScene.h"

using namespace xercesc;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;

namespace qelxml {

namespace {

// Contains zero bytes and line-break bytes, so it survives only if it is handled by length and in
// binary mode.
const unsigned char kBlob[] = {0x51, 0x45, 0x4C, 0x00, 0xFF, 0x10, 0x20, 0x30,
                               0x0D, 0x0A, 0x1A, 0x0A, 0x80, 0x7F, 0x00, 0x01};
// Given to the blob writer and also recorded as the Type attribute in the document.
const char kBlobType[] = "VORMAssetReferencesBlob";

// Owns the objects read from one document. Since their change keys are borrowed from that
// document, a Scene must be destroyed before it.
struct Scene {
    std::vector<std::unique_ptr<QEL::XMLStyle>> renderStyles;
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> materialStyles;
    std::vector<std::unique_ptr<QEL::XMLBrep>> bodies;
};

// Serves both the sample scene and the document read back, so the two sides are built by the same
// readers. Each vector keeps document order, which the comparison relies on for pairing.
Scene ReadScene(DOMElement* root)
{
    Scene scene;
    for (DOMElement* e : Children(root, "RenderStyle"))
        scene.renderStyles.push_back(ReadRenderStyle(e));
    for (DOMElement* e : Children(root, "MaterialStyle"))
        scene.materialStyles.push_back(ReadMaterialStyle(e));
    for (DOMElement* e : Children(root, "Body"))
        scene.bodies.push_back(ReadBody(e));
    return scene;
}

// Reduces a path to its last part for the report.
std::string FileName(const UTF16String& path)
{
    return Narrow(QEL::StringUtil::ExtractFileName(path));
}

void SetAttr(DOMElement* e, const char* name, const UTF16String& value)
{
    e->setAttribute(XStr(name).unicodeForm(), value.Value());
}

// Widens the text first; the temporary lives until the forwarded call has returned.
void SetAttr(DOMElement* e, const char* name, const UTF8String& value)
{
    SetAttr(e, name, UTF16String(value));
}

// Joins the components as r,g,b,a without blanks. The order is part of the format and must agree
// with the code that parses these attributes.
std::basic_string<XMLCh> ColorText(const QEL::Color& c)
{
    std::basic_string<XMLCh> text;
    const QEL::StandIn::Rgba rgba = QEL::StandIn::ComponentsOf(c);
    const double parts[] = {rgba.r, rgba.g, rgba.b, rgba.a};
    for (double part : parts) {
        if (!text.empty())
            text += XMLCh(',');
        // The text is copied here, before the temporary XStr and its buffer are gone.
        text += XStr(part).unicodeForm();
    }
    return text;
}

// The identity and the render values the demo's XML reader understands.
DOMElement* StyleElement(DOMDocument* doc, const char* name, QEL::IRenderStyle& style)
{
    // Optional values become attributes only when their getter returns true. A missing attribute
    // thus means "not specified", and the comparison after reading checks that state as well as
    // the text.
    DOMElement* e = doc->createElement(XStr(name).unicodeForm());
    SetAttr(e, "ID", style.Id());
    SetAttr(e, "Label", style.Label());
    // Shared by several getters and written out only after one has returned true, so a value left
    // from an earlier getter does not reach the wrong attribute.
    UTF8String text;
    if (style.ChangeKey(QEL::SnapshotVersionEnum(), text))
        SetAttr(e, "ChangeKey", text);
    if (style.VersionPersistentId(text))
        SetAttr(e, "VersionPersistentId", text);
    QEL::Color color;
    if (style.DiffuseColor(color))
        e->setAttribute(XStr("DiffuseColor").unicodeForm(), ColorText(color).c_str());
    if (style.AmbientColor(color))
        e->setAttribute(XStr("AmbientColor").unicodeForm(), ColorText(color).c_str());
    if (style.EmissionColor(color))
        e->setAttribute(XStr("EmissionColor").unicodeForm(), ColorText(color).c_str());
    if (style.SpecularColor(color))
        e->setAttribute(XStr("SpecularColor").unicodeForm(), ColorText(color).c_str());
    double value = 0.0;
    if (style.DiffuseFactor(value))
        e->setAttribute(XStr("DiffuseFactor").unicodeForm(), XStr(value).unicodeForm());
    if (style.Shininess(value))
        e->setAttribute(XStr("Shininess").unicodeForm(), XStr(value).unicodeForm());
    if (style.Transparency(value))
        e->setAttribute(XStr("Transparency").unicodeForm(), XStr(value).unicodeForm());
    if (style.DiffuseTexture(text))
        SetAttr(e, "DiffuseTexture", text);
    if (style.BumpMap(text))
        SetAttr(e, "BumpMap", text);
    // Appended in call order, which keeps the styles in the sequence the comparison expects.
    doc->getDocumentElement()->appendChild(e);
    return e;
}

// Adds the three asset ids to an element StyleElement has already filled; the asset itself goes to
// the side file. Note that the attribute is called LibraryId, without the prefix the getter has.
void MaterialAttributes(DOMElement* e, QEL::IKorvaneRenderStyle& style)
{
    UTF16String text;
    if (style.KorvaneLibraryId(text))
        SetAttr(e, "LibraryId", text);
    if (style.AssetDefinitionId(text))
        SetAttr(e, "AssetDefinitionId", text);
    if (style.AssetInstanceVersionGUID(text))
        SetAttr(e, "AssetInstanceVersionGUID", text);
}

// Returns the first id attached to a face or edge, or an empty string if there is none. The id is
// copied into a std::string because the records end with this function.
std::string FirstDataxId(ENTITY* entity)
{
    GEX::gex_array<DXID_DATA> records;
    trq_get_datax_id(entity, records);
    return records.begin() == records.end() ? std::string() : std::string(records.begin()->dx_id());
}

// The body's identity and its kernel topology; the persistent ids follow in
// one of the library's two forms.
DOMElement* BodyElement(DOMDocument* doc, QEL::XMLBrep& brep)
{
    DOMElement* e = doc->createElement(XStr("Body").unicodeForm());
    SetAttr(e, "ID", brep.Id());
    SetAttr(e, "Label", brep.Label());
    UTF8String text;
    if (brep.VersionPersistentId(text))
        SetAttr(e, "VersionPersistentId", text);
    // Stays at this value if the body has no unit, and then no attribute is written.
    QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
    if (brep.LengthUnit(unit))
        e->setAttribute(XStr("LengthUnit").unicodeForm(), XStr(unit).unicodeForm());
    // The walks end on the iterators' own comparison: an empty edge slot
    // converts to null, as the end does.
    for (GEX::entity_iterator<BODY, FACE> face(brep.Body()); !(face == GEX::entity_iterator<BODY, FACE>()); ++face) {
        DOMElement* k = doc->createElement(XStr("KernelFace").unicodeForm());
        // The iterator converts to the entity it stands on, which is how it can be passed as a
        // pointer.
        SetAttr(k, "DataxId", UTF8String(FirstDataxId(face).c_str()));
        e->appendChild(k);
    }
    for (GEX::entity_iterator<BODY, EDGE> edge(brep.Body()); !(edge == GEX::entity_iterator<BODY, EDGE>()); ++edge) {
        // An empty slot is skipped without ending the walk, so the edges after it are still
        // written.
        if (!static_cast<EDGE*>(edge))
            continue;
        GEX::gex_array<FACE*> faces;
        TRQ_QUERY::get_faces(edge, faces);
        std::string names;
        // For an edge between two faces this gives a list such as "F-top,F-side".
        for (FACE* const* f = faces.begin(); f != faces.end(); ++f)
            names += (names.empty() ? "" : ",") + FirstDataxId(*f);
        DOMElement* k = doc->createElement(XStr("KernelEdge").unicodeForm());
        SetAttr(k, "DataxId", UTF8String(FirstDataxId(edge).c_str()));
        SetAttr(k, "Faces", UTF8String(names.c_str()));
        e->appendChild(k);
    }
    doc->getDocumentElement()->appendChild(e);
    return e;
}

// What the inline form keeps of a body's map: the data ids of its faces, and
// those of its edges that have exactly one adjacent face.
std::set<std::string> InlineDataIds(const BODY* body)
{
    // Predicts from the body alone what the inline form can hold, so the comparison can tell an id
    // left out by design from a lost one. A set, so an id met twice counts once.
    std::set<std::string> ids;
    for (GEX::entity_iterator<BODY, FACE> face(body); !(face == GEX::entity_iterator<BODY, FACE>()); ++face) {
        GEX::gex_array<DXID_DATA> records;
        trq_get_datax_id(face, records);
        // For a face all attached ids count, whereas an edge below contributes only its first.
        for (const DXID_DATA* r = records.begin(); r != records.end(); ++r)
            ids.insert(r->dx_id());
    }
    for (GEX::entity_iterator<BODY, EDGE> edge(body); !(edge == GEX::entity_iterator<BODY, EDGE>()); ++edge) {
        if (!static_cast<EDGE*>(edge))
            continue;
        GEX::gex_array<FACE*> faces;
        TRQ_QUERY::get_faces(edge, faces);
        // The pointer difference is the number of adjacent faces: an edge with one face passes,
        // and an edge with none or with two is left out.
        if (faces.end() - faces.begin() == 1)
            ids.insert(FirstDataxId(edge));
    }
    return ids;
}

// Prints the report lines and remembers whether a comparison has failed. The flag starts true and
// can only turn false, so one difference decides the result however many checks succeed after it.
class Report {
public:
    // The first column is padded to 26 characters; an empty first text therefore gives a
    // continuation line aligned with the details above.
    void Line(const std::string& what, const std::string& detail)
    {
        std::printf("  %-26s %s\n", Printable(what).c_str(), Printable(detail).c_str());
    }
    // The caller collects the differences and also supplies the sentence for success, which is
    // printed only if the list is empty.
    void Check(const std::string& what, const std::vector<std::string>& differences, const std::string& same)
    {
        if (differences.empty()) {
            Line(what, same);
            return;
        }
        m_sound = false;
        std::string text = "DIFFERS:";
        for (const std::string& d : differences)
            text += " " + d + ";";
        // Drops the last semicolon: "id" and "label" give "DIFFERS: id; label". The list is not
        // empty here, so there is one to drop.
        text.pop_back();
        Line(what, text);
    }
    bool Sound() const { return m_sound; }

private:
    bool m_sound = true;
};

// Adds one short word per part that differs and leaves the list alone if the identities agree.
void CompareIdentity(QEL::IObject& out, QEL::IObject& back, std::vector<std::string>& differences)
{
    if (!(out.Id() == back.Id()))
        differences.push_back("id");
    if (Narrow(out.Label()) != Narrow(back.Label()))
        differences.push_back("label");
    UTF8String a;
    UTF8String b;
    // Both getters run before the texts are compared, and a value specified on one side only
    // counts as a difference too.
    if (out.VersionPersistentId(a) != back.VersionPersistentId(b) || !(a == b))
        differences.push_back("version persistent id");
    // Emptied so that leftovers from the getters above cannot influence the change keys when
    // neither side specifies one.
    a = UTF8String();
    b = UTF8String();
    if (out.ChangeKey(QEL::SnapshotVersionEnum(), a) != back.ChangeKey(QEL::SnapshotVersionEnum(), b) || !(a == b))
        differences.push_back("change key");
}

// Compares the two lists entry by entry, which works because one function produces both in the
// same order. Returns how many values the written style specifies, including those that differ;
// the callers use it for the success text.
std::size_t CompareValues(const QEL::IRenderStyle& out, const QEL::IRenderStyle& back,
                          std::vector<std::string>& differences)
{
    const std::vector<RenderValue> a = RenderValues(out);
    const std::vector<RenderValue> b = RenderValues(back);
    std::size_t specified = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].specified)
            ++specified;
        if (a[i].specified != b[i].specified || a[i].text != b[i].text)
            differences.push_back(a[i].name);
    }
    return specified;
}

// Two missing assets are equal. If one side has an asset and the other has none, that is the whole
// finding and the contents are not looked at.
void CompareAsset(const QEL::KorvaneSerializedAsset* out, const QEL::KorvaneSerializedAsset* back,
                  std::vector<std::string>& differences)
{
    if (!out || !back) {
        if (out != back)
            differences.push_back(back ? "asset not written" : "asset missing");
        return;
    }
    if (!(out->text == back->text))
        differences.push_back("asset text");
    // Unequal sizes settle the matter before memcmp could read past the shorter buffer, and for
    // size 0 the data pointers are not touched.
    if (out->size != back->size ||
        (out->size && std::memcmp(out->data, back->data, static_cast<std::size_t>(out->size)) != 0))
        differences.push_back("asset bytes");
}

// Compares the persistent ids that were to come back; returns how many did.
std::size_t CompareIds(const QEL::DataIdToPersistentIdMap* out, const QEL::DataIdToPersistentIdMap* back,
                       const std::set<std::string>* kept, std::vector<std::string>& differences,
                       std::vector<std::string>& notWritten)
{
    std::size_t same = 0;
    // A written body without a map counts as having no sub-objects.
    const std::size_t count = out ? out->SubObjectCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const UTF8String dataId = out->DataId(i);
        // A null set means that all ids are expected back, as with the side file. With a set, an
        // id outside it is noted as not written instead of being reported as a difference.
        if (kept && !kept->count(QEL::StandIn::Text(dataId))) {
            notWritten.push_back(QEL::StandIn::Text(dataId));
            continue;
        }
        // Stands in when the body came back without a map, so an id whose lists were not empty is
        // reported as different.
        static const QEL::PersistentIdSetSet kNone;
        const QEL::PersistentIdSetSet& lists = back ? back->PersistentID(dataId) : kNone;
        if (lists == out->PersistentID(dataId))
            ++same;
        else
            differences.push_back(QEL::StandIn::Text(dataId));
    }
    const std::size_t backCount = back ? back->SubObjectCount() : 0;
    if (backCount > same + differences.size())
        differences.push_back(std::to_string(backCount - same) + " unexpected sub-objects");
    return same;
}

}  // namespace

// Writes the scene, reads it back and prints the comparison. Returns false if the sample does not
// parse, a file cannot be written, the document cannot be read back, or a comparison finds a
// difference.
bool RunTranslatorDemo(const DemoContext& context)
{
    std::printf("qelxml demo: a translator writes a sample scene and reads it back\n");
    std::printf("folder: %s\n\n", Printable(context.dir).c_str());

    // Declared before out, so the objects are destroyed while the document they borrow from still
    // exists.
    const QEL::DocumentLoader::Result sample = ParseSampleScene();
    DOMDocument* source = sample.document.get();
    if (!source) {
        std::fprintf(stderr, "qelxml: the sample scene does not parse: %s\n", sample.reason.c_str());
        return false;
    }
    Scene out = ReadScene(source->getDocumentElement());

    // Writing: the document, with every body's persistent ids in one of the
    // two forms, the material assets and a binary-data blob beside it.
    const std::string documentPath = context.dir + "/scene.xml";
    const UTF16String document16{UTF8String(documentPath.c_str())};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* root = doc->getDocumentElement();

    for (auto& style : out.renderStyles)
        StyleElement(doc, "RenderStyle", *style);
    // Derived from the document's path alone. The reading half builds the same name again, so the
    // document holds no reference to this file.
    const UTF16String assetFile = QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document16);
    QEL::KorvaneBlobExternalFileWriter assetWriter(assetFile);
    std::string assetSizes;
    for (auto& style : out.materialStyles) {
        // The common attributes come first, then the material ones go on the same element.
        MaterialAttributes(StyleElement(doc, "MaterialStyle", *style), *style);
        // Only styles whose asset was written enter the summary, which is why the asset can be
        // used here without a null test.
        if (assetWriter.WriteKorvaneInfo(style.get()))
            assetSizes += (assetSizes.empty() ? "" : ", ") + QEL::StandIn::Text(style->Id()) + " " +
                          std::to_string(style->SerializedAsset()->size) + " bytes";
    }
    // Every file the run writes is checked: a write that was lost fails the
    // run with the file's name, never reads back as "the same".
    std::vector<std::string> unwritten;
    // A failure is remembered instead of returned at once, so the remaining files are still
    // written and checked.
    if (!assetWriter.CloseQELKorvaneFile())
        unwritten.push_back(Narrow(assetFile));

    QEL::SubObjectPersistentIdWriter idWriter(doc);
    std::vector<std::string> inlineBodies;
    std::vector<std::string> sideFileBodies;
    for (std::size_t i = 0; i < out.bodies.size(); ++i) {
        QEL::XMLBrep& brep = *out.bodies[i];
        DOMElement* body = BodyElement(doc, brep);
        // The kernel elements are already children of body, so the count before is subtracted:
        // with 5 before and 9 after, the writer added 4.
        const std::size_t before = body->getChildElementCount();
        // Bodies at even positions (0, 2) go inline and those at odd positions (1, 3) to the side
        // file. The comparison below repeats this rule, so both places must change together.
        if (i % 2 == 0) {
            idWriter.WriteToXmlDocument(&brep, brep.Body(), body, nullptr);
            inlineBodies.push_back(
                QEL::StandIn::Text(brep.Id()) + ": persistent ids inline (" +
                Plural(body->getChildElementCount() - before, "Face/Edge element", "Face/Edge elements") + ")");
        } else {
            idWriter.WriteToExternalFile(brep.PersistentIDsMap(), brep.Id(), document16, root);
            sideFileBodies.push_back(QEL::StandIn::Text(brep.Id()));
        }
    }
    // Follows the last body and precedes the close; a body added later would not be counted.
    idWriter.WriteBodyCountToExternalFile();
    if (!idWriter.CloseFile())
        unwritten.push_back(context.dir + "/scene.qelid");

    QEL::KorvaneBinaryDataExternalFileWriter blobWriter(document16, kBlobType);
    if (!blobWriter.Write(kBlob, sizeof kBlob))
        unwritten.push_back(context.dir + "/" + Narrow(blobWriter.KorvaneBlobFileName()));
    DOMElement* blob = doc->createElement(XStr("BinaryData").unicodeForm());
    SetAttr(blob, "Type", UTF8String(kBlobType));
    SetAttr(blob, "Path", blobWriter.KorvaneBlobFileName());
    // The size, 16 here, is recorded so that the reader can check it before it fills a buffer. The
    // explicit 64-bit type selects the matching XStr constructor.
    blob->setAttribute(XStr("Size").unicodeForm(), XStr(std::uint64_t{sizeof kBlob}).unicodeForm());
    root->appendChild(blob);

    // Comes after all elements are in place, including the references to the side files.
    const bool saved = QEL::XMLUtils::SaveDocument(doc, UTF16String(UTF8String(documentPath.c_str())));
    doc->release();
    // Lists the failed files one by one, so a run with several failures names each of them before
    // it returns false.
    for (const std::string& file : unwritten)
        FileError(file, "cannot write the side file");
    if (!saved)
        FileError(documentPath, "cannot write the document");
    if (!unwritten.empty() || !saved)
        return false;

    Report report;
    std::printf("written\n");
    report.Line("scene.xml", Plural(out.renderStyles.size(), "render style", "render styles") + ", " +
                                 Plural(out.materialStyles.size(), "material style", "material styles") + ", " +
                                 Plural(out.bodies.size(), "body", "bodies") + ", 1 binary-data reference");
    for (const std::string& b : inlineBodies)
        report.Line("", "body " + b);
    std::string sideBodies;
    for (const std::string& b : sideFileBodies)
        sideBodies += (sideBodies.empty() ? "" : ", ") + b;
    report.Line(FileName(UTF16String(UTF8String((context.dir + "/scene.qelid").c_str()))),
                "persistent ids of " + std::string(sideFileBodies.size() == 1 ? "body " : "bodies ") + sideBodies);
    report.Line(FileName(assetFile), "material assets: " + assetSizes);
    report.Line(Narrow(blobWriter.KorvaneBlobFileName()), std::to_string(sizeof kBlob) + " bytes of binary data");

    // Reading: the document parsed as any untrusted file, then each side file
    // found the way a translator finds it.
    const QEL::LoadedDocument parsed = QEL::XMLUtils::LoadDocument(document16);
    if (!parsed) {
        FileError(documentPath, "cannot read back: " + parsed.Reason());
        return false;
    }
    DOMElement* backRoot = parsed.Document()->getDocumentElement();
    // Must not outlive parsed, whose document the objects were read from; the order of declaration
    // ensures that.
    Scene back = ReadScene(backRoot);

    // A load that fails leaves out what it would have read: the comparison
    // below reports it.
    std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
    (void)QEL::KorvaneBlobExternalFileReader(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document16))
        .LoadKorvaneFromExternalFile(assets);
    for (auto& style : back.materialStyles) {
        auto found = assets.find(style->Id());
        if (found != assets.end()) {
            // The style now owns the asset. Removing the entry keeps the clean-up loop below from
            // deleting it a second time.
            style->SetSerializedAsset(found->second);
            assets.erase(found);
        }
    }
    // What remains are assets whose id matched no style, and these still belong to the caller.
    for (auto& left : assets)
        delete left.second;

    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    QEL::SubObjectPersistentIdReader idReader;
    std::vector<DOMElement*> infos = Children(backRoot, "SubObjectPersistentIdInfo");
    // The first element is enough, because it refers to a side file that holds several bodies.
    if (!infos.empty())
        (void)idReader.LoadSubObjectPersistentIds(infos[0], document16, maps);
    // Bodies stored inline have no entry in maps and keep the ids they were read with.
    for (auto& brep : back.bodies) {
        auto found = maps.find(brep->Id());
        if (found != maps.end())
            brep->AppendPersistentIDsToMap(*found->second);
    }
    // Deleted after the bodies have taken the ids over, so the append has to copy what it needs.
    for (auto& entry : maps)
        delete entry.second;

    std::vector<unsigned char> blobBack(sizeof kBlob, 0);
    std::uint64_t blobSize = 0;
    for (DOMElement* e : Children(backRoot, "BinaryData")) {
        // strtoull gives 0 for text that is not a number, and the size test then skips the read.
        blobSize = static_cast<std::uint64_t>(std::strtoull(Attr8(e, "Size").Value(), nullptr, 10));
        // The size comes from the document, so it must equal the buffer's 16 bytes before it is
        // used as a read length. A Size of 20 reads nothing and is reported below as a difference.
        if (blobSize == sizeof kBlob)
            (void)QEL::KorvaneBinaryDataExternalFileReader(document16, Attr16(e, "Path"))
                .Read(blobBack.data(), blobSize);
    }

    std::printf("\nread back\n");
    for (std::size_t i = 0; i < out.renderStyles.size(); ++i) {
        std::vector<std::string> differences;
        // Pairs by position. If fewer styles came back than were written, the rest are reported as
        // missing.
        QEL::XMLStyle* b = i < back.renderStyles.size() ? back.renderStyles[i].get() : nullptr;
        if (!b) {
            report.Check("render style " + QEL::StandIn::Text(out.renderStyles[i]->Id()), {"missing"}, "");
            continue;
        }
        CompareIdentity(*out.renderStyles[i], *b, differences);
        const std::size_t values = CompareValues(*out.renderStyles[i], *b, differences);
        report.Check("render style " + QEL::StandIn::Text(out.renderStyles[i]->Id()), differences,
                     "identity and " + Plural(values, "value", "values") + " as written");
    }
    for (std::size_t i = 0; i < out.materialStyles.size(); ++i) {
        std::vector<std::string> differences;
        QEL::XMLKorvaneStyle& a = *out.materialStyles[i];
        QEL::XMLKorvaneStyle* b = i < back.materialStyles.size() ? back.materialStyles[i].get() : nullptr;
        if (!b) {
            report.Check("material style " + QEL::StandIn::Text(a.Id()), {"missing"}, "");
            continue;
        }
        CompareIdentity(a, *b, differences);
        const std::size_t values = CompareValues(a, *b, differences);
        UTF16String x;
        UTF16String y;
        // The three ids share x and y. A later pair is reached only if the earlier ones agreed,
        // and one entry covers a difference in whichever id it was found.
        if (a.KorvaneLibraryId(x) != b->KorvaneLibraryId(y) || !(x == y) ||
            a.AssetDefinitionId(x) != b->AssetDefinitionId(y) || !(x == y) ||
            a.AssetInstanceVersionGUID(x) != b->AssetInstanceVersionGUID(y) || !(x == y))
            differences.push_back("asset ids");
        // The written asset is still held by its style, which makes this comparison possible after
        // the file has been read.
        CompareAsset(a.SerializedAsset(), b->SerializedAsset(), differences);
        const std::string asset =
            a.SerializedAsset() ? std::to_string(a.SerializedAsset()->size) + "-byte asset" : "no asset";
        report.Check("material style " + QEL::StandIn::Text(a.Id()), differences,
                     "identity, " + Plural(values, "value", "values") + ", asset ids and " + asset + " as written");
    }
    for (std::size_t i = 0; i < out.bodies.size(); ++i) {
        std::vector<std::string> differences;
        std::vector<std::string> notWritten;
        QEL::XMLBrep& a = *out.bodies[i];
        QEL::XMLBrep* b = i < back.bodies.size() ? back.bodies[i].get() : nullptr;
        // Repeats the choice made while writing, because the document does not state which form a
        // body used.
        const bool inlineForm = i % 2 == 0;
        const std::string what = "body " + QEL::StandIn::Text(a.Id()) + (inlineForm ? " (inline)" : " (side file)");
        if (!b) {
            report.Check(what, {"missing"}, "");
            continue;
        }
        CompareIdentity(a, *b, differences);
        // Both start from the same value, so two bodies without a unit compare as equal.
        QEL::UnitTypeEnum u = QEL::kUnitType_NULL;
        QEL::UnitTypeEnum v = QEL::kUnitType_NULL;
        if (a.LengthUnit(u) != b->LengthUnit(v) || u != v)
            differences.push_back("length unit");
        // Taken from the written body's topology; it is passed on for the inline form only, while
        // a side file is expected to return the whole map.
        const std::set<std::string> kept = InlineDataIds(a.Body());
        const std::size_t same = CompareIds(a.PersistentIDsMap(), b->PersistentIDsMap(), inlineForm ? &kept : nullptr,
                                            differences, notWritten);
        report.Check(what, differences,
                     "identity and the ids of " + Plural(same, "sub-object", "sub-objects") + " as written");
        // Printed as a remark and not passed to Check, so an edge the inline form cannot hold does
        // not fail the run.
        for (const std::string& id : notWritten)
            report.Line("", id + " not written: an edge between two faces has no inline form");
    }
    {
        std::vector<std::string> differences;
        // The size is tested first: if it was wrong, the buffer still holds zeros and the mismatch
        // is reported without looking at them.
        if (blobSize != sizeof kBlob || std::memcmp(blobBack.data(), kBlob, sizeof kBlob) != 0)
            differences.push_back("bytes");
        report.Check("binary data", differences, std::to_string(sizeof kBlob) + " bytes as written");
    }

    std::printf("\n%s\n", report.Sound() ? "everything came back as written"
                                         : "SOMETHING CAME BACK DIFFERENT (see DIFFERS above)");
    return report.Sound();
}

}  // namespace qelxml
