/*
 * Loads the persistent ids of sub-objects in two ways: from a binary side file holding one map per
 * body id, or from the child elements of an XML node into a single map. The side-file overloads
 * reset their outputs, open the file and end in LoadFrom, where a walker reads the bytes and a
 * builder turns the reported fields into maps. The XML route bypasses that machinery and parses
 * underscore-separated id texts itself. The reader's own state is just the byte-swap flag.
 */
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XMLString.hpp>

#include <qel_api/StringUtil.h>

#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"
#include "persistent_ids/SubObjectPersistentIdWalker.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/InputFile.h"
#include "side_files/WindowedInput.h"

using xercesc::DOMNode;
using xercesc::XMLString;

namespace QEL {

namespace {

// The ids of an "ID" text such as "7_-2". Plain decimal pieces are
// converted directly; anything else goes through StringUtil::ToInt, and a
// piece it refuses gives 0.
void ParseIdList(std::string_view text, PersistentIdSet& ids)
{
    // For "7_-2" (size 4) the pieces are [0,1) and [2,4), giving 7 and -2; start then becomes 5
    // and ends the loop. Empty pieces, as in "7__2" or after a trailing '_', add no id.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('_', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start) {
            const char* first = text.data() + start;
            const char* last = text.data() + end;
            const char* digits = *first == '-' ? first + 1 : first;
            int value = 0;
            // A lone "-" has no digits and takes the fallback. from_chars leaves value untouched
            // when the number does not fit an int, so such a piece adds 0.
            if (digits != last && std::all_of(digits, last, [](char c) { return c >= '0' && c <= '9'; })) {
                std::from_chars(first, last, value);
            } else {
                // ToInt is given a C string, and the piece inside text is not zero-terminated,
                // hence the copy.
                std::string piece(first, last);
                StringUtil::ToInt(piece.c_str(), value, 10);
            }
            ids.Add(value);
        }
        start = end + 1;
    }
}

// The body records of an opened side file into `maps`.
bool LoadFrom(InputFile& file, bool swapBytes, std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps,
              SideFileReadResult& result)
{
    if (!file.Get())
        return false;
    WindowedInput in(file.Get(), file.Size(), swapBytes);
    SubObjectPersistentIdMapBuilder builder(maps);
    // The walk runs as Fill's argument, so the tally, held by reference, is complete by the time
    // Fill reads it.
    builder.Tally().Fill(SubObjectPersistentIdWalker::Walk(in, builder), result);
    // True means a non-zero body count was read, not that the file was whole: a file damaged in
    // its second record still returns true with the first body's map entered. Callers who care
    // must look at the result.
    return builder.Tally().count != 0;
}

}  // namespace

SubObjectPersistentIdReader::SubObjectPersistentIdReader() : m_swapBytes(ByteOrder::SideFileSwap()) {}

SubObjectPersistentIdReader& SubObjectPersistentIdReader::operator=(const SubObjectPersistentIdReader& other)
{
    m_swapBytes = other.m_swapBytes;
    return *this;
}

SubObjectPersistentIdReader& SubObjectPersistentIdReader::operator=(SubObjectPersistentIdReader&& other)
{
    m_swapBytes = other.m_swapBytes;
    return *this;
}

SubObjectPersistentIdReader::~SubObjectPersistentIdReader() = default;

bool SubObjectPersistentIdReader::LoadSubObjectPersistentIds(
    const UTF16String& path, std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps)
{
    SideFileReadResult result;
    return LoadSubObjectPersistentIds(path, maps, result);
}

bool SubObjectPersistentIdReader::LoadSubObjectPersistentIds(
    const UTF16String& path, std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps, SideFileReadResult& result)
{
    // Clearing first means a file that cannot be opened leaves no entries from an earlier load. It
    // drops raw pointers without deleting the maps behind them, so their owner must have them
    // elsewhere.
    maps.clear();
    result = SideFileReadResult();
    InputFile file(path);
    return LoadFrom(file, m_swapBytes, maps, result);
}

bool SubObjectPersistentIdReader::LoadSubObjectPersistentIds(
    DOMNode* node, const UTF16String& documentPath, std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps)
{
    SideFileReadResult result;
    return LoadSubObjectPersistentIds(node, documentPath, maps, result);
}

bool SubObjectPersistentIdReader::LoadSubObjectPersistentIds(
    DOMNode* node, const UTF16String& documentPath, std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps,
    SideFileReadResult& result)
{
    maps.clear();
    result = SideFileReadResult();
    UTF16String path;
    if (!XMLUtils::GetFilePathInsideDocumentFolder(node, documentPath, path))
        return false;
    // The resolved path has no link in it: one swapped in since the check
    // is refused rather than followed.
    InputFile file(path, InputFile::Links::Refuse);
    return LoadFrom(file, m_swapBytes, maps, result);
}

void SubObjectPersistentIdReader::ReadSubObjectPersistentIdsFromXML(DOMNode* node,
                                                                    EditableDataIdToPersistentIdMap& idMap)
{
    // Unlike the side-file loads, nothing is cleared here; a null node leaves idMap as it was.
    if (!node)
        return;
    const XStr face("Face");
    const XStr edge("Edge");
    const XStr persistentIds("PersistentIds");
    const XStr persistentId("PersistentId");
    const XStr id("ID");
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        const XMLCh* name = child->getNodeName();
        // compareString gives 0 for equal names, so a child is skipped only when it is neither of
        // the two.
        if (XMLString::compareString(name, face.unicodeForm()) != 0 &&
            XMLString::compareString(name, edge.unicodeForm()) != 0)
            continue;
        UTF8String dataId;
        XMLUtils::GetNodeAttribute(child, id.unicodeForm(), dataId);
        for (DOMNode* group = child->getFirstChild(); group; group = group->getNextSibling()) {
            if (XMLString::compareString(group->getNodeName(), persistentIds.unicodeForm()) != 0)
                continue;
            PersistentIdSetSet lists;
            for (DOMNode* one = group->getFirstChild(); one; one = one->getNextSibling()) {
                if (XMLString::compareString(one->getNodeName(), persistentId.unicodeForm()) != 0)
                    continue;
                UTF8String text;
                XMLUtils::GetNodeAttribute(one, id.unicodeForm(), text);
                // An empty text adds no list, whereas "_" adds an empty one.
                if (text.IsEmpty())
                    continue;
                PersistentIdSet ids;
                ParseIdList(std::string_view(text.Value(), text.Bytes()), ids);
                lists.Add(ids);
            }
            // Runs once per group, even when no list was collected; the side-file builder instead
            // skips entries without lists.
            idMap.SetPersistentID(dataId, lists);
        }
    }
}

}  // namespace QEL
