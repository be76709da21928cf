/*
 * Default for objects without sub-entity styles: the map pointer is null, so callers must test it.
 */
#include "qel_api/ISubEntityStyles.h"

namespace QEL {

SubEntityToStylesMap* ISubEntityStyles::StylesMap() const
{
    return nullptr;
}
ISubEntityStyles::~ISubEntityStyles() = default;

}  // namespace QEL
