// Every optional value of both styles, through the framework's IRenderStyle:
// not specified (out-argument untouched) until its own setter runs, then
// specified with the value set last.
#include <gtest/gtest.h>

#include <vector>

#include "tests/model/StyleTables.h"
#include "tests/support/XmlText.h"

using QEL::IRenderStyle;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::UTF16String;
using QEL::UTF8String;
using qeltest::Answer;
using qeltest::ValueRow;

namespace {

template <class Style>
Style NewStyle()
{
    return Style(UTF8String("S1"), UTF16String(QEL_XML("Style 1")));
}

// Asks every row, not just the one that was set, so a setter that also marks another value as
// specified is caught. An index equal to rows.size() means that nothing is set.
template <class Style>
void ExpectOnlySpecified(const IRenderStyle& style, const std::vector<ValueRow<Style>>& rows, std::size_t set,
                         const std::string& expected)
{
    for (std::size_t j = 0; j < rows.size(); ++j) {
        SCOPED_TRACE("asking " + rows[j].name);
        if (j == set)
            EXPECT_EQ(rows[j].query(style), (Answer{kIsValueSpecified_Yes, expected}));
        else
            EXPECT_EQ(rows[j].query(style), (Answer{kIsValueSpecified_No, rows[j].sentinel}));
    }
}

// Each round starts from a new style, so what an earlier row set cannot hide a fault in a later
// one.
template <class Style>
void CheckTable(const std::vector<ValueRow<Style>>& rows)
{
    // One past the last index, which the loop in ExpectOnlySpecified never reaches; with 25 rows
    // it is 25.
    const std::size_t none = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("setting " + rows[i].name);
        Style style = NewStyle<Style>();
        ExpectOnlySpecified(style, rows, none, "");
        rows[i].setFirst(style);
        ExpectOnlySpecified(style, rows, i, rows[i].first);
        // Runs on the same style, so the last value has to win.
        rows[i].setSecond(style);
        ExpectOnlySpecified(style, rows, i, rows[i].second);
    }

    // Sets everything on one style before asking, which shows values that overwrite each other.
    Style all = NewStyle<Style>();
    for (const auto& row : rows)
        row.setFirst(all);
    for (const auto& row : rows) {
        SCOPED_TRACE("all set, asking " + row.name);
        EXPECT_EQ(row.query(all), (Answer{kIsValueSpecified_Yes, row.first}));
    }
}

}  // namespace

TEST(StyleValues, EachValueIsSpecifiedExactlyAfterItsOwnSetter)
{
    {
        SCOPED_TRACE("XMLStyle");
        auto rows = qeltest::RenderStyleRows();
        // Without this count an empty table would pass, as the loops would check nothing.
        ASSERT_EQ(rows.size(), 25u);
        CheckTable(rows);
    }
    {
        SCOPED_TRACE("XMLKorvaneStyle");
        auto rows = qeltest::MaterialStyleRows();
        ASSERT_EQ(rows.size(), 10u);
        CheckTable(rows);
    }
}
