// The render style: what it leaves to the framework, copies, assignment
// and deletion through its interfaces.
#include <gtest/gtest.h>

#include <memory>
#include <standin_model/Comparisons.h>
#include <string>

#include "qel_xml_util/model/XMLStyle.h"
#include "tests/model/LeakCheck.h"
#include "tests/model/StyleTables.h"
#include "tests/support/XmlText.h"

using QEL::ExtensionDataContent;
using QEL::IObject;
using QEL::IRenderStyle;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLObject;
using QEL::XMLStyle;
using qeltest::Answer;

namespace {

// Different ids for source and target let the assignment test see that the id is taken over as
// well.
XMLStyle NewStyle(const char* id = "R1")
{
    return XMLStyle(UTF8String(id), UTF16String(QEL_XML("Render style")));
}

// Everything a framework sees of the style, as text, for comparisons.
std::string Everything(XMLStyle& style)
{
    // Works as a fingerprint: copies are right when their texts are equal. A value that has no row
    // in RenderStyleRows is not compared.
    std::string all = QEL::StandIn::Str(style.Id()) + "|" + QEL::StandIn::Str(UTF8String(style.Label()));
    for (const auto& row : qeltest::RenderStyleRows()) {
        Answer a = row.query(style);
        all += "|" + row.name + "=" + std::to_string(a.result) + ":" + a.out;
    }
    UTF8String text;
    // Added only when specified, so a lost or a left-over id changes the text and breaks the
    // comparison.
    if (style.VersionPersistentId(text) == kIsValueSpecified_Yes)
        all += "|vpid=" + QEL::StandIn::Str(text);
    ExtensionDataContent content;
    if (style.ExtensionDataByTypeId(UTF8String("T1"), content) == kIsValueSpecified_Yes)
        all += "|T1=" + QEL::StandIn::Str(QEL::StandIn::ContentOf(content));
    return all;
}

}  // namespace

TEST(XMLStyle, CutoutTextureStaysTheFrameworksAnswer)
{
    // All settable values are filled in first, so a "not specified" answer below means the style
    // has no such value, not that nobody set it.
    XMLStyle style = NewStyle();
    for (const auto& row : qeltest::RenderStyleRows())
        row.setFirst(style);
    for (const auto& row : qeltest::RenderStyleBaseRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.query(style), (Answer{kIsValueSpecified_No, row.sentinel}));
    }
}

// Each copy and assignment test runs twice: the source sets the even rows,
// then the odd ones, so that every value is copied both specified and not.
TEST(XMLStyle, CopyAnswersLikeItsSourceAndStaysIndependent)
{
    for (std::size_t first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "even rows set" : "odd rows set");
        auto rows = qeltest::RenderStyleRows();
        // On the heap, so that it can be destroyed further down while the copy is still being
        // asked.
        auto source = std::make_unique<XMLStyle>(NewStyle());
        for (std::size_t i = first; i < rows.size(); i += 2)
            rows[i].setFirst(*source);
        source->SetVersionPersistentId(UTF8String("vp"));
        source->AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("x")));

        XMLStyle copy(*source);
        EXPECT_EQ(Everything(copy), Everything(*source));

        const std::string sourceBefore = Everything(*source);
        // Writes the second value to all rows of the copy, whether the source had set them or not.
        // The source would show it both as a changed value and as one that is suddenly specified.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].setSecond(copy);
        copy.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("copy")));
        EXPECT_EQ(Everything(*source), sourceBefore);

        const std::string copyBefore = Everything(copy);
        // The copy's text was taken just before, so a value that merely pointed into the source
        // would be caught after this.
        source.reset();
        EXPECT_EQ(Everything(copy), copyBefore);
    }
}

TEST(XMLStyle, AssignmentAnswersLikeItsSourceAndStaysIndependent)
{
    for (std::size_t first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "even rows set" : "odd rows set");
        auto rows = qeltest::RenderStyleRows();
        XMLStyle source = NewStyle("SRC");
        for (std::size_t i = first; i < rows.size(); i += 2)
            rows[i].setFirst(source);

        XMLStyle target = NewStyle("DST");
        // Fills all rows, so the ones the source leaves unset have something that the assignment
        // must clear.
        for (const auto& row : rows)
            row.setSecond(target);
        // The source has no extension data, so its text has no "T1" part. The comparison after the
        // assignment fails if this entry survives.
        target.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("target")));

        XMLStyle& result = (target = source);
        EXPECT_EQ(&result, &target);
        // Values the source never set are not specified in the target either.
        EXPECT_EQ(Everything(target), Everything(source));

        const std::string sourceBefore = Everything(source);
        // Row 0 is set in the source in the first pass and unset in the second, so this one change
        // tests independence for both cases.
        rows[0].setSecond(target);
        EXPECT_EQ(Everything(source), sourceBefore);

        XMLStyle& self = target;
        target = self;
        // Row 0 was given its second value in the target just before; the self-assignment must not
        // lose it.
        EXPECT_EQ(rows[0].query(target), (Answer{kIsValueSpecified_Yes, rows[0].second}));
    }
}

TEST(XMLStyle, DeletingThroughAnyInterfaceReleasesEverything)
{
    // Long texts go to the heap, where a member that is not destroyed leaves an allocation behind
    // for the check at the end.
    auto make = [] {
        auto* style =
            new XMLStyle(UTF8String("R"), UTF16String(QEL_XML("a render style with a long label on the heap")));
        style->SetDiffuseTexture(UTF8String("a texture name long enough to live on the heap.png"));
        style->SetVersionPersistentId(UTF8String("a version persistent id long enough for the heap"));
        style->AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("content")));
        return style;
    };
    // Deletes the same kind of object through three different bases. Each needs a virtual
    // destructor for the derived members to be released.
    delete static_cast<IObject*>(make());
    delete static_cast<IRenderStyle*>(make());
    delete static_cast<XMLObject*>(make());
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}
