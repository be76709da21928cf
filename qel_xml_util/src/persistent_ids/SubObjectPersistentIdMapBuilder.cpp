#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace QEL {

namespace {

// The most elements any container is reserved for ahead of reading them;
// beyond it, containers grow with what arrives.
constexpr std::uint64_t kMaxReserve = 1024;

std::size_t Reservation(std::uint64_t count)
{
    return static_cast<std::size_t>(std::min(count, kMaxReserve));
}

// A stored id as the map holds it: its low 32 bits.
int MapId(std::uint64_t raw)
{
    return static_cast<int>(static_cast<std::uint32_t>(raw));
}

// The data id's bytes up to the first zero byte.
UTF8String DataIdText(const char* bytes, std::size_t length)
{
    const void* zero = length == 0 ? nullptr : std::memchr(bytes, 0, length);
    return UTF8String(bytes, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : length);
}

}  // namespace

void SubObjectPersistentIdMapBuilder::BodyId(const SideFileText& id)
{
    m_bodyId = UTF8String(id.UpToZero());
    m_map.reset();
}

void SubObjectPersistentIdMapBuilder::EntryCount(std::uint64_t, std::uint64_t count, std::uint64_t listed)
{
    if (count == 0)
        return;
    m_map = std::make_unique<EditableDataIdToPersistentIdMap>();
    m_map->Reserve(static_cast<std::size_t>(listed));
}

// Flattened: the containers' reservations and insertions, called once or
// twice per entry, are inlined here.
[[gnu::flatten]] void SubObjectPersistentIdMapBuilder::Entry(const SubObjectPersistentIdEntry& entry)
{
    if (entry.listCount == 0)
        return;
    PersistentIdSetSet lists;
    lists.Reserve(static_cast<std::size_t>(entry.filledLists));
    entry.ForEachList([&](std::uint64_t count, const unsigned char* ids) {
        if (count == 0)
            return;
        PersistentIdSet list;
        list.Reserve(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            list.Add(MapId(entry.Id(ids, i)));
        lists.Add(std::move(list));
    });
    m_map->SetPersistentID(DataIdText(entry.dataId, entry.dataIdLength), std::move(lists));
}

void SubObjectPersistentIdMapBuilder::DataId(const SideFileText& id)
{
    m_dataId = DataIdText(id.bytes, id.kept);
}

void SubObjectPersistentIdMapBuilder::ListCount(std::uint64_t, std::uint64_t count)
{
    m_listCount = count;
    m_lists = PersistentIdSetSet();
    m_lists.Reserve(Reservation(count));
}

void SubObjectPersistentIdMapBuilder::IdCount(std::uint64_t, std::uint64_t count)
{
    m_idCount = count;
    m_ids = PersistentIdSet();
    m_ids.Reserve(Reservation(count));
}

void SubObjectPersistentIdMapBuilder::Ids(std::uint64_t, const std::uint64_t* raw, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_ids.Add(MapId(raw[i]));
}

void SubObjectPersistentIdMapBuilder::EndIdList()
{
    if (m_idCount != 0)
        m_lists.Add(std::move(m_ids));
}

void SubObjectPersistentIdMapBuilder::EndEntry()
{
    if (m_listCount != 0)
        m_map->SetPersistentID(m_dataId, std::move(m_lists));
}

void SubObjectPersistentIdMapBuilder::EndBody()
{
    ++m_tally.recordsRead;
    // A record under an empty body id cannot be looked up: read, then dropped.
    if (m_map && !m_bodyId.IsEmpty() && m_maps.find(m_bodyId) == m_maps.end()) {
        m_maps.emplace(m_bodyId, m_map.release());
        ++m_tally.loaded;
    }
    m_map.reset();
}

}  // namespace QEL
