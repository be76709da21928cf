/*
 * Keeps persistent-id lists in a vector that holds insertion order, beside a hash index from data
 * id to vector position. Lookups go through the index, and each edit must update both, so that
 * every index value names the entry with that data id.
 */
#include "qel_api/DataIdToPersistentIdMap.h"

namespace QEL {

namespace {
// PersistentID returns a reference, so a miss needs an object that outlives the call; all misses
// share this one.
const PersistentIdSetSet kNoLists;
}

DataIdToPersistentIdMap::DataIdToPersistentIdMap() = default;
DataIdToPersistentIdMap::DataIdToPersistentIdMap(const DataIdToPersistentIdMap&) = default;
DataIdToPersistentIdMap& DataIdToPersistentIdMap::operator=(const DataIdToPersistentIdMap&) = default;
DataIdToPersistentIdMap::DataIdToPersistentIdMap(DataIdToPersistentIdMap&&) noexcept = default;
DataIdToPersistentIdMap& DataIdToPersistentIdMap::operator=(DataIdToPersistentIdMap&&) noexcept = default;
DataIdToPersistentIdMap::~DataIdToPersistentIdMap() = default;

std::size_t DataIdToPersistentIdMap::SubObjectCount() const
{
    return m_entries.size();
}

UTF8String DataIdToPersistentIdMap::DataId(std::size_t i) const
{
    return i < m_entries.size() ? m_entries[i].dataId : UTF8String();
}

const PersistentIdSetSet& DataIdToPersistentIdMap::PersistentID(const UTF8String& dataId) const
{
    auto it = m_index.find(dataId.Str());
    // Both branches are const lvalues, so no temporary is made. The reference into m_entries can
    // dangle once the map is edited.
    return it == m_index.end() ? kNoLists : m_entries[it->second].lists;
}

EditableDataIdToPersistentIdMap::EditableDataIdToPersistentIdMap() = default;
EditableDataIdToPersistentIdMap::~EditableDataIdToPersistentIdMap() = default;

void EditableDataIdToPersistentIdMap::SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists)
{
    // The explicit copy is an rvalue, which selects the moving overload instead of calling this
    // one again.
    SetPersistentID(dataId, PersistentIdSetSet(lists));
}

void EditableDataIdToPersistentIdMap::SetPersistentID(const UTF8String& dataId, PersistentIdSetSet&& lists)
{
    // The position is the current size, where push_back will place the entry: with two entries, a
    // new id gets 2. If the id exists, emplace changes nothing and yields its old position.
    auto inserted = m_index.emplace(dataId.Str(), m_entries.size());
    if (!inserted.second) {
        m_entries[inserted.first->second].lists = std::move(lists);
        return;
    }
    try {
        m_entries.push_back(Entry{dataId, std::move(lists)});
    } catch (...) {
        // Without this rollback, a failed push_back would leave the index pointing past the end of
        // the vector.
        m_index.erase(inserted.first);
        throw;
    }
}

bool EditableDataIdToPersistentIdMap::RemovePersistentID(const UTF8String& dataId)
{
    auto it = m_index.find(dataId.Str());
    if (it == m_index.end())
        return false;
    // Saved first, because erasing the index element invalidates the iterator.
    std::size_t pos = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    // Closes the gap: removing position 1 of 0, 1, 2, 3 turns 2 and 3 into 1 and 2. This makes
    // removal linear in the number of entries.
    for (auto& entry : m_index)
        if (entry.second > pos)
            --entry.second;
    return true;
}

void EditableDataIdToPersistentIdMap::Clear()
{
    m_entries.clear();
    m_index.clear();
}

void EditableDataIdToPersistentIdMap::Reserve(std::size_t n)
{
    m_entries.reserve(n);
    m_index.reserve(n);
}

}  // namespace QEL
