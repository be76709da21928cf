/*
 * Lets an object report its length unit separately from its display units; each answer is
 * optional, so the unit counts only when the call returns kIsValueSpecified_Yes.
 */
#pragma once

#include "qel_api/Enums.h"
#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT IUnit {
public:
    virtual IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const;
    virtual IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const;
    virtual IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const;
    virtual ~IUnit();

protected:
    IUnit() = default;
    IUnit(const IUnit&) = default;
    IUnit& operator=(const IUnit&) = default;
};

}  // namespace QEL
