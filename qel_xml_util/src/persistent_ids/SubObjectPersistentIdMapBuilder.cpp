#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"

#include <algorithm>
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

void SubObjectPersistentIdMapBuilder::DataId(const SideFileText& id)
{
    m_dataId = UTF8String(id.UpToZero());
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
        m_ids.Add(static_cast<int>(static_cast<std::uint32_t>(raw[i])));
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
