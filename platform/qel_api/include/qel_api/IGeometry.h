/*
 * Combines identity, transform and units in one interface and adds no queries of its own.
 */
#pragma once

#include "qel_api/IObject.h"
#include "qel_api/ITransformable.h"
#include "qel_api/IUnit.h"

namespace QEL {

class QEL_API_EXPORT IGeometry : public IObject, public ITransformable, public IUnit {
public:
    ~IGeometry() override;
};

}  // namespace QEL
