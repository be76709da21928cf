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

/// Read-only view of a body's persistent ids.
class QEL_API_EXPORT DataIdToPersistentIdMap {
public:
    DataIdToPersistentIdMap();
    virtual ~DataIdToPersistentIdMap();

    /// Number of distinct data ids.
    virtual std::size_t SubObjectCount() const;
    /// The i-th data id, i below SubObjectCount().
    virtual UTF8String DataId(std::size_t i) const;
    /// The id lists of `dataId`; an empty list when it has none.
    virtual const PersistentIdSetSet& PersistentID(const UTF8String& dataId) const;

private:
    friend class EditableDataIdToPersistentIdMap;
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

    /// Enters `dataId` with `lists`.
    virtual void SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists);
};

}  // namespace QEL
