#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <climits>
#include <cstring>
#include <memory>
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
        StoreU64(m_buffer.get() + m_used, value, m_swapBytes);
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
    const UTF16String extension(u".qelid");
    int nameStart = StringUtil::LastSeparator(documentPath) + 1;
    int dot = documentPath.RFind(u'.');
    UTF16String path = dot >= nameStart ? documentPath.Substr(0, dot) : documentPath;
    return path.Append(extension);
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
        StoreU64(count, entries, swapBytes);
        if (std::fseek(file, countAt, SEEK_SET) == 0)
            std::fwrite(count, 1, sizeof count, file);
        std::fseek(file, 0, SEEK_END);
    }
    return entries;
}

}  // namespace QEL
