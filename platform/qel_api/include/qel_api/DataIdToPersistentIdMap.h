// A body's map from sub-object data ids to their persistent-id lists.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "qel_api/IdSet.h"
#include "qel_api/QelApiExport.h"
#include "qel_api/UTF8String.h"

namespace QEL {

/// Read-only view of a body's persistent ids. Data ids keep the order in
/// which they were entered; lookups by data id take constant time on average.
class QEL_API_EXPORT DataIdToPersistentIdMap {
public:
    DataIdToPersistentIdMap();
    DataIdToPersistentIdMap(const DataIdToPersistentIdMap&);
    DataIdToPersistentIdMap& operator=(const DataIdToPersistentIdMap&);
    DataIdToPersistentIdMap(DataIdToPersistentIdMap&&) noexcept;
    DataIdToPersistentIdMap& operator=(DataIdToPersistentIdMap&&) noexcept;
    virtual ~DataIdToPersistentIdMap();

    /// Number of distinct data ids.
    virtual std::size_t SubObjectCount() const;
    /// The i-th data id in insertion order; empty when i is out of range.
    virtual UTF8String DataId(std::size_t i) const;
    /// The id lists of `dataId`; an empty list when it has none.
    virtual const PersistentIdSetSet& PersistentID(const UTF8String& dataId) const;

    /// Equal when both hold the same data ids, each with equal id lists (the
    /// lists and their ids in the same order), whatever the order the data
    /// ids were entered in: a map read back from the XML form, faces first,
    /// equals the map that was written. A data id entered with no lists
    /// counts: it differs from one never entered.
    friend bool operator==(const DataIdToPersistentIdMap& a, const DataIdToPersistentIdMap& b)
    {
        if (a.m_entries.size() != b.m_entries.size())
            return false;
        for (const Entry& entry : a.m_entries) {
            auto found = b.m_index.find(entry.dataId.Str());
            if (found == b.m_index.end() || b.m_entries[found->second].lists != entry.lists)
                return false;
        }
        return true;
    }
    friend bool operator!=(const DataIdToPersistentIdMap& a, const DataIdToPersistentIdMap& b) { return !(a == b); }

protected:
    struct Entry {
        UTF8String dataId;
        PersistentIdSetSet lists;
    };
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

/// The editable form, filled by readers and by the B-rep layer.
class QEL_API_EXPORT EditableDataIdToPersistentIdMap : public DataIdToPersistentIdMap {
public:
    EditableDataIdToPersistentIdMap();
    ~EditableDataIdToPersistentIdMap() override;

    /// Enters `dataId` with `lists`. A data id entered before keeps its
    /// position and has its lists replaced.
    virtual void SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists);
    void SetPersistentID(const UTF8String& dataId, PersistentIdSetSet&& lists);
    /// Removes `dataId`; later data ids move up one position.
    virtual bool RemovePersistentID(const UTF8String& dataId);
    virtual void Clear();
    void Reserve(std::size_t n);
};

}  // namespace QEL
