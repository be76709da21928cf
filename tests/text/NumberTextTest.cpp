// Integer, double and transform texts read by the library itself: the same
// answers as Xerces' own reading (the reference), on any thread, whatever
// locale the process or the thread has.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <locale.h>
#include <standin_model/Comparisons.h>

#include <qel_api/UTF16String.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/CommaPunct.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/ExactDecimal.h"
#include "tests/support/XercesNumberReference.h"
#include "tests/support/XmlText.h"

using QEL::XMLStrUtil;
using qeltest::Utf8;

using qeltest::kCommaLocale;

namespace {

// Checks the library's reading of integers, doubles, flags and transforms against fixed tables and
// against the reference readings in qelref, then repeats a few parses while C locales change. The
// tables hold both readers to the same expected value, and drawn or computed texts go through
// ExpectSameAsReference, which compares the two readers with each other. Doubles are mostly
// compared by their bits, so the sign of a zero counts. The threaded tests at the end count
// failures of ParsesClassically in an atomic and assert on the main thread after joining.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing with == would take -0.0 for 0.0, whose bits differ in the top one, and would never
// match a NaN with itself. The copy through memcpy is the well-defined way to get at the bits.
std::uint64_t Bits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Both readings of one text: the library's and the reference's.
void ExpectSameAsReference(const qeltest::XmlString& text)
{
    const XMLCh* xml = text.c_str();
    EXPECT_EQ(XMLStrUtil::XMLStrToInt(xml), qelref::XercesInt(xml)) << Utf8(xml);
    // Both start from the same odd value, so two refusals that leave it alone compare equal, while
    // a reader that writes before refusing shows up in the bits.
    double mine = -7.25;
    double theirs = -7.25;
    const bool mineRead = XMLStrUtil::XMLStrToDouble(xml, mine);
    const bool theirsRead = qelref::XercesDouble(xml, theirs);
    EXPECT_EQ(mineRead, theirsRead) << Utf8(xml);
    EXPECT_EQ(Bits(mine), Bits(theirs)) << Utf8(xml) << ": " << mine << " against " << theirs;
    EXPECT_EQ(XMLStrUtil::XMLStrToAStr(xml), qelref::XercesAStr(xml)) << Utf8(xml);
}

}  // namespace

// A result of 0 stands both for a real zero and for a text that is refused, so the table cannot
// tell these apart. The row 4294967297 is 2^32 + 1: cut to 32 bits it would give 1, so the
// expected 0 proves the range check.
TEST(NumberTextTest, IntegerTexts)
{
    struct Case {
        const XMLCh* text;
        int value;
    };
    // Beside the plain forms of XMLStrUtilTest: white space, signs, range.
    const Case cases[] = {
        {QEL_XML("-0"), 0},
        {QEL_XML("\t\n5\r"), 5},
        {QEL_XML("0000000000000000000000012"), 12},
        // The C library also skips vertical tab and form feed in front.
        {QEL_XML("\v1"), 1},
        {QEL_XML("\f1"), 1},
        {QEL_XML("\v \t-5"), -5},
        {QEL_XML(" \v\f 9"), 9},
        // Out of int, however the digits are introduced: never wrapped.
        {QEL_XML("2147483648"), 0},
        {QEL_XML("-2147483649"), 0},
        {QEL_XML("3000000000"), 0},
        {QEL_XML("\v3000000000"), 0},
        {QEL_XML("\f-3000000000"), 0},
        {QEL_XML("4294967297"), 0},
        {QEL_XML("\v4294967297"), 0},
        {QEL_XML("99999999999999999999"), 0},
        {QEL_XML("-99999999999999999999999999999"), 0},
        // Not integers.
        {QEL_XML(""), 0},
        {QEL_XML("   "), 0},
        {QEL_XML("\v"), 0},
        {QEL_XML("+"), 0},
        {QEL_XML("-"), 0},
        {QEL_XML("- 5"), 0},
        {QEL_XML("--1"), 0},
        {QEL_XML("1\v"), 0},
        {QEL_XML("1 2"), 0},
        {QEL_XML("abc"), 0},
        {QEL_XML("True"), 0},
        {QEL_XML("0x10"), 0},
        {QEL_XML("1.0"), 0},
        {QEL_XML("1e3"), 0},
        {QEL_XML("\uFF11"), 0},  // a fullwidth digit
        {QEL_XML("5\u00E9"), 0},
        {QEL_XML("\u00A05"), 0},
        {QEL_XML("\u20285"), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XMLStrUtil::XMLStrToInt(c.text), c.value) << Utf8(c.text);
        // Holding the reference to the same table keeps the comparisons in the drawn tests
        // meaningful: a wrong reference fails here first.
        EXPECT_EQ(qelref::XercesInt(c.text), c.value) << Utf8(c.text);
    }
    EXPECT_EQ(XMLStrUtil::XMLStrToInt(nullptr), 0);
}

TEST(NumberTextTest, DoubleTexts)
{
    struct Case {
        const XMLCh* text;
        // Kept apart from the value, because a text can be read and still give 0 or an infinity,
        // as "INF" and "1e400" do.
        bool read;
        double value;
    };
    // For a floating type, min() is the smallest positive normal value, 2^-1022, and not the most
    // negative one. The row ending in 011e-308 lies just below it and therefore reads as +0.
    const double smallestNormal = std::numeric_limits<double>::min();
    const Case cases[] = {
        {QEL_XML("1.5"), true, 1.5},
        {QEL_XML(" 1.5 "), true, 1.5},
        {QEL_XML("\t\n-2.5\r"), true, -2.5},
        {QEL_XML("+1"), true, 1.0},
        {QEL_XML("1."), true, 1.0},
        {QEL_XML(".5"), true, 0.5},
        {QEL_XML("1.e3"), true, 1000.0},
        {QEL_XML("1E5"), true, 1e5},
        {QEL_XML("1e+5"), true, 1e5},
        {QEL_XML("1e05"), true, 1e5},
        {QEL_XML("1e-0"), true, 1.0},
        {QEL_XML("0.1"), true, 0.1},
        {QEL_XML("3000000000"), true, 3e9},
        {QEL_XML("99999999999999999999"), true, 1e20},
        {QEL_XML("1.7976931348623157e308"), true, std::numeric_limits<double>::max()},
        {QEL_XML("2.2250738585072014e-308"), true, smallestNormal},
        // The zero forms, signs kept.
        {QEL_XML("0"), true, 0.0},
        {QEL_XML("-0"), true, -0.0},
        {QEL_XML("00.00"), true, 0.0},
        {QEL_XML("0."), true, 0.0},
        {QEL_XML(".0"), true, 0.0},
        {QEL_XML("+."), true, 0.0},
        {QEL_XML("-."), true, -0.0},
        {QEL_XML("-0.0e5"), true, -0.0},
        {QEL_XML("0e999999"), true, 0.0},
        // The special values read as 0.
        {QEL_XML("INF"), true, 0.0},
        {QEL_XML("-INF"), true, 0.0},
        {QEL_XML("NaN"), true, 0.0},
        // Beyond the largest double: an infinity of the text's sign.
        {QEL_XML("1e400"), true, kInf},
        {QEL_XML("-1e400"), true, -kInf},
        {QEL_XML("1.7976931348623159e308"), true, kInf},
        {QEL_XML("1000000000000000000000000000000000000000e300"), true, kInf},
        // Subnormal results read as +0; results that round to zero keep the sign.
        {QEL_XML("4.9e-324"), true, 0.0},
        {QEL_XML("-4.9e-324"), true, 0.0},
        {QEL_XML("-3e-324"), true, 0.0},
        {QEL_XML("2.2250738585072011e-308"), true, 0.0},
        {QEL_XML("1e-400"), true, 0.0},
        {QEL_XML("-1e-400"), true, -0.0},
        {QEL_XML("-2e-324"), true, -0.0},
        {QEL_XML("-0.000000000000000000000000000000001e-300"), true, -0.0},
        {QEL_XML("1e-99999999999999999999"), true, 0.0},
        // Not doubles.
        {QEL_XML(""), false, 0},
        {QEL_XML("  "), false, 0},
        {QEL_XML("."), false, 0},
        {QEL_XML("+"), false, 0},
        {QEL_XML("-"), false, 0},
        {QEL_XML("+INF"), false, 0},
        {QEL_XML("inf"), false, 0},
        {QEL_XML("nan"), false, 0},
        {QEL_XML("Infinity"), false, 0},
        {QEL_XML("0x10"), false, 0},
        {QEL_XML("1e"), false, 0},
        {QEL_XML("1e+"), false, 0},
        {QEL_XML(".e3"), false, 0},
        {QEL_XML("1..2"), false, 0},
        {QEL_XML("0.0.0"), false, 0},
        {QEL_XML("-.."), false, 0},
        {QEL_XML("+-0"), false, 0},
        {QEL_XML("--1"), false, 0},
        {QEL_XML("1,5"), false, 0},
        {QEL_XML("1 5"), false, 0},
        {QEL_XML("\v1"), false, 0},
        {QEL_XML("\f1"), false, 0},
        {QEL_XML("1\v"), false, 0},
        {QEL_XML("abc"), false, 0},
        {QEL_XML("1d5"), false, 0},
        {QEL_XML("\u00A01"), false, 0},
        {QEL_XML("1\u00E9"), false, 0},
        {QEL_XML("\uFF11"), false, 0},
    };
    for (const Case& c : cases) {
        double mine = -7.25;
        double theirs = -7.25;
        EXPECT_EQ(XMLStrUtil::XMLStrToDouble(c.text, mine), c.read) << Utf8(c.text);
        EXPECT_EQ(qelref::XercesDouble(c.text, theirs), c.read) << Utf8(c.text);
        // A refused text must leave the caller's variable as it was, so the starting value is what
        // is expected then, and the value column of that row is ignored.
        const double expected = c.read ? c.value : -7.25;
        // Bits matter in this table: "-0" must give a negative zero, while "-4.9e-324" must give a
        // positive one.
        EXPECT_EQ(Bits(mine), Bits(expected)) << Utf8(c.text) << ": " << mine;
        EXPECT_EQ(Bits(theirs), Bits(expected)) << Utf8(c.text) << ": reference " << theirs;
    }
    double untouched = -7.25;
    EXPECT_FALSE(XMLStrUtil::XMLStrToDouble(nullptr, untouched));
    EXPECT_EQ(untouched, -7.25);
}

// Texts drawn from the characters that matter to either rule, and numbers
// near every boundary of the double range, read as the reference reads them.
TEST(NumberTextTest, DrawnTextsReadAsTheReferenceReadsThem)
{
    // Zero appears four times, and 'N' and 'a' twice, so they are drawn more often than the other
    // characters.
    const XMLCh alphabet[] = QEL_XML("0123456789000.+-eE \t\n\r\v\fINFNaax\u00E9\u00A0\u2028");
    // The fixed seed makes a failing draw come back on the next run with the same standard
    // library. Another library may map the same engine output to other numbers.
    std::mt19937 rng(20261224);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 40000; ++n) {
        qeltest::XmlString text;
        // A length of 0 is allowed, so the empty text is drawn as well.
        const int length = pick(0, 10);
        // The array size counts the closing NUL, so the last index that may be drawn is the size
        // less 2.
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[pick(0, static_cast<int>(std::size(alphabet)) - 2)]);
        ExpectSameAsReference(text);
    }
    // Most of these exponents sit at the edges of the double range: the largest value is near
    // 1.8e308, the smallest normal near 2.2e-308 and the smallest subnormal near 4.9e-324.
    const char* const exponents[] = {"308", "309", "-307", "-308", "-323", "-324", "-325", "+9", "-10", "400", "-400"};
    for (int n = 0; n < 20000; ++n) {
        // Two texts in three have no sign. The multiples of 3 alternate: 0 gives '+', 3 gives '-',
        // 6 gives '+' again.
        std::string text = n % 3 ? "" : (n % 2 ? "-" : "+");
        for (int i = pick(0, 3); i > 0; --i)
            text += '0';
        // Up to 20 digits go past the 17 that identify a double, so rounding is exercised. With no
        // digits drawn here or after the point, the text may be no number at all, which both
        // readers must then refuse alike.
        for (int i = pick(0, 20); i > 0; --i)
            text += static_cast<char>('0' + pick(0, 9));
        if (pick(0, 1)) {
            text += '.';
            for (int i = pick(0, 20); i > 0; --i)
                text += static_cast<char>('0' + pick(0, 9));
        }
        // Three texts in four get an exponent.
        if (pick(0, 3))
            text +=
                std::string(pick(0, 1) ? "e" : "E") + exponents[pick(0, static_cast<int>(std::size(exponents)) - 1)];
        // The text is plain ASCII, so widening it one character at a time gives the right XML
        // text.
        const qeltest::XmlString xml(text.begin(), text.end());
        ExpectSameAsReference(xml);
        ExpectSameAsReference(QEL_XML(" ") + xml + QEL_XML("\t"));
        // A leading vertical tab separates the two rules: the integer reading skips it, the double
        // reading refuses the text.
        ExpectSameAsReference(QEL_XML("\v") + xml);
    }
    // The value is exactly 1, but a reader that first built 1 followed by 5000 zeros as a double
    // would overflow to infinity.
    ExpectSameAsReference(QEL_XML("1") + qeltest::XmlString(5000, QEL_XML('0')) + QEL_XML("e-5000"));
    // After 400 zeros the first digit stands for 2e-401, far below the smallest subnormal, so this
    // probes a long text whose value vanishes.
    ExpectSameAsReference(QEL_XML("0.") + qeltest::XmlString(400, QEL_XML('0')) +
                          QEL_XML("24703282292062327208828439643411068618252990130716238221279284125033775364"));
}

// The exact decimal value of a subnormal (up to 1,076 characters in fixed
// notation) reads as that subnormal, sign kept, as the reference reads it;
// any other text of a subnormal result (one digit more, one less, one
// changed) reads as +0. Around them, the smallest normals read as they are.
TEST(NumberTextTest, ExactSubnormalTextsKeepTheirValue)
{
    // A double has 52 fraction bits. The list takes the smallest patterns, a mixed one, the top
    // bit alone (2^51) and all bits set, which is the largest subnormal.
    const std::uint64_t mantissas[] = {1, 2, 3, 0x123456789ABCD, 0x8000000000000, 0xFFFFFFFFFFFFF};
    for (std::uint64_t mantissa : mantissas) {
        for (std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63}) {
            // The exponent bits stay zero, which makes the value mantissa times 2^-1074. Mantissa
            // 1 is thus about 4.9e-324.
            const std::uint64_t bits = sign | mantissa;
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            const std::string fixed = qeltest::ExactDecimal(value);
            const std::string scientific = qeltest::ExactScientific(value);
            // Splits the digits from the exponent, so that digits can be inserted in front of the
            // 'e' below.
            const std::size_t e = scientific.find('e');
            const std::string signText = sign ? "-" : "";
            // Five spellings of one and the same value: zeros added at the end, or in front after
            // the sign, change nothing. For a negative value the '-' is cut off first and put back
            // before the zeros.
            for (const std::string& text :
                 {fixed, scientific, fixed + "000", signText + "00" + fixed.substr(sign ? 1 : 0),
                  scientific.substr(0, e) + "00" + scientific.substr(e)}) {
                const qeltest::XmlString xml(text.begin(), text.end());
                double mine = -7.25;
                EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(xml.c_str(), mine)) << text;
                EXPECT_EQ(Bits(mine), bits) << text;
                ExpectSameAsReference(xml);
            }
            std::string changed = fixed;
            // Raises the last digit by one, for example '5' to '6'. A '9' becomes '1', since the
            // next character code is no longer a digit.
            changed.back() = changed.back() == '9' ? '1' : static_cast<char>(changed.back() + 1);
            for (const std::string& text : {fixed + "1", fixed.substr(0, fixed.size() - 1), changed,
                                            scientific.substr(0, e) + "1" + scientific.substr(e)}) {
                const qeltest::XmlString xml(text.begin(), text.end());
                double mine = -7.25;
                // The read still succeeds: an inexact text of a subnormal is a valid number that
                // yields zero, not a refusal.
                EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(xml.c_str(), mine)) << text;
                // The expected zero is positive for negative texts too, so the sign bit of the
                // original must be gone.
                EXPECT_EQ(Bits(mine), Bits(0.0)) << text;
                ExpectSameAsReference(xml);
            }
        }
    }
    // The first values outside the subnormal rule: 2^-1022 with either sign, and the double one
    // step above it.
    for (double normal : {std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
                          std::nextafter(std::numeric_limits<double>::min(), 1.0)}) {
        const std::string fixed = qeltest::ExactDecimal(normal);
        ExpectSameAsReference(qeltest::XmlString(fixed.begin(), fixed.end()));
        double mine = 0;
        const std::string text = qeltest::ExactScientific(normal);
        // The temporary string lives until the end of the full expression, so the pointer stays
        // valid throughout the call.
        EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(qeltest::XmlString(text.begin(), text.end()).c_str(), mine));
        EXPECT_EQ(Bits(mine), Bits(normal)) << text;
    }
}

// A flag whose digits are introduced by a vertical tab is range-checked like
// any other: "\v4294967297" would wrap to 1 and read as set.
TEST(NumberTextTest, FlagsOutOfIntAreNotSet)
{
    qeltest::NewDocument doc;
    xercesc::DOMElement* body = doc.AddElement(doc.Root(), "Body");
    struct Case {
        const XMLCh* text;
        bool value;
    };
    const Case cases[] = {{QEL_XML("\v4294967297"), false}, {QEL_XML("\f4294967297"), false},
                          {QEL_XML("4294967297"), false},   {QEL_XML("\v7"), true},
                          {QEL_XML("\f-1"), true},          {QEL_XML("\v0"), false}};
    for (const Case& c : cases) {
        body->setAttribute(QEL_XML("Flag"), c.text);
        // Starts as the opposite of what is expected, so a call that never writes the flag fails
        // the check.
        bool value = !c.value;
        // An out-of-range number still counts as an attribute that was found. Only the flag's
        // value turns false.
        EXPECT_TRUE(QEL::XMLUtils::GetNodeAttribute(body, QEL::XStr("Flag").unicodeForm(), value)) << Utf8(c.text);
        EXPECT_EQ(value, c.value) << Utf8(c.text);
    }
}

TEST(NumberTextTest, TransformsReadAsTheReferenceReadsThem)
{
    const std::string identity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1";
    const std::string texts[] = {
        identity,
        "2, 0, 0, 0.5, 0, 2, 0, -1e2, 0, 0, 2, +3, 0, 0, 0, 1",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1.",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,\t1",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,\v1",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1e400",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,INF",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,+.",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\xC3\xA9",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,\xEF\xBC\x91",
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,\xC0\xB1",
        std::string("1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\0junk", 36),
        std::string("1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,\0", 31),
    };
    for (const std::string& text : texts) {
        const double scale[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
        QEL::Matrix3d matrix;
        ASSERT_TRUE(matrix.SetHomogeneousTransf(scale));
        XMLStrUtil::GetTransfFromStr(QEL::StandIn::Utf8(text), matrix);
        EXPECT_TRUE(matrix == qelref::XercesTransform(QEL::StandIn::Utf8(text))) << text;
    }
}

namespace {

// What every parsing thread checks, many times over.
bool ParsesClassically()
{
    double value = 0;
    if (!XMLStrUtil::XMLStrToDouble(QEL_XML("1.5"), value) || value != 1.5)
        return false;
    if (!XMLStrUtil::XMLStrToDouble(QEL_XML("-2.5e-3"), value) || value != -2.5e-3)
        return false;
    if (XMLStrUtil::XMLStrToInt(QEL_XML("-1234567")) != -1234567)
        return false;
    if (XMLStrUtil::XMLStrToAStr(QEL_XML("1.5")) != QEL::UTF8String("1.5"))
        return false;
    QEL::Matrix3d m;
    XMLStrUtil::GetTransfFromStr("1.5,0,0,0.25,0,1,0,0,0,0,1,0,0,0,0,1", m);
    return QEL::StandIn::ElementOf(m, 0, 0) == 1.5 && QEL::StandIn::ElementOf(m, 0, 3) == 0.25;
}

#if defined(_WIN32)

bool HaveCommaLocale()
{
    // Without this, setlocale would change the locale of the whole process. The probe therefore
    // stays on this thread, which goes back to "C" and then to the shared locale.
    _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const bool found = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
    std::setlocale(LC_ALL, "C");
    _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
    return found;
}

// This thread's own C locale: the comma one or the classic one.
class ThreadLocale {
public:
    explicit ThreadLocale(bool comma)
    {
        // Must come before setlocale, or the choice would apply to every thread that uses the
        // global locale.
        _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        std::setlocale(LC_ALL, comma ? kCommaLocale : "C");
    }
    ~ThreadLocale() { _configthreadlocale(_DISABLE_PER_THREAD_LOCALE); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
};
#else

// Null when the locale is not installed; otherwise the caller owns the result and has to free it.
locale_t CommaLocale()
{
    return newlocale(LC_ALL_MASK, kCommaLocale, static_cast<locale_t>(nullptr));
}

bool HaveCommaLocale()
{
    locale_t probe = CommaLocale();
    if (!probe)
        return false;
    freelocale(probe);
    return true;
}

// This thread's own C locale: the comma one or the classic one.
class ThreadLocale {
public:
    // The initialisers rely on the member order: m_own is declared first, so it exists when
    // uselocale installs it and hands back the previous locale.
    explicit ThreadLocale(bool comma)
        : m_own(comma ? CommaLocale() : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))),
          m_previous(uselocale(m_own))
    {}
    ~ThreadLocale()
    {
        // The old locale goes back first, because freeing one that the thread still uses is
        // undefined.
        uselocale(m_previous);
        freelocale(m_own);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t m_own;
    locale_t m_previous;
};
#endif

}  // namespace

// One thread of the host switches the C locale back and forth while others
// parse: no parse notices.
TEST(NumberTextTest, ParsesIgnoreAnotherThreadSwitchingTheLocale)
{
    if (!HaveCommaLocale())
        GTEST_SKIP() << kCommaLocale << " is not installed";
    // Kept as a copy, since the switcher's setlocale calls may reuse the returned buffer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<long> failures{0};
    // Even rounds set the comma locale and odd ones "C", for the whole process, until the parsers
    // are done.
    std::thread switcher([&] {
        for (int i = 0; !stop.load(); ++i)
            std::setlocale(LC_ALL, i % 2 ? "C" : kCommaLocale);
    });
    std::vector<std::thread> parsers;
    for (int t = 0; t < 4; ++t)
        parsers.emplace_back([&] {
            // Four threads with 20000 rounds each make 80000 chances to meet a switch in the
            // middle of a parse.
            for (int i = 0; i < 20000; ++i)
                if (!ParsesClassically())
                    ++failures;
        });
    for (std::thread& parser : parsers)
        parser.join();
    // Set only after the parsers are joined, so the switching goes on for as long as anyone
    // parses.
    stop = true;
    // Joined before the locale is restored, or a last switch could undo the restoring.
    switcher.join();
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(failures.load(), 0);
}

// Threads under a per-thread locale whose decimal point is ',' parse as
// every other thread does.
TEST(NumberTextTest, ParsesIgnorePerThreadLocales)
{
    // The check also protects the test's meaning: given a null locale, uselocale only queries, and
    // the threads would run without a comma locale.
    if (!HaveCommaLocale())
        GTEST_SKIP() << kCommaLocale << " is not installed";
    std::atomic<long> failures{0};
    std::vector<std::thread> parsers;
    for (int t = 0; t < 4; ++t)
        parsers.emplace_back([&, t] {
            // Threads 1 and 3 get the comma locale, 0 and 2 the classic one, so both kinds parse
            // side by side. The object lives until the thread's loop has ended.
            const ThreadLocale own(t % 2 != 0);
            for (int i = 0; i < 20000; ++i)
                if (!ParsesClassically())
                    ++failures;
        });
    for (std::thread& parser : parsers)
        parser.join();
    EXPECT_EQ(failures.load(), 0);
}

// Number texts of every length around the one the reading copies onto the
// stack (up to 128 units) and twice that, given directly and as the value
// of an attribute: each reads whole, nothing of it lost or read from
// outside it (the sanitizers see the rest).
TEST(NumberTextTest, LongTextsReadWhole)
{
    for (std::size_t length = 120; length <= 264; ++length) {
        // "1.5", then zeros, then a last digit and an exponent that the
        // value depends on: lost or changed units change the value.
        std::string text = "1.5";
        const std::string tail = "7e-2";
        text += std::string(length - text.size() - tail.size(), '0');
        text += tail;
        ASSERT_EQ(text.size(), length);
        const qeltest::XmlString xml(text.begin(), text.end());
        // On the heap at its exact length, so that a read past its end is
        // one past the buffer.
        std::unique_ptr<XMLCh[]> exact(new XMLCh[xml.size() + 1]);
        std::copy(xml.begin(), xml.end(), exact.get());
        exact[xml.size()] = 0;
        double value = -7.25;
        EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(exact.get(), value)) << length;
        EXPECT_EQ(Bits(value), Bits(0.015)) << length;
        qeltest::ParsedDocument doc("<Value V='" + text + "'/>");
        QEL::UTF16String attribute;
        ASSERT_TRUE(QEL::XMLUtils::GetNodeAttribute(doc.Root(), QEL::XStr("V").unicodeForm(), attribute));
        value = -7.25;
        EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(attribute.Value(), value)) << length;
        EXPECT_EQ(Bits(value), Bits(0.015)) << length;
    }
}

// Exponents beyond what 64 bits hold read as the value they stand for: an
// infinity of the text's sign, or a zero.
TEST(NumberTextTest, ExponentsBeyondSixtyFourBits)
{
    struct Case {
        const XMLCh* text;
        double value;
    };
    const Case cases[] = {
        {QEL_XML("1e9223372036854775807"), kInf},         {QEL_XML("1e9223372036854775808"), kInf},
        {QEL_XML("-1e9223372036854775808"), -kInf},       {QEL_XML("1e18446744073709551616"), kInf},
        {QEL_XML("0.001e99999999999999999999999"), kInf}, {QEL_XML("1e-9223372036854775808"), 0.0},
        {QEL_XML("1e-18446744073709551615"), 0.0},        {QEL_XML("-1e-18446744073709551615"), -0.0},
        {QEL_XML("1000e-18446744073709551616"), 0.0},
    };
    for (const Case& c : cases) {
        double value = -7.25;
        EXPECT_TRUE(XMLStrUtil::XMLStrToDouble(c.text, value)) << Utf8(c.text);
        EXPECT_EQ(Bits(value), Bits(c.value)) << Utf8(c.text) << ": " << value;
        ExpectSameAsReference(c.text);
    }
}
