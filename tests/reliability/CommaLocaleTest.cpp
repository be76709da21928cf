// The suite's comma-locale run really runs under that locale (the CTest
// tests comma_locale.*, QEL_TEST_COMMA_LOCALE set): a stream made without
// an explicit locale writes "1.234,5", and C's decimal point is ',' when
// de_DE.UTF-8 is installed.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

TEST(CommaLocaleTest, InstalledWhenAsked)
{
    if (!std::getenv("QEL_TEST_COMMA_LOCALE"))
        GTEST_SKIP() << "only in the comma_locale.* runs";
    std::ostringstream text;
    text << 1234.5;
    EXPECT_EQ(text.str(), "1.234,5");
    if (std::setlocale(LC_NUMERIC, nullptr) != std::string("C")) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
}
