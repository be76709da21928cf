#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/WindowedInput.h"

namespace QEL {

namespace {

// The most elements any container is reserved for ahead of reading them;
// beyond it, containers grow with what arrives.
constexpr std::uint64_t kMaxReserve = 1024;

std::size_t Reservation(std::uint64_t count)
{
    return static_cast<std::size_t>(std::min(count, kMaxReserve));
}

// The bytes of a record on their way to the stream, through a buffer of
// kChunk bytes; a string longer than that goes straight to the stream.
class RecordOutput {
public:
    RecordOutput(std::FILE* file, bool swapBytes)
        : m_file(file),
          m_swapBytes(swapBytes),
          m_buffer(new unsigned char[kChunk])
    {}

    void PutU64(std::uint64_t value)
    {
        if (kChunk - m_used < 8)
            Flush();
        ByteOrder::StoreU64(m_buffer.get() + m_used, value, m_swapBytes);
        m_used += 8;
    }

    void PutString(const UTF8String& text)
    {
        PutU64(text.Bytes());
        if (text.Bytes() > kChunk - m_used) {
            Flush();
            if (text.Bytes() > kChunk) {
                std::fwrite(text.Value(), 1, text.Bytes(), m_file);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, text.Value(), text.Bytes());
        m_used += text.Bytes();
    }

    void Flush()
    {
        if (m_used != 0)
            std::fwrite(m_buffer.get(), 1, m_used, m_file);
        m_used = 0;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    std::FILE* m_file;
    bool m_swapBytes;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_used = 0;
};

std::uint64_t CountEntries(const DataIdToPersistentIdMap& ids)
{
    std::uint64_t entries = 0;
    for (std::size_t i = 0; i < ids.SubObjectCount(); ++i)
        if (!ids.PersistentID(ids.DataId(i)).IsEmpty())
            ++entries;
    return entries;
}

}  // namespace

UTF16String SubObjectPersistentIdFile::SidePath(const UTF16String& documentPath)
{
    return SideFileName::WithExtension(documentPath, UTF16String(u".qelid"));
}

std::uint64_t SubObjectPersistentIdFile::WriteRecord(std::FILE* file, const UTF8String& bodyId,
                                                     const DataIdToPersistentIdMap& ids, bool swapBytes)
{
    // Where the entry count goes; -1 when the stream cannot say.
    long countAt = std::ftell(file);
    if (countAt >= 0 && countAt <= LONG_MAX - 8 && bodyId.Bytes() <= static_cast<std::size_t>(LONG_MAX - 8 - countAt))
        countAt += static_cast<long>(8 + bodyId.Bytes());
    else
        countAt = -1;
    RecordOutput out(file, swapBytes);
    out.PutString(bodyId);
    out.PutU64(countAt < 0 ? CountEntries(ids) : 0);
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
        if (lists.IsEmpty())
            continue;
        ++entries;
        out.PutString(dataId);
        out.PutU64(lists.Size());
        for (const PersistentIdSet& list : lists) {
            out.PutU64(list.Size());
            for (int id : list)
                out.PutU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
        }
    }
    out.Flush();
    if (countAt >= 0 && entries != 0 && std::ferror(file) == 0) {
        unsigned char count[8];
        ByteOrder::StoreU64(count, entries, swapBytes);
        if (std::fseek(file, countAt, SEEK_SET) == 0)
            std::fwrite(count, 1, sizeof count, file);
        std::fseek(file, 0, SEEK_END);
    }
    return entries;
}

bool SubObjectPersistentIdFile::ReadRecord(WindowedInput& in,
                                           std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps)
{
    UTF8String bodyId;
    std::uint64_t entries = 0;
    if (!in.ReadString(bodyId) || !in.ReadU64(entries))
        return false;
    if (entries == 0)
        return true;
    auto map = std::make_unique<EditableDataIdToPersistentIdMap>();
    map->Reserve(Reservation(entries));
    for (std::uint64_t e = 0; e < entries; ++e) {
        UTF8String dataId;
        std::uint64_t listCount = 0;
        if (!in.ReadString(dataId) || !in.ReadU64(listCount))
            return false;
        if (listCount == 0)
            continue;
        PersistentIdSetSet lists;
        lists.Reserve(Reservation(listCount));
        for (std::uint64_t l = 0; l < listCount; ++l) {
            std::uint64_t idCount = 0;
            if (!in.ReadU64(idCount))
                return false;
            if (idCount == 0)
                continue;
            PersistentIdSet ids;
            ids.Reserve(Reservation(idCount));
            if (!in.ReadU64Run(idCount,
                               [&ids](std::uint64_t id) { ids.Add(static_cast<int>(static_cast<std::uint32_t>(id))); }))
                return false;
            lists.Add(std::move(ids));
        }
        map->SetPersistentID(dataId, std::move(lists));
    }
    // A record under an empty body id cannot be looked up: read, then dropped.
    if (!bodyId.IsEmpty() && maps.find(bodyId) == maps.end())
        maps.emplace(bodyId, map.release());
    return true;
}

}  // namespace QEL
