// Test entry point: Xerces is initialised once for the whole program.
// With QEL_TEST_COMMA_LOCALE set, the whole program runs under a global
// locale with ',' as decimal point and '.' grouping (C++ and, when the
// de_DE.UTF-8 locale is installed, C as well).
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

void InstallCommaLocale()
{
    std::locale::global(std::locale(std::locale::classic(), new qeltest::CommaPunct));
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::fputs("QEL_TEST_COMMA_LOCALE: de_DE.UTF-8 is not installed; C locale left as is\n", stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QEL_TEST_COMMA_LOCALE"))
        InstallCommaLocale();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment);
    return RUN_ALL_TESTS();
}
