// XML text made from values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <standin_model/Comparisons.h>
#include <string>

#include "qel_xml_util/text/XStr.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/XmlText.h"

using QEL::XStr;
using qeltest::Utf8;

namespace {

// The text a classic-locale stream with precision 13 writes: the reference
// the formatting must match byte for byte.
std::string StreamText(double value)
{
    std::ostringstream out;
    // A new stream takes the global locale, which may write a decimal comma or group digits; the
    // classic locale keeps the reference fixed.
    out.imbue(std::locale::classic());
    // With neither fixed nor scientific format set, the precision counts significant digits and
    // trailing zeros are dropped, so 100.0 gives "100".
    out.precision(13);
    out << value;
    return out.str();
}

}  // namespace

// Every digit count, at both ends of each, and both signs: the text is the
// one std::to_string writes.
TEST(XStrTest, IntegerTextsOfEveryLength)
{
    std::uint64_t power = 1;
    for (int digits = 1; digits <= 20; ++digits) {
        // For a power of 100 the values are 100, 99, 101, 500 and 150. In the last round, 10^19
        // times 5 does not fit and wraps modulo 2^64; that is well defined for unsigned types, and
        // both sides get the same wrapped value.
        for (const std::uint64_t value : {power, power - 1, power + 1, power * 5, power + power / 2}) {
            // The temporary XStr lives to the end of the full expression, long enough for Utf8 to
            // read its text. A pointer stored from it would dangle on the next line.
            EXPECT_EQ(Utf8(XStr(value).unicodeForm()), std::to_string(value));
            // Clearing the top bit keeps the value at or below the signed maximum, so the negation
            // two lines down cannot overflow. The minimum itself is never reached this way.
            const std::int64_t signedValue = static_cast<std::int64_t>(value & 0x7FFFFFFFFFFFFFFFu);
            EXPECT_EQ(Utf8(XStr(signedValue).unicodeForm()), std::to_string(signedValue));
            EXPECT_EQ(Utf8(XStr(-signedValue).unicodeForm()), std::to_string(-signedValue));
            // Keeps the low 32 bits, which gives further samples once the power outgrows the type:
            // 10000000000 becomes 1410065408.
            const std::uint32_t small = static_cast<std::uint32_t>(value);
            EXPECT_EQ(Utf8(XStr(small).unicodeForm()), std::to_string(small));
            const std::int32_t smallSigned = static_cast<std::int32_t>(small & 0x7FFFFFFFu);
            EXPECT_EQ(Utf8(XStr(smallSigned).unicodeForm()), std::to_string(smallSigned));
            EXPECT_EQ(Utf8(XStr(-smallSigned).unicodeForm()), std::to_string(-smallSigned));
        }
        // The last power, 10^19, already has 20 digits; another factor of ten would exceed 64
        // bits.
        if (digits < 20)
            power *= 10;
    }
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<std::uint64_t>::max()).unicodeForm()), "18446744073709551615");
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<std::uint32_t>::max()).unicodeForm()), "4294967295");
}

TEST(XStrTest, IntegerTexts)
{
    EXPECT_EQ(Utf8(XStr(std::int32_t{0}).unicodeForm()), "0");
    EXPECT_EQ(Utf8(XStr(std::int32_t{-1}).unicodeForm()), "-1");
    EXPECT_EQ(Utf8(XStr(std::int32_t{2147483647}).unicodeForm()), "2147483647");
    // The magnitude 2147483648 does not fit in the signed type, so a formatter that simply negated
    // the value first would overflow.
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<std::int32_t>::min()).unicodeForm()), "-2147483648");
    EXPECT_EQ(Utf8(XStr(std::uint32_t{4294967295u}).unicodeForm()), "4294967295");
    EXPECT_EQ(Utf8(XStr(std::uint64_t{18446744073709551615ull}).unicodeForm()), "18446744073709551615");
    EXPECT_EQ(Utf8(XStr(std::uint64_t{1234567890123ull}).unicodeForm()), "1234567890123");
}

// Every integer type has its decimal text: the 64-bit signed type and long
// (32 bits on Windows, 64 elsewhere) were ambiguous between the fixed-width
// forms.
TEST(XStrTest, EveryIntegerTypeWritesItsDecimalText)
{
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<std::int64_t>::min()).unicodeForm()), "-9223372036854775808");
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<std::int64_t>::max()).unicodeForm()), "9223372036854775807");
    EXPECT_EQ(Utf8(XStr(std::int64_t{-1}).unicodeForm()), "-1");
    // The minimum is made by subtraction because 2147483648 does not fit in a 32-bit long.
    EXPECT_EQ(Utf8(XStr(-2147483647L - 1).unicodeForm()), "-2147483648");
    // The width of long depends on the platform, so the expected text is computed and not written
    // out.
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<long>::max()).unicodeForm()),
              std::to_string(std::numeric_limits<long>::max()));
    EXPECT_EQ(Utf8(XStr(-5LL).unicodeForm()), "-5");
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<unsigned long>::max()).unicodeForm()),
              std::to_string(std::numeric_limits<unsigned long>::max()));
    EXPECT_EQ(Utf8(XStr(std::numeric_limits<unsigned long long>::max()).unicodeForm()), "18446744073709551615");
    EXPECT_EQ(Utf8(XStr(std::size_t{42}).unicodeForm()), "42");
    EXPECT_EQ(Utf8(XStr(static_cast<short>(-300)).unicodeForm()), "-300");
    // A character type must come out as its number, not as the character with that code.
    EXPECT_EQ(Utf8(XStr(static_cast<unsigned char>(200)).unicodeForm()), "200");
    EXPECT_EQ(Utf8(XStr(true).unicodeForm()), "True");  // still the boolean text
}

TEST(XStrTest, DoubleTextsUseThirteenSignificantDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // Plain notation holds while the decimal exponent is from -4 to 12: 1234567890123 stays plain,
    // 1e13 does not, and 0.00001 becomes "1e-05" with at least two exponent digits. The exponent
    // counts after rounding, so 9999999999999.5 rounds up to "1e+13". Negative zero keeps its
    // sign.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.3333333333333"},
        {std::sqrt(2.0), "1.414213562373"},
        {1234567890123.0, "1234567890123"},
        {1e13, "1e+13"},
        {1234567890123456.0, "1.234567890123e+15"},
        {1e20, "1e+20"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-0.0, "-0"},
        {0.0, "0"},
        {9999999999999.5, "1e+13"},
        {1e-300, "1e-300"},
        {1.7976931348623157e308, "1.797693134862e+308"},
        {5e-324, "4.940656458412e-324"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(XStr(c.value).unicodeForm()), c.text) << c.text;
    }
}

TEST(XStrTest, DoubleTextsMatchTheClassicStreamAcrossAllExponents)
{
    // 1.9999999999999 has fourteen digits, so at exponent 0 rounding to thirteen carries all the
    // way up to "2".
    const double mantissas[] = {1.0, 1.1, 1.5, 1.9999999999999, 3.14159265358979, 0.7071067811865476, 1.0 / 3.0};
    int checked = 0;
    for (double m : mantissas) {
        // From the smallest subnormal, 2^-1074, to the top binary exponent of a double. At the low
        // end 1/3 scales to zero, so "0" and "-0" are compared too.
        for (int e = -1074; e <= 1023; ++e) {
            for (double sign : {1.0, -1.0}) {
                double value = sign * std::ldexp(m, e);
                // Only 3.14159265358979 at exponent 1023 overflows to infinity, once for each
                // sign.
                if (!std::isfinite(value))
                    continue;
                // An ASSERT ends the test at the first mismatch, where an EXPECT could report
                // thousands.
                ASSERT_EQ(Utf8(XStr(value).unicodeForm()), StreamText(value)) << value;
                ++checked;
            }
        }
    }
    // The loops reach 7 * 2098 * 2 = 29372 values, less the two infinite ones; the bound catches a
    // sweep that skips most of them.
    EXPECT_GT(checked, 20000);
}

TEST(XStrTest, BooleanAndEnumerationTexts)
{
    EXPECT_EQ(Utf8(XStr(true).unicodeForm()), "True");
    EXPECT_EQ(Utf8(XStr(false).unicodeForm()), "False");
    EXPECT_EQ(Utf8(XStr(QEL::kUnitType_Meter).unicodeForm()), "kUnitType_Meter");
    EXPECT_EQ(Utf8(XStr(QEL::kUnitType_Year).unicodeForm()), "kUnitType_Year");
    // A unit outside the table, on either side, falls back to the NULL name, whereas unknown
    // property and sketch types below give an empty text.
    EXPECT_EQ(Utf8(XStr(static_cast<QEL::UnitTypeEnum>(50)).unicodeForm()), "kUnitType_NULL");
    EXPECT_EQ(Utf8(XStr(static_cast<QEL::UnitTypeEnum>(-1)).unicodeForm()), "kUnitType_NULL");
    EXPECT_EQ(Utf8(XStr(QEL::kString).unicodeForm()), "kString");
    EXPECT_EQ(Utf8(XStr(QEL::kTime).unicodeForm()), "kTime");
    EXPECT_EQ(Utf8(XStr(static_cast<QEL::CustomPropertyTypeEnum>(5)).unicodeForm()), "");
    EXPECT_EQ(Utf8(XStr(QEL::ISketch::kSketchType_2D).unicodeForm()), "kSketchType_2D");
    EXPECT_EQ(Utf8(XStr(QEL::ISketch::kSketchType_3D).unicodeForm()), "kSketchType_3D");
    EXPECT_EQ(Utf8(XStr(static_cast<QEL::ISketch::SketchTypeEnum>(-7)).unicodeForm()), "");
}

TEST(XStrTest, UnitNamesCoverTheWholeTable)
{
    EXPECT_STREQ(XStr::UnitTypetoStr(QEL::kUnitType_NULL), "kUnitType_NULL");
    EXPECT_STREQ(XStr::UnitTypetoStr(QEL::kUnitType_MilliMeter), "kUnitType_MilliMeter");
    EXPECT_STREQ(XStr::UnitTypetoStr(QEL::kUnitType_Astronomical), "kUnitType_Astronomical");
    EXPECT_STREQ(XStr::UnitTypetoStr(QEL::kUnitType_Lightyears), "kUnitType_Lightyears");
    EXPECT_STREQ(XStr::UnitTypetoStr(QEL::kUnitType_Slug), "kUnitType_Slug");
    // With a start position of 0, rfind matches only at the very beginning, so this is a prefix
    // check. It covers values 0 to 49; the exact names are compared only for the units above.
    for (int u = 0; u < 50; ++u)
        EXPECT_EQ(std::string(XStr::UnitTypetoStr(static_cast<QEL::UnitTypeEnum>(u))).rfind("kUnitType_", 0), 0u);
}

TEST(XStrTest, EightBitStringsAreReadAsUtf8)
{
    XStr empty("");
    // Even an empty string must give a terminated text, not a null pointer.
    ASSERT_NE(empty.unicodeForm(), nullptr);
    EXPECT_EQ(empty.unicodeForm()[0], 0);
    XStr path("Path");
    EXPECT_EQ(qeltest::XmlString(path.unicodeForm()), QEL_XML("Path"));
    XStr accented("Stra\xC3\x9F"
                  "e \xF0\x9F\x98\x80");
    // The sharp s is the single unit DF. U+1F600 less 0x10000 is F600, whose upper ten bits 3D and
    // lower ten bits 200 give the pair D83D DE00.
    EXPECT_EQ(qeltest::XmlString(accented.unicodeForm()),
              (qeltest::XmlString{QEL_XML('S'), QEL_XML('t'), QEL_XML('r'), QEL_XML('a'), 0xDF, QEL_XML('e'),
                                  QEL_XML(' '), 0xD83D, 0xDE00}));
    // The cast picks the const char* form; a null pointer reads as an empty text.
    XStr null(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.unicodeForm()[0], 0);
}

TEST(XStrTest, FrameworkAndStandardStringsAreReadAsUtf8LikeCharPointers)
{
    const char* const texts[] = {"", "Path", "Stra\xC3\x9F\x65 \xF0\x9F\x98\x80"};  // \x65 is 'e'
    for (const char* text : texts) {
        const std::string expected = Utf8(XStr(text).unicodeForm());
        EXPECT_EQ(Utf8(XStr(QEL::UTF8String(text)).unicodeForm()), expected) << text;
        EXPECT_EQ(Utf8(XStr(std::string(text)).unicodeForm()), expected) << text;
    }
    // The DOM's texts end at the first zero unit; so do these.
    const std::string withZero("ab\0cd", 5);
    // The explicit length 5 keeps the zero and "cd" inside withZero, so the cut to "ab" happens on
    // the way through XStr.
    EXPECT_EQ(Utf8(XStr(withZero).unicodeForm()), "ab");
    EXPECT_EQ(Utf8(XStr(QEL::StandIn::Utf8(withZero)).unicodeForm()), "ab");
}

TEST(XStrTest, CopiesHoldTheirOwnText)
{
    XStr owned(std::int32_t{42});
    XStr text("abc");
    {
        XStr copyOwned(owned);
        XStr copyText(text);
        // Different addresses show that each copy has its own buffer; a shared one could be
        // released by the copy while the original still uses it.
        EXPECT_NE(copyOwned.unicodeForm(), owned.unicodeForm());
        EXPECT_NE(copyText.unicodeForm(), text.unicodeForm());
        EXPECT_EQ(Utf8(copyOwned.unicodeForm()), "42");
        EXPECT_EQ(Utf8(copyText.unicodeForm()), "abc");
        // The copies trade contents, number text for string text, and each assignment must replace
        // text the target already holds.
        copyOwned = text;
        copyText = owned;
        EXPECT_EQ(Utf8(copyOwned.unicodeForm()), "abc");
        EXPECT_EQ(Utf8(copyText.unicodeForm()), "42");
        XStr& self = copyOwned;
        // An assignment that released the old text before copying would lose its own source here.
        copyOwned = self;
        EXPECT_EQ(Utf8(copyOwned.unicodeForm()), "abc");
    }
    // The copies are gone by now, and their end must not have touched the originals.
    EXPECT_EQ(Utf8(owned.unicodeForm()), "42");
    EXPECT_EQ(Utf8(text.unicodeForm()), "abc");
}
