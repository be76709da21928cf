#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"

#include "side_files/SideFileFieldReader.h"

namespace QEL {

namespace {

// A stored id as the map holds it: its low 32 bits.
int MapId(std::uint64_t raw)
{
    return static_cast<int>(static_cast<std::uint32_t>(raw));
}

}  // namespace

void SubObjectPersistentIdMapBuilder::BodyId(const SideFileText& id)
{
    m_bodyId = UTF8String(id.UpToZero(m_scratch));
    m_map.reset();
}

void SubObjectPersistentIdMapBuilder::EntryCount(std::uint64_t, std::uint64_t count, std::uint64_t)
{
    if (count == 0)
        return;
    m_map = m_makeMap();
}

// Flattened: the containers' reservations and insertions, called once or
// twice per entry, are inlined here.
[[gnu::flatten]] void SubObjectPersistentIdMapBuilder::Entry(const SubObjectPersistentIdEntry& entry)
{
    if (entry.listCount == 0)
        return;
    // Each id list is made once and entered once; the map takes the lists
    // by const reference, so they are entered once too.
    PersistentIdSetSet lists;
    entry.ForEachList([&](std::uint64_t count, const unsigned char* ids) {
        if (count == 0)
            return;
        PersistentIdSet list;
        for (std::size_t i = 0; i < count; ++i)
            list.Add(MapId(entry.Id(ids, i)));
        lists.Add(list);
    });
    m_map->SetPersistentID(
        UTF8String(SideFileText::ZeroTerminated(entry.dataId, static_cast<std::size_t>(entry.dataIdLength), m_scratch)),
        lists);
}

void SubObjectPersistentIdMapBuilder::DataId(const SideFileText& id)
{
    m_dataId = UTF8String(id.UpToZero(m_scratch));
}

void SubObjectPersistentIdMapBuilder::ListCount(std::uint64_t, std::uint64_t count)
{
    m_listCount = count;
    m_lists = PersistentIdSetSet();
}

void SubObjectPersistentIdMapBuilder::IdCount(std::uint64_t, std::uint64_t count)
{
    m_idCount = count;
    m_ids = PersistentIdSet();
}

void SubObjectPersistentIdMapBuilder::Ids(std::uint64_t, const std::uint64_t* raw, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_ids.Add(MapId(raw[i]));
}

void SubObjectPersistentIdMapBuilder::EndIdList()
{
    if (m_idCount != 0)
        m_lists.Add(m_ids);
}

void SubObjectPersistentIdMapBuilder::EndEntry()
{
    if (m_listCount != 0)
        m_map->SetPersistentID(m_dataId, m_lists);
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
