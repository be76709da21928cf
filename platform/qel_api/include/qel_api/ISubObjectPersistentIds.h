#pragma once

#include "qel_api/DataIdToPersistentIdMap.h"
#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT ISubObjectPersistentIds {
public:
    /// The object's persistent-id map, owned by the object; null when none.
    virtual DataIdToPersistentIdMap* PersistentIDsMap() const;
    virtual ~ISubObjectPersistentIds();

protected:
    ISubObjectPersistentIds() = default;
    ISubObjectPersistentIds(const ISubObjectPersistentIds&) = default;
    ISubObjectPersistentIds& operator=(const ISubObjectPersistentIds&) = default;
};

}  // namespace QEL
