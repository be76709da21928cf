// Values read back from XML text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qel_api/AssertOption.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/XmlText.h"

using QEL::Matrix3d;
using QEL::UTF8String;
using QEL::XMLStrUtil;
using QEL::XStr;

// Checks the conversions from XML text to strings, ints, doubles, unit enums and transforms,
// mostly by running tables of inputs against expected answers. Failure shows in two ways: the
// two-argument parsers answer false and leave the caller's variable alone, while GetTransfFromStr
// returns nothing and puts the identity in the matrix. Outputs are therefore preset to a value
// that a wrong write, or a missing one, would give away. The last test turns on a shared assertion
// switch and has to turn it off again for the tests that follow.
TEST(XMLStrUtilTest, StringConversionsGiveEmptyStringsForNull)
{
    EXPECT_TRUE(XMLStrUtil::XMLStrToAStr(nullptr).IsEmpty());
    EXPECT_TRUE(QEL::StandIn::Str(XMLStrUtil::XMLStrToWStr(nullptr)).empty());
    EXPECT_EQ(XMLStrUtil::XMLStrToAStr(QEL_XML("model.qelid")), UTF8String("model.qelid"));
    // The two units after 'a' are a surrogate pair for the single character U+1F600, and both must
    // come through; the 0 ends the string.
    const XMLCh text[] = {QEL_XML('a'), 0xD83D, 0xDE00, 0};
    EXPECT_EQ(QEL::StandIn::Str(XMLStrUtil::XMLStrToWStr(text)), qeltest::XmlString(text));
}

TEST(XMLStrUtilTest, IntegersParseWithinTheRangeOfInt)
{
    struct Case {
        const XMLCh* text;
        int value;
        bool read;  // false: a failure, which the one-argument form also answers 0 for
    };
    // A sign and surrounding spaces are accepted, but the rest must be digits to the end, so
    // "12abc" does not give 12. The lowest int is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int. Wrapping to 32 bits would turn 4294967297 into 1, a
    // plausible number that the table rules out.
    const Case cases[] = {
        {QEL_XML("7"), 7, true},
        {QEL_XML("-12"), -12, true},
        {QEL_XML("+5"), 5, true},
        {QEL_XML(" 42 "), 42, true},
        {QEL_XML("2147483647"), 2147483647, true},
        {QEL_XML("-2147483648"), -2147483647 - 1, true},
        {QEL_XML("0"), 0, true},
        {QEL_XML(""), 0, false},
        {QEL_XML("abc"), 0, false},
        {QEL_XML("True"), 0, false},
        {QEL_XML("1.5"), 0, false},
        {QEL_XML("12abc"), 0, false},
        // Out of range: 0, never a wrapped value.
        {QEL_XML("2147483648"), 0, false},
        {QEL_XML("-2147483649"), 0, false},
        {QEL_XML("3000000000"), 0, false},
        {QEL_XML("4294967297"), 0, false},
        {QEL_XML("99999999999999999999"), 0, false},
    };
    for (const Case& c : cases) {
        const XMLCh* text = reinterpret_cast<const XMLCh*>(c.text);
        EXPECT_EQ(XMLStrUtil::XMLStrToInt(text), c.value) << qeltest::Utf8(text);
        // No row expects -99, so finding it afterwards proves that a failed parse wrote nothing,
        // not even 0.
        int value = -99;
        EXPECT_EQ(XMLStrUtil::XMLStrToInt(text, value), c.read) << qeltest::Utf8(text);
        EXPECT_EQ(value, c.read ? c.value : -99) << qeltest::Utf8(text);
    }
    // Null answers 0 here just as the text "0" does; only the two-argument form tells them apart.
    EXPECT_EQ(XMLStrUtil::XMLStrToInt(nullptr), 0);
    int value = -99;
    EXPECT_FALSE(XMLStrUtil::XMLStrToInt(nullptr, value));
    EXPECT_EQ(value, -99);
}

TEST(XMLStrUtilTest, DoublesParseOrLeaveTheValueUntouched)
{
    double value = 9.0;
    EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(QEL_XML("1.5"), value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(QEL_XML("-2.5E3"), value));
    EXPECT_EQ(value, -2500.0);
    // The double is written as text and read back, and the exact comparison holds only if that
    // text carries enough digits. The XStr temporary lives until the end of the statement, so its
    // buffer outlasts the call.
    EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(XStr(0.1).unicodeForm(), value));
    EXPECT_EQ(value, 0.1);

    // Set again because the successes above changed it; the one comparison at the end then covers
    // all four failures.
    value = 9.0;
    EXPECT_FALSE(XMLStrUtil::XMLStrToDouble(QEL_XML("abc"), value));
    EXPECT_FALSE(XMLStrUtil::XMLStrToDouble(QEL_XML("1,5"), value));
    EXPECT_FALSE(XMLStrUtil::XMLStrToDouble(QEL_XML(""), value));
    EXPECT_FALSE(XMLStrUtil::XMLStrToDouble(nullptr, value));
    EXPECT_EQ(value, 9.0);
}

TEST(XMLStrUtilTest, SplitStrAppendsTrimmedNonEmptyPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Only spaces are trimmed, and only at the ends of a piece: "\ta ,b\n" keeps its tab and
    // newline, and "whole piece" its inner space.
    const Case cases[] = {
        {"a, b,,c ,", {"a", "b", "c"}},       {"", {}},      {" , ,, ", {}},
        {"  whole piece  ", {"whole piece"}}, {",x", {"x"}}, {"\ta ,b\n", {"\ta", "b\n"}},
    };
    for (const Case& c : cases) {
        // The piece already present shows that SplitStr appends instead of clearing, hence the + 1
        // in the size and index below.
        std::vector<UTF8String> pieces{UTF8String("kept")};
        XMLStrUtil::SplitStr(c.text, ",", pieces);
        // Asserted, since the loop below would index past the end if pieces were absent.
        ASSERT_EQ(pieces.size(), c.pieces.size() + 1) << c.text;
        EXPECT_EQ(pieces[0], UTF8String("kept"));
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(QEL::StandIn::Str(pieces[i + 1]), c.pieces[i]) << c.text;
    }
}

TEST(XMLStrUtilTest, UnitNamesMatchExactly)
{
    struct Case {
        const char* text;
        bool found;
        QEL::UnitTypeEnum unit;
    };
    const Case cases[] = {
        {"kUnitType_Meter", true, QEL::kUnitType_Meter},
        {"kUnitType_NULL", true, QEL::kUnitType_NULL},
        {"kUnitType_Year", true, QEL::kUnitType_Year},
        {"kUnitType_Parsecs", true, QEL::kUnitType_Parsecs},
        {"", false, QEL::kUnitType_Inch},
        {"Meter", false, QEL::kUnitType_Inch},
        {"kUnitType_meter", false, QEL::kUnitType_Inch},
        {" kUnitType_Meter", false, QEL::kUnitType_Inch},
        {"kUnitType_Meters", false, QEL::kUnitType_Inch},
    };
    for (const Case& c : cases) {
        // No found row expects Inch, so a match must overwrite it and a miss must leave it.
        QEL::UnitTypeEnum unit = QEL::kUnitType_Inch;
        EXPECT_EQ(XMLStrUtil::StringToUnitType(c.text, unit), c.found) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
    // Values 0 to 49 go to their names and back; two units sharing one name would fail here.
    for (int u = 0; u < 50; ++u) {
        QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
        ASSERT_TRUE(XMLStrUtil::StringToUnitType(XStr::UnitTypetoStr(static_cast<QEL::UnitTypeEnum>(u)), unit));
        EXPECT_EQ(unit, u);
    }
}

TEST(XMLStrUtilTest, TransformsReadSixteenNumbersRowByRow)
{
    // Each group of four numbers is one row, so the translation 10, 20, 30.5 sits at the fourth,
    // eighth and twelfth places. Reading by columns would put it in the bottom row.
    const double expected[4][4] = {{1, 0, 0, 10}, {0, 2, 0, 20}, {0, 0, 1, 30.5}, {0, 0, 0, 1}};
    Matrix3d want;
    ASSERT_TRUE(want.SetHomogeneousTransf(expected));

    // Spaces after commas, a doubled comma and a trailing comma do not count as numbers, so each
    // text still yields sixteen.
    for (const char* text :
         {"1,0,0,10,0,2,0,20,0,0,1,30.5,0,0,0,1", "1, 0, 0, 10,  0, 2, 0, 20, 0, 0, 1, 30.5, 0, 0, 0, 1",
          "1,0,0,10,,0,2,0,20,0,0,1,30.5,0,0,0,1,"}) {
        Matrix3d m;
        XMLStrUtil::GetTransfFromStr(text, m);
        EXPECT_EQ(m, want) << text;
    }
    Matrix3d identity;
    XMLStrUtil::GetTransfFromStr("1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", identity);
    EXPECT_TRUE(QEL::StandIn::IsIdentity(identity));
}

TEST(XMLStrUtilTest, TransformsThatDoNotParseLeaveTheDefault)
{
    // Starts from a shift of 5 along x, so an identity afterwards was put there by the call.
    const double shifted[4][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // In order: no numbers, fifteen, seventeen, a letter among sixteen, sixteen zeros, which form
    // no invertible matrix, and a NaN in the last place.
    for (const char* text :
         {"", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,1", "1,0,0,0,0,1,0,x,0,0,1,0,0,0,0,1",
          "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,NaN"}) {
        Matrix3d m;
        ASSERT_TRUE(m.SetHomogeneousTransf(shifted));
        XMLStrUtil::GetTransfFromStr(text, m);
        EXPECT_TRUE(QEL::StandIn::IsIdentity(m)) << text;
    }
}

TEST(XMLStrUtilTest, EnabledAssertionsChangeNoResult)
{
    QEL::StandIn::SetAssertEnabled(true);
    unsigned long before = QEL::StandIn::AssertQueryCount();
    Matrix3d m;
    XMLStrUtil::GetTransfFromStr("2,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", m);
    EXPECT_EQ(QEL::StandIn::ElementOf(m, 0, 0), 2.0);
    EXPECT_STREQ(XStr::UnitTypetoStr(static_cast<QEL::UnitTypeEnum>(99)), "kUnitType_NULL");
    // Switched off before the last check; the checks above are EXPECTs, which do not leave the
    // test on failure, so this line is still reached. The higher query count then shows that the
    // calls did consult the assertion switch.
    QEL::StandIn::SetAssertEnabled(false);
    EXPECT_GT(QEL::StandIn::AssertQueryCount(), before);
}
