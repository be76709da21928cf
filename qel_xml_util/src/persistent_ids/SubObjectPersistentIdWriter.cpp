#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"

#include <charconv>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <qel_api/StringUtil.h>

#include "persistent_ids/FaceAndEdgeIndex.h"
#include "persistent_ids/SubObjectPersistentIdFile.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/SideFileOutput.h"
#include "text/FreshElementBuilder.h"

using xercesc::DOMElement;

namespace QEL {

namespace {

using XmlString = std::basic_string<XMLCh>;

const XMLCh* AsXml(const XmlString& text)
{
    return text.c_str();
}

const XMLCh* AsXml(const UTF16String& text)
{
    return text.Value();
}

// The zero-terminated `text` as XML text, held in `out`: ASCII is widened
// unit by unit, any other text goes through the framework's UTF-8 to UTF-16
// conversion.
const XMLCh* XmlText(const char* text, XmlString& out)
{
    out.clear();
    for (const char* c = text; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            out = UTF16String(UTF8String(text)).Value();
            break;
        }
        out.push_back(static_cast<XMLCh>(*c));
    }
    return AsXml(out);
}

// The ids of one list as "7_-2": each id's "%d" text, joined by '_'.
void IdListText(const PersistentIdSet& list, XmlString& text)
{
    text.clear();
    char digits[16];
    bool first = true;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const int id = list[i];
        if (!first)
            text.push_back(u'_');
        first = false;
        std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, id);
        for (const char* c = digits; c != r.ptr; ++c)
            text.push_back(static_cast<XMLCh>(*c));
    }
}

// The decimal text of `count`, held in `out`.
const XMLCh* CountText(std::size_t count, XmlString& out)
{
    char digits[24];
    std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(count));
    out.assign(digits, r.ptr);
    return AsXml(out);
}

}  // namespace

struct SubObjectPersistentIdWriter::SideFile {
    /// Null before the file is created and after it is closed. A file its
    /// writers never closed goes with it: the temporary is removed and the
    /// previous side file stays.
    std::unique_ptr<SideFileOutput> out;
    bool closed = false;
    /// What CloseFile answered when it closed the file.
    bool closedWhole = false;
    /// Records handed over since the last CloseFile that no file took.
    bool lost = false;
    std::int32_t bodyCount = 0;
    /// The body count the header holds now (patched last).
    std::int32_t bodyCountStored = 0;
};

// The names and text buffers of one write, and the making of its elements.
struct SubObjectPersistentIdWriter::XmlNames {
    explicit XmlNames(xercesc::DOMDocument* document) : build(document) {}

    // The element of one sub-object with its id lists below it, not yet
    // appended anywhere: `element` is the caller's element to complete, or
    // null for a new one. A new element and everything below it are built
    // before the element joins the tree; an element of the caller's takes
    // the plain calls.
    DOMElement* Complete(DOMElement* element, const PersistentIdSetSet& lists, const UTF8String& dataId, bool isFace,
                         const std::string* adjacentFace);

    FreshElementBuilder build;
    XStr face{"Face"};
    XStr edge{"Edge"};
    XStr id{"ID"};
    XStr adjacentFaceId{"AdjacentFaceId"};
    XStr persistentIds{"PersistentIds"};
    XStr count{"Count"};
    XStr persistentId{"PersistentId"};
    XmlString idText;
    XmlString valueText;
    XmlString countText;
};

DOMElement* SubObjectPersistentIdWriter::XmlNames::Complete(DOMElement* element, const PersistentIdSetSet& lists,
                                                            const UTF8String& dataId, bool isFace,
                                                            const std::string* adjacentFace)
{
    const bool fresh = !element;
    const bool adjacent = !isFace && adjacentFace && !adjacentFace->empty();
    if (fresh) {
        element = build.Element((isFace ? face : edge).unicodeForm());
        build.Attribute(element, id.unicodeForm(), XmlText(dataId.Value(), valueText), adjacent ? 2 : 1);
        if (adjacent)
            build.Attribute(element, adjacentFaceId.unicodeForm(), XmlText(adjacentFace->c_str(), valueText));
    } else if (adjacent) {
        element->setAttribute(adjacentFaceId.unicodeForm(), XmlText(adjacentFace->c_str(), valueText));
    }

    DOMElement* idsElement = build.Element(persistentIds.unicodeForm());
    build.Attribute(idsElement, count.unicodeForm(), CountText(lists.Size(), countText));
    for (std::size_t i = 0; i < lists.Size(); ++i) {
        IdListText(lists[i], idText);
        DOMElement* idElement = build.Element(persistentId.unicodeForm());
        build.Attribute(idElement, id.unicodeForm(), AsXml(idText));
        build.Append(idsElement, idElement);
    }
    if (fresh)
        build.Append(element, idsElement);
    else
        element->appendChild(idsElement);
    return element;
}

SubObjectPersistentIdWriter::SubObjectPersistentIdWriter(xercesc::DOMDocument* document)
    : m_swapBytes(ByteOrder::SideFileSwap()),
      m_document(document),
      m_sideFile(std::make_shared<SideFile>())
{}

SubObjectPersistentIdWriter::SubObjectPersistentIdWriter(const SubObjectPersistentIdWriter& other) = default;
SubObjectPersistentIdWriter& SubObjectPersistentIdWriter::operator=(const SubObjectPersistentIdWriter& other) = default;
SubObjectPersistentIdWriter::~SubObjectPersistentIdWriter() = default;

void SubObjectPersistentIdWriter::WriteToXmlDocument(IBrep* brep, BODY* body, DOMElement* parent,
                                                     std::map<UTF8String, DOMElement*>* faceElements)
{
    // Without a document or a parent nothing would be written, and the
    // kernel queries have no effect of their own.
    if (!brep || !body || !m_document || !parent)
        return;
    const DataIdToPersistentIdMap* ids = brep->PersistentIDsMap();
    if (!ids)
        return;
    const std::size_t n = ids->SubObjectCount();
    if (n == 0)
        return;

    // Face elements join the parent as the walk over the map meets their
    // data ids; edge elements are made then too and join after them all.
    FaceAndEdgeIndex kinds(body);
    std::vector<DOMElement*> edges;
    XmlNames names(m_document);
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids->DataId(i);
        const PersistentIdSetSet& lists = ids->PersistentID(dataId);
        if (lists.Size() == 0)
            continue;
        const FaceAndEdgeIndex::Found found = kinds.Find(std::string_view(dataId.Value(), dataId.Bytes()));
        if (found.face)
            CreateSubObjectPersistentIdsNode(names, parent, lists, dataId, faceElements);
        if (found.edgeFace)
            edges.push_back(names.Complete(nullptr, lists, dataId, false, found.edgeFace));
    }
    for (DOMElement* edge : edges)
        parent->appendChild(edge);
}

void SubObjectPersistentIdWriter::CreateSubObjectPersistentIdsNode(XmlNames& names, DOMElement* parent,
                                                                   const PersistentIdSetSet& lists,
                                                                   const UTF8String& dataId,
                                                                   std::map<UTF8String, DOMElement*>* faceElements)
{
    if (!m_document || !parent || lists.Size() == 0)
        return;
    DOMElement* element = nullptr;
    if (faceElements) {
        auto found = faceElements->find(dataId);
        if (found != faceElements->end())
            element = found->second;
    }
    parent->appendChild(names.Complete(element, lists, dataId, true, nullptr));
}

void SubObjectPersistentIdWriter::WriteToExternalFile(DataIdToPersistentIdMap* ids, const UTF8String& bodyId,
                                                      const UTF16String& documentPath, DOMElement* infoParent)
{
    SideFile& side = *m_sideFile;
    const bool hasRecord = ids && ids->SubObjectCount() != 0;
    if (side.closed) {
        side.lost = side.lost || hasRecord;
        return;
    }
    if (!side.out) {
        const UTF16String path = SubObjectPersistentIdFile::SidePath(documentPath);
        auto out = std::make_unique<SideFileOutput>(path);
        if (!out->IsOpen()) {
            side.lost = side.lost || hasRecord;
            return;
        }
        out->PutU64(0, m_swapBytes);
        side.out = std::move(out);
        if (m_document && infoParent) {
            DOMElement* info = m_document->createElement(XStr("SubObjectPersistentIdInfo").unicodeForm());
            infoParent->appendChild(info);
            info->setAttribute(XStr("GenerateSubObjectPersistentId").unicodeForm(), XStr(true).unicodeForm());
            info->setAttribute(XStr("Path").unicodeForm(), AsXml(StringUtil::ExtractFileName(path)));
        }
    }
    if (!hasRecord)
        return;
    if (side.bodyCount == INT32_MAX) {
        side.lost = true;
        return;
    }
    ++side.bodyCount;
    SubObjectPersistentIdFile::WriteRecord(*side.out, bodyId, *ids, m_swapBytes);
}

void SubObjectPersistentIdWriter::WriteBodyCountToExternalFile()
{
    SideFile& side = *m_sideFile;
    // A count the header already holds is not patched again (a failed
    // patch fails the output for good, so what it holds is then moot).
    if (side.out && side.bodyCount > 0 && side.bodyCount != side.bodyCountStored) {
        side.out->PatchU64(0, static_cast<std::uint64_t>(side.bodyCount), m_swapBytes);
        side.bodyCountStored = side.bodyCount;
    }
}

bool SubObjectPersistentIdWriter::CloseFile()
{
    SideFile& side = *m_sideFile;
    if (side.out) {
        // The header holds the count of every record written, whether or not
        // the caller stored it: the same bytes as storing it last.
        WriteBodyCountToExternalFile();
        side.closedWhole = side.out->Close();
        side.out.reset();
        side.closed = true;
    }
    const bool whole = (!side.closed || side.closedWhole) && !side.lost;
    side.lost = false;
    return whole;
}

}  // namespace QEL
