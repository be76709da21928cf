// Conversions between the framework's UTF-8 and UTF-16 strings.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/XmlText.h"
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

using QEL::UTF16String;
using QEL::UTF8String;

namespace {

// This helper and ToUtf8 run the converting constructors under test and return plain strings that
// can be compared with literals.
qeltest::XmlString ToUtf16(const std::string& bytes)
{
    return QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(bytes)));
}

std::string ToUtf8(const qeltest::XmlString& units)
{
    return QEL::StandIn::Str(UTF8String(QEL::StandIn::MakeUtf16(units)));
}

}  // namespace

TEST(UTF8StringTest, WellFormedTextRoundTripsIncludingSurrogatePairs)
{
    // The samples cover sequences of one to four bytes; the last holds U+FFFF and U+10FFFF, the
    // highest code points of three and four bytes. "e" stands in a literal of its own because the
    // escape \x9F would otherwise take it in as another hex digit.
    const std::string samples[] = {
        "",
        "Path",
        "Stra\xC3\x9F"
        "e",
        "\xE2\x82\xAC 5",
        "\xF0\x9F\x98\x80 smile",
        "\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
    };
    for (const std::string& s : samples) {
        EXPECT_EQ(ToUtf8(ToUtf16(s)), s) << s;
    }
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(ToUtf16("\xF0\x9F\x98\x80"), (qeltest::XmlString{0xD83D, 0xDE00}));
    EXPECT_EQ(ToUtf16("\xC3\xA9"), qeltest::XmlString(1, XMLCh{0xE9}));
}

TEST(UTF8StringTest, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        qeltest::XmlString units;
    };
    // Each byte that cannot be decoded yields its own U+FFFD, and decoding resumes at the next
    // byte. So the cut sequence E2 82 gives two, not one, and the "(" after E2 survives as itself.
    const Case cases[] = {
        {"a\x80"
         "b",
         QEL_XML("a\uFFFDb")},                                      // lone continuation byte
        {"\xC3", QEL_XML("\uFFFD")},                                // sequence cut at the end
        {"\xE2\x82", QEL_XML("\uFFFD\uFFFD")},                      // three-byte sequence cut short
        {"\xC0\xAF", QEL_XML("\uFFFD\uFFFD")},                      // overlong encoding
        {"\xED\xA0\x80", QEL_XML("\uFFFD\uFFFD\uFFFD")},            // encoded surrogate
        {"\xF5\x80\x80\x80", QEL_XML("\uFFFD\uFFFD\uFFFD\uFFFD")},  // beyond U+10FFFF
        {"\xE2(\xA1", QEL_XML("\uFFFD(\uFFFD")},                    // bad continuation
        {"\xFF", QEL_XML("\uFFFD")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes), c.units);
    }
}

TEST(UTF8StringTest, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ToUtf8(qeltest::XmlString{QEL_XML('a'), 0xD800}), "a\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(qeltest::XmlString{0xDC00, QEL_XML('b')}), "\xEF\xBF\xBD"
                                                                "b");
    // The first 0xD800 has no low surrogate after it and is replaced alone. The unit after it must
    // not be consumed, because it pairs with 0xDC00 to form U+10000, the bytes F0 90 80 80.
    EXPECT_EQ(ToUtf8(qeltest::XmlString{0xD800, 0xD800, 0xDC00}), "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

TEST(UTF8StringTest, FindSubstrTrimAndBytes)
{
    // The commas stand at 1, 4, 5 and 8, so a search from 2 finds 4. A start past the end is no
    // error: Find answers -1 and Substr an empty string. A length of -1 takes everything up to the
    // end.
    UTF8String text("a, b,,c ,");
    EXPECT_EQ(text.Find(",", 0), 1);
    EXPECT_EQ(text.Find(",", 2), 4);
    EXPECT_EQ(text.Find("x", 0), -1);
    EXPECT_EQ(text.Find(",", 100), -1);
    EXPECT_EQ(text.Substr(3, 1), UTF8String("b"));
    EXPECT_EQ(text.Substr(7, -1), UTF8String(" ,"));
    EXPECT_TRUE(text.Substr(42, 3).IsEmpty());

    UTF8String padded("  \tx y  ");
    // Only the given character is stripped, so trimming stops at the tab although that is white
    // space too.
    padded.Trim(' ');
    EXPECT_EQ(padded, UTF8String("\tx y"));
    UTF8String spaces("   ");
    EXPECT_TRUE(spaces.Trim(' ').IsEmpty());

    // Bytes counts storage, not characters: one accented letter takes two. A null pointer makes an
    // empty string, and a zero byte inside a text of given length is counted.
    EXPECT_EQ(UTF8String("\xC3\xA9").Bytes(), 2u);
    EXPECT_EQ(UTF8String(static_cast<const char*>(nullptr)).Bytes(), 0u);
    EXPECT_EQ(QEL::StandIn::MakeUtf8("a\0b", 3).Bytes(), 3u);
}

TEST(UTF16StringTest, RFindSubstrAppend)
{
    UTF16String path(QEL_XML("D:/a.b/model.xml"));
    // The dot at 4 belongs to the folder name; the search from the right must find the one at 12.
    EXPECT_EQ(path.RFind(QEL_XML('.')), 12);
    EXPECT_EQ(path.RFind(QEL_XML('#')), -1);
    EXPECT_EQ(path.Substr(0, 12), UTF16String(QEL_XML("D:/a.b/model")));
    EXPECT_EQ(path.Substr(0, -1), path);
    UTF16String name(QEL_XML("model"));
    // Append changes the string itself and can be chained, so both pieces end up in name.
    name.Append(QEL_XML(".qelid")).Append(QEL_XML("!"));
    EXPECT_EQ(name, UTF16String(QEL_XML("model.qelid!")));
}
