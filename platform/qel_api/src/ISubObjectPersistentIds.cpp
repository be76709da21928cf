/*
 * Default for objects without sub-object persistent ids: the map pointer is null, so callers must
 * test it.
 */
#include "qel_api/ISubObjectPersistentIds.h"

namespace QEL {

DataIdToPersistentIdMap* ISubObjectPersistentIds::PersistentIDsMap() const
{
    return nullptr;
}
ISubObjectPersistentIds::~ISubObjectPersistentIds() = default;

}  // namespace QEL
