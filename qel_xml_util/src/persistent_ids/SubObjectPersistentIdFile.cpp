#include "persistent_ids/SubObjectPersistentIdFile.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"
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

// Passes over the `entries` entries of a record without keeping anything,
// counting those with id lists (the ones a map receives). False when the
// record is not all there.
bool CountListedEntries(WindowedInput& in, std::uint64_t entries, std::uint64_t& listed)
{
    listed = 0;
    // Every entry takes at least 16 bytes, every id list at least 8: a count
    // the bytes left cannot hold ends the record at once.
    if (entries > in.Left() / 16)
        return false;
    for (std::uint64_t e = 0; e < entries; ++e) {
        std::uint64_t length = 0;
        std::uint64_t lists = 0;
        if (!in.ReadU64(length) || !in.Skip(length) || !in.ReadU64(lists))
            return false;
        if (lists > in.Left() / 8)
            return false;
        if (lists != 0)
            ++listed;
        for (std::uint64_t l = 0; l < lists; ++l) {
            std::uint64_t ids = 0;
            if (!in.ReadU64(ids) || ids > in.Left() / 8 || !in.Skip(ids * 8))
                return false;
        }
    }
    return true;
}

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
        out.PutString(dataId, swapBytes);
        out.PutU64(lists.Size(), swapBytes);
        for (const PersistentIdSet& list : lists) {
            out.PutU64(list.Size(), swapBytes);
            for (int id : list)
                out.PutU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)), swapBytes);
        }
    }
    if (entries != 0)
        out.PatchU64(countAt, entries, swapBytes);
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
    // The map is made for the entries the record really holds: a first pass
    // counts them, so that no count read from the file reserves memory, and
    // a record that is not all there is given up before anything is made.
    const std::uint64_t start = in.Offset();
    std::uint64_t listed = 0;
    if (!CountListedEntries(in, entries, listed) || !in.RewindTo(start))
        return false;
    auto map = std::make_unique<EditableDataIdToPersistentIdMap>();
    map->Reserve(static_cast<std::size_t>(listed));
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
