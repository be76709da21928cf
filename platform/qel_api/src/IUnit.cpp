/*
 * Default unit answers: each query reports not specified and leaves the caller's unit variable as
 * it was.
 */
#include "qel_api/IUnit.h"

namespace QEL {

IsValueSpecifiedEnum IUnit::LengthUnit(UnitTypeEnum&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IUnit::DisplayAngleUnit(UnitTypeEnum&) const
{
    return kIsValueSpecified_No;
}
IsValueSpecifiedEnum IUnit::DisplayLengthUnit(UnitTypeEnum&) const
{
    return kIsValueSpecified_No;
}
IUnit::~IUnit() = default;

}  // namespace QEL
