// String and path helpers of the framework stand-in.
#include <gtest/gtest.h>

#include <climits>

#include <qel_api/StringUtil.h>
#include <standin_model/Comparisons.h>

#include "tests/support/XmlText.h"

using QEL::IdSet;
using QEL::StringUtil;
using QEL::UTF16String;
using QEL::UTF8String;

TEST(StringUtilTest, FromIntUsesTheFormat)
{
    EXPECT_EQ(StringUtil::FromInt(-2, "%d"), UTF8String("-2"));
    // INT_MIN has no positive counterpart in int, so a conversion that negated the number first
    // would overflow.
    EXPECT_EQ(StringUtil::FromInt(INT_MIN, "%d"), UTF8String("-2147483648"));
}

TEST(StringUtilTest, SplitDropsEmptyPiecesOnlyWhenAsked)
{
    // Five pieces come from four separators: "", "7", "", "-2" and "". The outer separators and
    // the doubled one each produce an empty piece, and dropping those leaves two.
    IdSet kept = StringUtil::Split("_7__-2_", "_", true);
    ASSERT_EQ(kept.Size(), 5u);
    EXPECT_TRUE(kept[0].IsEmpty());
    EXPECT_EQ(kept[1], UTF8String("7"));
    EXPECT_TRUE(kept[2].IsEmpty());

    IdSet dropped = StringUtil::Split("_7__-2_", "_", false);
    ASSERT_EQ(dropped.Size(), 2u);
    EXPECT_EQ(dropped[1], UTF8String("-2"));

    // With dropping on, an empty text gives no pieces at all, while a text without the separator
    // comes back as one piece.
    EXPECT_EQ(StringUtil::Split("", "_", false).Size(), 0u);
    EXPECT_EQ(StringUtil::Split("12", "_", false).Size(), 1u);
}

TEST(StringUtilTest, ToIntConvertsWholeTextsOnly)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // 2147483648 is INT_MAX + 1, so it must be refused rather than wrapped or clamped. Trailing
    // characters, as in "12x", fail the whole text.
    const Case cases[] = {
        {"7", true, 7},
        {"-2", true, -2},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 99},
        {"", false, 99},
        {"abc", false, 99},
        {"12x", false, 99},
        {nullptr, false, 99},
    };
    for (const Case& c : cases) {
        // The start value 99 is what each failing case expects back: a refused text leaves the
        // output untouched.
        int value = 99;
        // Streaming a null const char* is undefined, so the message substitutes a word for it.
        EXPECT_EQ(StringUtil::ToInt(c.text, value, 10), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
    }
}

TEST(StringUtilTest, PathPartsUseTheHostSeparator)
{
    struct Case {
        const XMLCh* path;
        const XMLCh* branch;
        const XMLCh* name;
        const XMLCh* stem;
    };
    // The root keeps its slash as the branch, and a bare name has an empty one. A dot in a folder
    // name is no extension, a doubled separator disappears from the branch whole, and only the
    // last extension is cut, so "x.tar.gz" gives "x.tar".
    const Case cases[] = {
        {QEL_XML("/data/model.xml"), QEL_XML("/data"), QEL_XML("model.xml"), QEL_XML("model")},
        {QEL_XML("/model.xml"), QEL_XML("/"), QEL_XML("model.xml"), QEL_XML("model")},
        {QEL_XML("model.xml"), QEL_XML(""), QEL_XML("model.xml"), QEL_XML("model")},
        {QEL_XML("/a.b/model"), QEL_XML("/a.b"), QEL_XML("model"), QEL_XML("model")},
        {QEL_XML("/data//x.tar.gz"), QEL_XML("/data"), QEL_XML("x.tar.gz"), QEL_XML("x.tar")},
    };
    for (const Case& c : cases) {
        UTF16String path(c.path);
        EXPECT_EQ(StringUtil::ExtractBranchPath(path), UTF16String(c.branch));
        EXPECT_EQ(StringUtil::ExtractFileName(path), UTF16String(c.name));
        EXPECT_EQ(StringUtil::ExtractFileNameNoExtension(path), UTF16String(c.stem));
    }
}
