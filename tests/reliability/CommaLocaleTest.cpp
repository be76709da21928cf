// The suite's comma-locale run really runs under that locale (the CTest
// tests comma_locale.*, QEL_TEST_COMMA_LOCALE set): a stream made without
// an explicit locale writes "1.234,5", and C's decimal point is ',' when
// de_DE.UTF-8 is installed; the plain run stays under the classic locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

TEST(CommaLocaleTest, InstalledWhenAskedAndOnlyThen)
{
    std::ostringstream text;
    text << 1234.5;
    if (!std::getenv("QEL_TEST_COMMA_LOCALE")) {
        // The plain run stays under the classic locale, so that what the
        // comma-locale run adds is the locale alone.
        EXPECT_EQ(text.str(), "1234.5");
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
        return;
    }
    EXPECT_EQ(text.str(), "1.234,5");
    if (std::setlocale(LC_NUMERIC, nullptr) != std::string("C")) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
}
