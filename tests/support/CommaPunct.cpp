/*
 * Supplies the punctuation streams write numbers with: 1234567.5 comes out as 1.234.567,5 in fixed
 * notation.
 */
#include "tests/support/CommaPunct.h"

namespace qeltest {

char CommaPunct::do_decimal_point() const
{
    return ',';
}

char CommaPunct::do_thousands_sep() const
{
    return '.';
}

std::string CommaPunct::do_grouping() const
{
    // The byte value 3, not the digit '3'; the last group size repeats.
    return "\3";
}

}  // namespace qeltest
