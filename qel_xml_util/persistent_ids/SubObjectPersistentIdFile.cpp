/*
 * Names the ".qelid" file that goes with a document and encodes one body's persistent ids as bytes
 * for it. EncodeRecord appends to the caller's buffer: strings as a length word and their bytes,
 * lists as a count word and their items, each word 8 bytes in the order swapBytes selects.
 */
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdFile.h"

#include <cstring>
#include <utility>

#include <qel_api/StringUtil.h>

namespace QEL {

namespace {

void StoreU64(unsigned char* bytes, std::uint64_t value, bool swapBytes)
{
    std::memcpy(bytes, &value, 8);
    if (swapBytes)
        for (int i = 0; i < 4; ++i)
            std::swap(bytes[i], bytes[7 - i]);
}

void PutU64(std::vector<unsigned char>& out, std::uint64_t value, bool swapBytes)
{
    unsigned char bytes[8];
    StoreU64(bytes, value, swapBytes);
    out.insert(out.end(), bytes, bytes + 8);
}

void PutString(std::vector<unsigned char>& out, const UTF8String& text, bool swapBytes)
{
    PutU64(out, text.Bytes(), swapBytes);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.Value());
    out.insert(out.end(), bytes, bytes + text.Bytes());
}

}  // namespace

UTF16String SubObjectPersistentIdFile::SidePath(const UTF16String& documentPath)
{
    const UTF16String extension(u".qelid");
    int nameStart = StringUtil::LastSeparator(documentPath) + 1;
    int dot = documentPath.RFind(u'.');
    // Only a dot inside the file name starts an extension: "docs/part.xml" gives
    // "docs/part.qelid", but "a.b/part" has its dot in the folder and gives "a.b/part.qelid".
    UTF16String path = dot >= nameStart ? documentPath.Substr(0, dot) : documentPath;
    return path.Append(extension);
}

std::uint64_t SubObjectPersistentIdFile::EncodeRecord(const UTF8String& bodyId, const DataIdToPersistentIdMap& ids,
                                                      bool swapBytes, std::vector<unsigned char>& out)
{
    PutString(out, bodyId, swapBytes);
    // Kept as an index, not a pointer, because later appends may move the vector's storage.
    const std::size_t countAt = out.size();
    PutU64(out, 0, swapBytes);
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
        // Data ids without lists are left out, so the count is known only after the loop and its
        // zero word is overwritten then. With no entries at all, the body id and a count of 0 are
        // still appended.
        if (lists.IsEmpty())
            continue;
        ++entries;
        PutString(out, dataId, swapBytes);
        PutU64(out, lists.Size(), swapBytes);
        for (const PersistentIdSet& list : lists) {
            PutU64(out, list.Size(), swapBytes);
            for (int id : list)
                PutU64(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(id)), swapBytes);
        }
    }
    StoreU64(out.data() + countAt, entries, swapBytes);
    return entries;
}

}  // namespace QEL
