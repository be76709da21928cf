// A numeric facet with ',' as decimal point and '.' grouping every three
// digits, for running code under a global locale that is not the classic one.
#pragma once

#include <locale>
#include <string>

namespace qeltest {

class CommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override;
    char do_thousands_sep() const override;
    std::string do_grouping() const override;
};

}  // namespace qeltest
