// Test entry point: Xerces is initialised once for the whole program.
// With QEL_TEST_COMMA_LOCALE set, the whole program runs under a global
// locale with ',' as decimal point and '.' grouping (C++ and, when the
// German C locale is installed, C as well: de_DE.UTF-8, on Windows
// German_Germany.1252). QEL_TEST_COMMA_LOCALE=required makes a missing one
// an error instead.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include "tests/support/CommaPunct.h"

#if defined(_WIN32)
#include <boost/filesystem/detail/utf8_codecvt_facet.hpp>
#include <boost/filesystem/path.hpp>
#endif

namespace {

class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

using qeltest::kCommaLocale;

/// False when the German C locale is missing and `required`.
bool InstallCommaLocale(bool required)
{
    std::locale::global(std::locale(std::locale::classic(), new qeltest::CommaPunct));
    if (std::setlocale(LC_ALL, kCommaLocale))
        return true;
    std::fprintf(stderr,
                 required ? "QEL_TEST_COMMA_LOCALE=required: %s is not installed\n"
                          : "QEL_TEST_COMMA_LOCALE: %s is not installed; C locale left as is\n",
                 kCommaLocale);
    return !required;
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Test paths are UTF-8 text on every host; Boost reads narrow paths in
    // the ANSI code page on Windows unless told otherwise.
    boost::filesystem::path::imbue(
        std::locale(std::locale::classic(), new boost::filesystem::detail::utf8_codecvt_facet));
#endif
    if (const char* comma = std::getenv("QEL_TEST_COMMA_LOCALE")) {
        if (!InstallCommaLocale(std::string(comma) == "required"))
            return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment);
    return RUN_ALL_TESTS();
}
