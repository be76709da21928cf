#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"

namespace QEL {

namespace {

// The bytes of one entry, in the order of the format, handed to `sink`:
// the one place where an entry's layout is written down.
template <typename Sink>
void PutEntry(Sink& sink, const UTF8String& dataId, const PersistentIdSetSet& lists)
{
    sink.U64(dataId.Bytes());
    sink.Bytes(dataId.Value(), dataId.Bytes());
    sink.U64(lists.Size());
    for (const PersistentIdSet& list : lists) {
        sink.U64(list.Size());
        for (int id : list)
            sink.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
    }
}

// The size of an entry's bytes. Every id counted is held in memory, so the
// 64-bit sum cannot wrap.
std::uint64_t EntrySize(const UTF8String& dataId, const PersistentIdSetSet& lists)
{
    std::uint64_t size = 16 + static_cast<std::uint64_t>(dataId.Bytes());
    for (const PersistentIdSet& list : lists)
        size += 8 + 8 * static_cast<std::uint64_t>(list.Size());
    return size;
}

// Into room the output has handed out for the whole entry: no check per
// value, the byte order fixed for the walk.
template <bool kSwap>
struct RoomSink {
    unsigned char* at;
    void U64(std::uint64_t value)
    {
        ByteOrder::StoreU64(at, value, kSwap);
        at += 8;
    }
    void Bytes(const char* data, std::size_t size)
    {
        // Data ids are mostly short: 8 to 16 bytes go as two overlapping
        // words, each read within the id's own bytes.
        if (size >= 8 && size <= 16) {
            std::memcpy(at, data, 8);
            std::memcpy(at + size - 8, data + size - 8, 8);
        } else if (size != 0) {
            std::memcpy(at, data, size);
        }
        at += size;
    }
};

// Through the output's checked puts, for an entry larger than its buffer.
struct OutputSink {
    SideFileOutput& out;
    bool swapBytes;
    void U64(std::uint64_t value) { out.PutU64(value, swapBytes); }
    void Bytes(const char* data, std::size_t size) { out.Put(data, size); }
};

}  // namespace

UTF16String SubObjectPersistentIdFile::SidePath(const UTF16String& documentPath)
{
    return SideFileName::WithExtension(documentPath, UTF16String(u".qelid"));
}

std::uint64_t SubObjectPersistentIdFile::WriteRecord(SideFileOutput& out, const UTF8String& bodyId,
                                                     const DataIdToPersistentIdMap& ids, bool swapBytes)
{
    const std::uint64_t countAt = out.Position() + 8 + bodyId.Bytes();
    out.PutString(bodyId, swapBytes);
    out.PutU64(0, swapBytes);
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
        if (lists.IsEmpty())
            continue;
        ++entries;
        // The entry goes into room handed out whole when the buffer can
        // hold it, value by value through the checked puts otherwise.
        const std::uint64_t size = EntrySize(dataId, lists);
        unsigned char* room = size <= SideFileOutput::kBufferSize ? out.Room(static_cast<std::size_t>(size)) : nullptr;
        if (room && swapBytes) {
            RoomSink<true> sink{room};
            PutEntry(sink, dataId, lists);
        } else if (room) {
            RoomSink<false> sink{room};
            PutEntry(sink, dataId, lists);
        } else {
            OutputSink sink{out, swapBytes};
            PutEntry(sink, dataId, lists);
        }
    }
    if (entries != 0)
        out.PatchU64(countAt, entries, swapBytes);
    return entries;
}

}  // namespace QEL
