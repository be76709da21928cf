/*
 * Default for objects without a transform: the matrix pointer is null, so callers must test it.
 */
#include "qel_api/ITransformable.h"

namespace QEL {

const Matrix3d* ITransformable::Transform() const
{
    return nullptr;
}
ITransformable::~ITransformable() = default;

}  // namespace QEL
