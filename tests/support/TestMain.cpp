// Test entry point: Xerces is initialised once for the whole program.
// With QEL_TEST_COMMA_LOCALE set, the whole program runs under a global
// locale with ',' as decimal point and '.' grouping (C++ and, when the
// de_DE.UTF-8 locale is installed, C as well). QEL_TEST_COMMA_LOCALE=required
// makes a missing de_DE.UTF-8 an error instead.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include "support/CommaPunct.h"

namespace {

class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

/// False when de_DE.UTF-8 is missing and `required`.
bool InstallCommaLocale(bool required)
{
    std::locale::global(std::locale(std::locale::classic(), new qeltest::CommaPunct));
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    std::fputs(required ? "QEL_TEST_COMMA_LOCALE=required: de_DE.UTF-8 is not installed\n"
                        : "QEL_TEST_COMMA_LOCALE: de_DE.UTF-8 is not installed; C locale left as is\n",
               stderr);
    return !required;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* comma = std::getenv("QEL_TEST_COMMA_LOCALE")) {
        if (!InstallCommaLocale(std::string(comma) == "required"))
            return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment);
    return RUN_ALL_TESTS();
}
