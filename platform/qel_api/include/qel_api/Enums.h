// Enumerations shared across the framework.
//
// Every enumeration of the framework has int as its fixed underlying type, so
// any int a caller or a file brings is a value of the type (an out-of-range
// value is answered as such, never undefined behaviour).
#pragma once

namespace QEL {

/// Result of every optional-value query: 1 after the value was written into
/// the out-argument, 0 when it is not specified (out-argument untouched).
enum IsValueSpecifiedEnum : int {
    kIsValueSpecified_No = 0,
    kIsValueSpecified_Yes = 1,
};

enum UnitTypeEnum : int {
    kUnitType_NULL = 0,
    kUnitType_YottaMeter,
    kUnitType_ZettaMeter,
    kUnitType_ExaMeter,
    kUnitType_PetaMeter,
    kUnitType_TeraMeter,
    kUnitType_GigaMeter,
    kUnitType_MegaMeter,
    kUnitType_KiloMeter,
    kUnitType_HectoMeter,
    kUnitType_DecaMeter,
    kUnitType_Meter,
    kUnitType_DeciMeter,
    kUnitType_CentiMeter,
    kUnitType_MilliMeter,
    kUnitType_MicroMeter,
    kUnitType_NanoMeter,
    kUnitType_PicoMeter,
    kUnitType_FemtoMeter,
    kUnitType_AttoMeter,
    kUnitType_ZeptoMeter,
    kUnitType_YoctoMeter,
    kUnitType_PrinterPoint,
    kUnitType_PrinterPica,
    kUnitType_NauticalMile,
    kUnitType_Astronomical,
    kUnitType_Lightyears,
    kUnitType_Parsecs,
    kUnitType_Inch,
    kUnitType_Mil,
    kUnitType_MicroInch,
    kUnitType_Foot,
    kUnitType_Yard,
    kUnitType_Mile,
    kUnitType_Radian,
    kUnitType_Degree,
    kUnitType_MilliGram,
    kUnitType_Gram,
    kUnitType_KiloGram,
    kUnitType_Tonne,
    kUnitType_Pound,
    kUnitType_Ounce,
    kUnitType_Slug,
    kUnitType_MilliSecond,
    kUnitType_Second,
    kUnitType_Minute,
    kUnitType_Hour,
    kUnitType_Day,
    kUnitType_Week,
    kUnitType_Year,
};

enum CustomPropertyTypeEnum : int {
    kString = 0,
    kInt,
    kDouble,
    kBool,
    kTime,
};

/// Which snapshot of an object a change key is asked for.
enum SnapshotVersionEnum : int {};

}  // namespace QEL
