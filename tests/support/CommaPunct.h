// A numeric facet with ',' as decimal point and '.' grouping every three
// digits, for running code under a global locale that is not the classic one.
#pragma once

#include <locale>
#include <string>

namespace qeltest {

/// The C locale with ',' as decimal point that the comma-locale runs set:
/// German, as each host names it.
#if defined(_WIN32)
constexpr const char* kCommaLocale = "German_Germany.1252";
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

class CommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override;
    char do_thousands_sep() const override;
    std::string do_grouping() const override;
};

}  // namespace qeltest
