// Number texts and parses do not follow the process's global locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <locale>
#include <standin_model/Comparisons.h>
#include <string>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/CommaPunct.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/XmlText.h"

using QEL::XMLStrUtil;
using QEL::XStr;
using qeltest::Utf8;

namespace {

// Runs each test under a comma-style global C++ locale and, where installed, a matching C locale,
// then puts both back so that later tests in the process are unaffected.
class NumberLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A locale built around a custom facet has no name, so installing it leaves the C locale
        // alone; that one is switched separately below.
        m_previousCpp = std::locale::global(std::locale(std::locale::classic(), new qeltest::CommaPunct));
        const char* previous = std::setlocale(LC_ALL, nullptr);
        // Copied into a string because the next setlocale call may overwrite the buffer behind the
        // returned pointer.
        m_previousC = previous ? previous : "C";
        m_haveCLocale = std::setlocale(LC_ALL, qeltest::kCommaLocale) != nullptr;
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_previousC.c_str());
        std::locale::global(m_previousCpp);
    }

    bool m_haveCLocale = false;

private:
    std::locale m_previousCpp;
    std::string m_previousC;
};

}  // namespace

TEST_F(NumberLocaleTest, TextsStayClassic)
{
    EXPECT_EQ(Utf8(XStr(0.1).unicodeForm()), "0.1");
    // Long enough that digit grouping from a locale would show.
    EXPECT_EQ(Utf8(XStr(1234567890123.0).unicodeForm()), "1234567890123");
    EXPECT_EQ(Utf8(XStr(-2.5e-7).unicodeForm()), "-2.5e-07");
    EXPECT_EQ(Utf8(XStr(std::int32_t{-1234567}).unicodeForm()), "-1234567");
    EXPECT_EQ(Utf8(XStr(std::uint32_t{4294967295u}).unicodeForm()), "4294967295");
    EXPECT_EQ(Utf8(XStr(std::uint64_t{1234567890123ull}).unicodeForm()), "1234567890123");
}

TEST_F(NumberLocaleTest, ParsesStayClassic)
{
    // Not a skip: the checks still mean something under the C++ locale alone.
    if (!m_haveCLocale)
        GTEST_LOG_(INFO) << qeltest::kCommaLocale << " is not installed; only the C++ global locale is set";
    double value = 0;
    EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(QEL_XML("1.5"), value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(XStr(0.1).unicodeForm(), value));
    EXPECT_EQ(value, 0.1);
    EXPECT_EQ(XMLStrUtil::XMLStrToInt(QEL_XML("1234567")), 1234567);
    QEL::Matrix3d m;
    // Here commas separate the sixteen values, row by row, so 0.25, the fourth, lands at row 0,
    // column 3.
    XMLStrUtil::GetTransfFromStr("1.5,0,0,0.25,0,1,0,0,0,0,1,0,0,0,0,1", m);
    EXPECT_EQ(QEL::StandIn::ElementOf(m, 0, 0), 1.5);
    EXPECT_EQ(QEL::StandIn::ElementOf(m, 0, 3), 0.25);
}
