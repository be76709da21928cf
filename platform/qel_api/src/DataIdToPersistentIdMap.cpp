/*
 * Keeps data ids in first-entry order in m_entries, while m_index maps each id's bytes to its
 * position there. Lookup by id goes through the index, so both containers must grow together.
 */
#include "qel_api/DataIdToPersistentIdMap.h"

namespace QEL {

namespace {
// PersistentID returns a reference, so an unknown id needs an object that outlives the call.
const PersistentIdSetSet kNoLists;

std::string Key(const UTF8String& dataId)
{
    return std::string(dataId.Value(), dataId.Bytes());
}
}  // namespace

DataIdToPersistentIdMap::DataIdToPersistentIdMap() = default;
DataIdToPersistentIdMap::~DataIdToPersistentIdMap() = default;

std::size_t DataIdToPersistentIdMap::SubObjectCount() const
{
    return m_entries.size();
}

UTF8String DataIdToPersistentIdMap::DataId(std::size_t i) const
{
    // An index past the end gives a default-constructed id.
    return i < m_entries.size() ? m_entries[i].dataId : UTF8String();
}

const PersistentIdSetSet& DataIdToPersistentIdMap::PersistentID(const UTF8String& dataId) const
{
    auto it = m_index.find(Key(dataId));
    return it == m_index.end() ? kNoLists : m_entries[it->second].lists;
}

EditableDataIdToPersistentIdMap::EditableDataIdToPersistentIdMap() = default;
EditableDataIdToPersistentIdMap::~EditableDataIdToPersistentIdMap() = default;

// A data id entered before keeps its position and has its lists replaced.
void EditableDataIdToPersistentIdMap::SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists)
{
    auto inserted = m_index.emplace(Key(dataId), m_entries.size());
    if (!inserted.second) {
        m_entries[inserted.first->second].lists = lists;
        return;
    }
    // If push_back throws, the new index entry is withdrawn; otherwise it would name a position
    // that m_entries doesn't have.
    try {
        m_entries.push_back(Entry{dataId, lists});
    } catch (...) {
        m_index.erase(inserted.first);
        throw;
    }
}

}  // namespace QEL
