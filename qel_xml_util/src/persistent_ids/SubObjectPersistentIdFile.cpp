#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"
#include "text/Utf16Text.h"

namespace QEL {

namespace {

// Into room the output has handed out for a whole piece: no check per
// value, the byte order fixed for the walk.
template <bool kSwap>
struct RoomWriter {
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

// Through the output's checked puts, for a piece larger than its buffer or
// an output that failed.
struct OutputWriter {
    SideFileOutput& out;
    bool swapBytes;
    void U64(std::uint64_t value) { out.PutU64(value, swapBytes); }
    void Bytes(const char* data, std::size_t size) { out.Put(data, size); }
};

// A piece of `size` bytes, which `fill` puts through the writer it is
// handed: into room for all of it when the buffer can give that, value by
// value otherwise.
template <bool kSwap, typename Fill>
void PutPiece(SideFileOutput& out, std::size_t size, const Fill& fill)
{
    if (unsigned char* room = out.Room(size)) {
        RoomWriter<kSwap> writer{room};
        fill(writer);
    } else {
        OutputWriter writer{out, kSwap};
        fill(writer);
    }
}

// The bytes of one entry, in the order of the format: the one place where
// an entry's layout is written down. The data id with its length and the
// list count are one piece, each id list another, so that room is asked
// for once per piece rather than once per value.
template <bool kSwap>
void PutEntry(SideFileOutput& out, const UTF8String& dataId, const PersistentIdSetSet& lists)
{
    const std::size_t idBytes = dataId.Bytes();
    PutPiece<kSwap>(out, 16 + idBytes, [&](auto& put) {
        put.U64(idBytes);
        put.Bytes(dataId.Value(), idBytes);
        put.U64(lists.Size());
    });
    for (std::size_t l = 0; l < lists.Size(); ++l) {
        const PersistentIdSet& list = lists[l];
        PutPiece<kSwap>(out, 8 + 8 * list.Size(), [&](auto& put) {
            put.U64(list.Size());
            for (std::size_t i = 0; i < list.Size(); ++i)
                put.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(list[i])));
        });
    }
}

template <bool kSwap>
std::uint64_t PutEntries(SideFileOutput& out, const DataIdToPersistentIdMap& ids)
{
    std::uint64_t entries = 0;
    const std::size_t n = ids.SubObjectCount();
    for (std::size_t i = 0; i < n; ++i) {
        const UTF8String dataId = ids.DataId(i);
        const PersistentIdSetSet& lists = ids.PersistentID(dataId);
        if (lists.Size() == 0)
            continue;
        ++entries;
        PutEntry<kSwap>(out, dataId, lists);
    }
    return entries;
}

}  // namespace

UTF16String SubObjectPersistentIdFile::SidePath(const UTF16String& documentPath)
{
    return SideFileName::WithExtension(documentPath, Utf16Text::FromAscii(".qelid"));
}

std::uint64_t SubObjectPersistentIdFile::WriteRecord(SideFileOutput& out, const UTF8String& bodyId,
                                                     const DataIdToPersistentIdMap& ids, bool swapBytes)
{
    const std::uint64_t countAt = out.Position() + 8 + bodyId.Bytes();
    out.PutString(bodyId, swapBytes);
    out.PutU64(0, swapBytes);
    const std::uint64_t entries = swapBytes ? PutEntries<true>(out, ids) : PutEntries<false>(out, ids);
    if (entries != 0)
        out.PatchU64(countAt, entries, swapBytes);
    return entries;
}

}  // namespace QEL
