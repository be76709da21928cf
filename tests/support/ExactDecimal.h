// The exact decimal value of a double, written out in full.
#pragma once

#include <string>

namespace qeltest {

/// Every digit of a finite double's exact value in fixed notation: "0.5",
/// "-0.000...0004940656...5625" (1,077 characters) for -2^-1074, "0" for a
/// zero. No trailing zeros after the point, no point for an integer.
std::string ExactDecimal(double value);

/// The same value in scientific notation with every significant digit:
/// "4.940656...5625e-324".
std::string ExactScientific(double value);

}  // namespace qeltest
