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
    UTF16String path = dot >= nameStart ? documentPath.Substr(0, dot) : documentPath;
    return path.Append(extension);
}

std::uint64_t SubObjectPersistentIdFile::EncodeRecord(const UTF8String& bodyId, const DataIdToPersistentIdMap& ids,
                                                      bool swapBytes, std::vector<unsigned char>& out)
{
    PutString(out, bodyId, swapBytes);
    const std::size_t countAt = out.size();
    PutU64(out, 0, swapBytes);
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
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

std::uint64_t SubObjectPersistentIdCursor::Decode(const unsigned char* bytes) const
{
    unsigned char ordered[8];
    std::memcpy(ordered, bytes, 8);
    if (m_swapBytes)
        for (int i = 0; i < 4; ++i)
            std::swap(ordered[i], ordered[7 - i]);
    std::uint64_t value;
    std::memcpy(&value, ordered, 8);
    return value;
}

bool SubObjectPersistentIdCursor::ReadU64(std::uint64_t& value)
{
    if (Left() < 8)
        return false;
    value = Decode(m_at);
    m_at += 8;
    return true;
}

bool SubObjectPersistentIdCursor::ReadString(UTF8String& text)
{
    if (Left() < 8)
        return false;
    std::uint64_t length = Decode(m_at);
    if (length > Left() - 8)
        return false;
    const char* bytes = reinterpret_cast<const char*>(m_at + 8);
    const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(length));
    std::size_t kept = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes)
                            : static_cast<std::size_t>(length);
    text = UTF8String(bytes, kept);
    m_at += 8 + length;
    return true;
}

bool SubObjectPersistentIdCursor::ReadIds(std::uint64_t count, PersistentIdSet& ids)
{
    if (count > Left() / 8)
        return false;
    ids.Reserve(ids.Size() + static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        ids.Add(static_cast<int>(static_cast<std::uint32_t>(Decode(m_at))));
        m_at += 8;
    }
    return true;
}

}  // namespace QEL
