#pragma once

#include "qel_api/Matrix3d.h"
#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT ITransformable {
public:
    /// The object's transform, owned by the object; null when it has none.
    virtual const Matrix3d* Transform() const;
    virtual ~ITransformable();

protected:
    ITransformable() = default;
    ITransformable(const ITransformable&) = default;
    ITransformable& operator=(const ITransformable&) = default;
};

}  // namespace QEL
