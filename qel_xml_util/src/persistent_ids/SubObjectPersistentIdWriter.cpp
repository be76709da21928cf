#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"

#include <charconv>
#include <climits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gex_kernel/EntityIterator.h>
#include <gex_kernel/Queries.h>
#include <qel_api/StringUtil.h>

#include "persistent_ids/SubObjectPersistentIdFile.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/SideFileOutput.h"
#include "text/FreshElementBuilder.h"

using xercesc::DOMElement;

namespace QEL {

namespace {

const XMLCh* AsXml(const std::u16string& text)
{
    return reinterpret_cast<const XMLCh*>(text.c_str());
}

const XMLCh* AsXml(const UTF16String& text)
{
    return reinterpret_cast<const XMLCh*>(text.Value());
}

// `text` as XML text, held in `out`: ASCII is widened unit by unit, any
// other text goes through the framework's UTF-8 to UTF-16 conversion.
const XMLCh* XmlText(const std::string& text, std::u16string& out)
{
    out.clear();
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out = UTF16String(UTF8String(text)).Str();
            break;
        }
        out.push_back(static_cast<char16_t>(c));
    }
    return AsXml(out);
}

// The ids of one list as "7_-2": each id's "%d" text, joined by '_'.
void IdListText(const PersistentIdSet& list, std::u16string& text)
{
    text.clear();
    char digits[16];
    bool first = true;
    for (int id : list) {
        if (!first)
            text.push_back(u'_');
        first = false;
        std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, id);
        for (const char* c = digits; c != r.ptr; ++c)
            text.push_back(static_cast<char16_t>(*c));
    }
}

// The decimal text of `count`, held in `out`.
const XMLCh* CountText(std::size_t count, std::u16string& out)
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
};

struct SubObjectPersistentIdWriter::XmlNames {
    explicit XmlNames(xercesc::DOMDocument* document) : build(document) {}

    FreshElementBuilder build;
    XStr face{"Face"};
    XStr edge{"Edge"};
    XStr id{"ID"};
    XStr adjacentFaceId{"AdjacentFaceId"};
    XStr persistentIds{"PersistentIds"};
    XStr count{"Count"};
    XStr persistentId{"PersistentId"};
    std::u16string idText;
    std::u16string valueText;
    std::u16string countText;
};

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

    // Sized once for the body's faces and edges: stepping the walks costs
    // next to nothing, growing the tables step by step does not.
    std::size_t faceCount = 0;
    for (GEX::entity_iterator<BODY, FACE> it(body); it != GEX::entity_iterator<BODY, FACE>(); ++it)
        ++faceCount;
    std::size_t edgeCount = 0;
    for (GEX::entity_iterator<BODY, EDGE> it(body); it != GEX::entity_iterator<BODY, EDGE>(); ++it)
        ++edgeCount;

    std::unordered_set<std::string> faceIds;
    faceIds.reserve(faceCount);
    for (GEX::entity_iterator<BODY, FACE> it(body); it != GEX::entity_iterator<BODY, FACE>(); ++it) {
        GEX::gex_array<DXID_DATA> records;
        trq_get_datax_id(static_cast<FACE*>(it), records);
        for (const DXID_DATA* r = records.begin(); r != records.end(); ++r)
            faceIds.insert(r->dx_id());
    }

    std::unordered_map<std::string, std::string> edgeToFace;
    edgeToFace.reserve(edgeCount);
    for (GEX::entity_iterator<BODY, EDGE> it(body); it != GEX::entity_iterator<BODY, EDGE>(); ++it) {
        EDGE* edge = it;
        if (!edge)
            continue;
        GEX::gex_array<FACE*> faces;
        TRQ_QUERY::get_faces(edge, faces);
        if (faces.end() - faces.begin() != 1)
            continue;
        GEX::gex_array<DXID_DATA> edgeRecords;
        GEX::gex_array<DXID_DATA> faceRecords;
        trq_get_datax_id(edge, edgeRecords);
        trq_get_datax_id(faces[0], faceRecords);
        if (edgeRecords.begin() != edgeRecords.end() && faceRecords.begin() != faceRecords.end())
            edgeToFace.emplace(edgeRecords[0].dx_id(), faceRecords[0].dx_id());
    }

    // Face elements as the walk over the map meets their data ids; the data
    // ids of edges are noted for the edge elements, which follow them all.
    std::vector<std::pair<std::size_t, const std::string*>> edges;
    XmlNames names(m_document);
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids->DataId(i);
        const PersistentIdSetSet& lists = ids->PersistentID(dataId);
        if (lists.IsEmpty())
            continue;
        if (faceIds.count(dataId.Str()) != 0)
            CreateSubObjectPersistentIdsNode(names, parent, lists, dataId, true, nullptr, faceElements);
        auto adjacent = edgeToFace.find(dataId.Str());
        if (adjacent != edgeToFace.end())
            edges.emplace_back(i, &adjacent->second);
    }
    for (const auto& edge : edges) {
        const UTF8String dataId = ids->DataId(edge.first);
        CreateSubObjectPersistentIdsNode(names, parent, ids->PersistentID(dataId), dataId, false, edge.second, nullptr);
    }
}

void SubObjectPersistentIdWriter::CreateSubObjectPersistentIdsNode(XmlNames& names, DOMElement* parent,
                                                                   const PersistentIdSetSet& lists,
                                                                   const UTF8String& dataId, bool isFace,
                                                                   const std::string* adjacentFace,
                                                                   std::map<UTF8String, DOMElement*>* faceElements)
{
    if (!m_document || !parent || lists.IsEmpty())
        return;
    DOMElement* element = nullptr;
    if (faceElements) {
        auto found = faceElements->find(dataId);
        if (found != faceElements->end())
            element = found->second;
    }
    // A new element and everything below it are built before the element
    // joins the parent; an element of the caller's takes the plain calls.
    const FreshElementBuilder& build = names.build;
    const bool fresh = !element;
    const bool adjacent = !isFace && adjacentFace && !adjacentFace->empty();
    if (fresh) {
        element = build.Element((isFace ? names.face : names.edge).unicodeForm());
        build.Attribute(element, names.id.unicodeForm(), XmlText(dataId.Str(), names.valueText), adjacent ? 2 : 1);
        if (adjacent)
            build.Attribute(element, names.adjacentFaceId.unicodeForm(), XmlText(*adjacentFace, names.valueText));
    } else if (adjacent) {
        element->setAttribute(names.adjacentFaceId.unicodeForm(), XmlText(*adjacentFace, names.valueText));
    }

    DOMElement* idsElement = build.Element(names.persistentIds.unicodeForm());
    build.Attribute(idsElement, names.count.unicodeForm(), CountText(lists.Size(), names.countText));
    std::u16string& text = names.idText;
    for (const PersistentIdSet& list : lists) {
        IdListText(list, text);
        DOMElement* idElement = build.Element(names.persistentId.unicodeForm());
        build.Attribute(idElement, names.id.unicodeForm(), AsXml(text));
        build.Append(idsElement, idElement);
    }
    if (fresh)
        build.Append(element, idsElement);
    else
        element->appendChild(idsElement);
    parent->appendChild(element);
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
    if (side.out && side.bodyCount > 0)
        side.out->PatchU64(0, static_cast<std::uint64_t>(side.bodyCount), m_swapBytes);
}

bool SubObjectPersistentIdWriter::CloseFile()
{
    SideFile& side = *m_sideFile;
    if (side.out) {
        side.closedWhole = side.out->Close();
        side.out.reset();
        side.closed = true;
    }
    const bool whole = (!side.closed || side.closedWhole) && !side.lost;
    side.lost = false;
    return whole;
}

}  // namespace QEL
