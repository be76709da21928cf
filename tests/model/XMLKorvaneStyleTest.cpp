// The material style: its ids, the values it leaves to the framework, and
// who owns its serialized asset through copies, assignments and deletion.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <standin_model/Comparisons.h>
#include <string>
#include <vector>

#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "tests/model/LeakCheck.h"
#include "tests/model/StyleTables.h"
#include "tests/support/XmlText.h"

using QEL::Color;
using QEL::ExtensionDataContent;
using QEL::IKorvaneRenderStyle;
using QEL::IObject;
using QEL::IRenderStyle;
using QEL::IsValueSpecifiedEnum;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::KorvaneSerializedAsset;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLKorvaneStyle;
using QEL::XMLObject;
using qeltest::Answer;

namespace {

// Ids differ between tests ("M1", "SRC", "DST", "BARE") so that a comparison can tell whose
// identity a style carries after an assignment.
XMLKorvaneStyle NewStyle(const char* id = "M1")
{
    // The label goes in as UTF-16 and is compared as UTF-8 in Everything.
    return XMLKorvaneStyle(UTF8String(id), UTF16String(QEL_XML("Material")));
}

// The caller owns the returned asset until it hands it to SetSerializedAsset. The block comes from
// new[], and the asset itself from new, so a plain delete of the asset has to release both. With
// empty bytes no block is allocated: size is 0 and data keeps what the constructor gave it.
KorvaneSerializedAsset* MakeAsset(const char* text, const std::string& bytes)
{
    auto* asset = new KorvaneSerializedAsset;
    asset->text = UTF8String(text);
    asset->size = bytes.size();
    if (!bytes.empty()) {
        asset->data = new unsigned char[bytes.size()];
        std::memcpy(asset->data, bytes.data(), bytes.size());
    }
    return asset;
}

// A missing asset and an asset without data both give the empty text, so a test that must tell
// them apart checks the pointer too. The string is built from pointer and length, which keeps zero
// bytes inside the block.
std::string Bytes(const KorvaneSerializedAsset* asset)
{
    if (!asset || !asset->data)
        return "";
    return std::string(reinterpret_cast<const char*>(asset->data), static_cast<std::size_t>(asset->size));
}

using IdGetter = IsValueSpecifiedEnum (IKorvaneRenderStyle::*)(UTF16String&);
using IdSetter = void (XMLKorvaneStyle::*)(const UTF16String&);

// Pairs the getter of the interface with the setter of the concrete class, because the interface
// pointer type used here offers the question while setting belongs to XMLKorvaneStyle. A new id
// needs a row here to be covered by the id tests and by Everything.
struct IdRow {
    const char* name;
    IdGetter get;
    IdSetter set;
};

const IdRow kIds[] = {
    {"library id", &IKorvaneRenderStyle::KorvaneLibraryId, &XMLKorvaneStyle::SetKorvaneLibraryId},
    {"asset definition id", &IKorvaneRenderStyle::AssetDefinitionId, &XMLKorvaneStyle::SetAssetDefinitionId},
    {"asset instance version GUID", &IKorvaneRenderStyle::AssetInstanceVersionGUID,
     &XMLKorvaneStyle::SetAssetInstanceVersionGUID},
};

// The answer comes back as "<result>:<text>". The out argument starts as "sentinel", so
// "0:sentinel" proves both that the id is not specified and that the getter left the argument
// alone, while "1:lib" is an id that was set to "lib".
std::string AskId(IKorvaneRenderStyle& style, IdGetter get)
{
    UTF16String out(QEL_XML("sentinel"));
    IsValueSpecifiedEnum result = (style.*get)(out);
    return std::to_string(result) + ":" + QEL::StandIn::Str(UTF8String(out));
}

// Everything a framework sees of the style, as text, for comparisons.
std::string Everything(XMLKorvaneStyle& style)
{
    // Two styles are compared by comparing these texts, so a value that is missing here or in the
    // row tables could be lost by a copy without a test noticing.
    std::string all = QEL::StandIn::Str(style.Id()) + "|" + QEL::StandIn::Str(UTF8String(style.Label()));
    for (const auto& row : qeltest::MaterialStyleRows()) {
        Answer a = row.query(style);
        all += "|" + row.name + "=" + std::to_string(a.result) + ":" + a.out;
    }
    for (const IdRow& id : kIds)
        all += std::string("|") + id.name + "=" + AskId(style, id.get);
    // The asset goes in by content and not by address, since a correct copy has another address.
    // The size is printed apart from the bytes because Bytes gives "" for missing data whatever
    // the size says. Example: "|asset B/2/bb".
    const KorvaneSerializedAsset* asset = style.SerializedAsset();
    all += asset ? "|asset " + std::string(asset->text.Value()) + "/" + std::to_string(asset->size) + "/" + Bytes(asset)
                 : "|no asset";
    ExtensionDataContent content;
    // Looks up "T1" alone, so tests that want extension data compared must store it under that
    // type id. When it is not specified the part is left out altogether.
    if (style.ExtensionDataByTypeId(UTF8String("T1"), content) == kIsValueSpecified_Yes)
        all += "|T1=" + QEL::StandIn::Str(QEL::StandIn::ContentOf(content));
    return all;
}

}  // namespace

TEST(XMLKorvaneStyle, NewStyleHasNoIdsAndNoAsset)
{
    XMLKorvaneStyle style = NewStyle();
    for (const IdRow& id : kIds) {
        SCOPED_TRACE(id.name);
        EXPECT_EQ(AskId(style, id.get), "0:sentinel");
    }
    EXPECT_EQ(style.SerializedAsset(), nullptr);
    // The const reference makes sure the asset can also be asked for where the style may not be
    // changed.
    EXPECT_EQ(static_cast<const IKorvaneRenderStyle&>(style).SerializedAsset(), nullptr);
}

TEST(XMLKorvaneStyle, IdsAreSpecifiedWhileNonEmpty)
{
    for (const IdRow& id : kIds) {
        SCOPED_TRACE(id.name);
        // A fresh style for each id keeps the other two unset, so the inner loop shows that a
        // setter does not write into a neighbouring id.
        XMLKorvaneStyle style = NewStyle();
        (style.*id.set)(UTF16String(QEL_XML("{6F1B-\u00e9}")));
        // The UTF-16 character U+00E9 comes out as the two UTF-8 bytes C3 A9, which shows that the
        // id is kept whole outside ASCII.
        EXPECT_EQ(AskId(style, id.get), "1:{6F1B-\xC3\xA9}");
        for (const IdRow& other : kIds) {
            if (other.get != id.get) {
                EXPECT_EQ(AskId(style, other.get), "0:sentinel") << other.name;
            }
        }
        (style.*id.set)(UTF16String(QEL_XML("")));
        // An empty id counts as not set: the result falls back to 0 and the out argument stays
        // untouched, instead of giving "1:".
        EXPECT_EQ(AskId(style, id.get), "0:sentinel");
    }
}

TEST(XMLKorvaneStyle, ValuesItDoesNotHoldStayTheFrameworksAnswer)
{
    // The material values are set first so that the "not specified" answers below cannot be put
    // down to a style that is simply empty.
    XMLKorvaneStyle style = NewStyle();
    for (const auto& row : qeltest::MaterialStyleRows())
        row.setFirst(style);
    for (const auto& row : qeltest::MaterialStyleBaseRows()) {
        SCOPED_TRACE(row.name);
        // Comparing with the row's sentinel checks two things at once: the result is No, and the
        // out argument still holds what the caller put in.
        EXPECT_EQ(row.query(style), (Answer{kIsValueSpecified_No, row.sentinel}));
    }
    Color color = QEL::StandIn::MakeColor(0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(style.BestFitDiffuseColor(color), kIsValueSpecified_No);
    EXPECT_EQ(color, QEL::StandIn::MakeColor(0.5, 0.5, 0.5, 0.5));

    // The colour form of Transparency is reachable on the class itself.
    double factor = 1.0;
    // The argument type picks the overload: a double asks for the factor, a Color for the colour
    // form. In C++ an override of one form in a derived class hides the other unless it is brought
    // in as well, and then the second call would not compile.
    EXPECT_EQ(style.Transparency(factor), kIsValueSpecified_Yes);
    EXPECT_EQ(style.Transparency(color), kIsValueSpecified_No);
}

TEST(XMLKorvaneStyle, ReplacedAssetGoesBackToTheCaller)
{
    // The test keeps its own pointer because replacing an asset does not delete the old one;
    // whoever replaces it must still be able to reach it.
    KorvaneSerializedAsset* a = MakeAsset("A", "aaaa");
    {
        XMLKorvaneStyle style = NewStyle();
        // From here on the style owns the asset and would delete it in its destructor, unless
        // another SetSerializedAsset call takes it out first.
        style.SetSerializedAsset(a);
        EXPECT_EQ(style.SerializedAsset(), a);
        style.SetSerializedAsset(MakeAsset("B", "bb"));
        EXPECT_EQ(style.SerializedAsset()->text, UTF8String("B"));
    }
    // The style released B only: A is intact and still ours to release.
    EXPECT_EQ(Bytes(a), "aaaa");
    // This delete is the test's duty after the replacement. Had the style released A as well, it
    // would be freed twice.
    delete a;

    KorvaneSerializedAsset* c = MakeAsset("C", "c");
    {
        XMLKorvaneStyle style = NewStyle();
        style.SetSerializedAsset(c);
        // Setting null follows the same rule as setting another asset: C leaves the style
        // undeleted and belongs to the test again.
        style.SetSerializedAsset(nullptr);
        EXPECT_EQ(style.SerializedAsset(), nullptr);
    }
    EXPECT_EQ(Bytes(c), "c");
    delete c;
    // The count is back to zero only if B went with its style and the two deletes above released A
    // and C together with their blocks.
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}

// The copy and assignment tests run twice: the source sets the even rows,
// then the odd ones, so that every value is copied both specified and not.
TEST(XMLKorvaneStyle, CopyHoldsADuplicateOfEverything)
{
    for (std::size_t first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "even rows set" : "odd rows set");
        auto rows = qeltest::MaterialStyleRows();
        // The source lives on the heap so that it can be destroyed while the copy is still in use.
        auto source = std::make_unique<XMLKorvaneStyle>(NewStyle());
        for (std::size_t i = first; i < rows.size(); i += 2)
            rows[i].setFirst(*source);
        // Two of the three ids are set and the asset definition id is left out, so the copy is
        // checked for both a specified and an unspecified id.
        source->SetKorvaneLibraryId(UTF16String(QEL_XML("lib")));
        source->SetAssetInstanceVersionGUID(UTF16String(QEL_XML("guid")));
        source->AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("x")));
        // The length 4 is needed because the first byte is zero: built from the literal alone, the
        // string would end there and be empty. The zero also shows that the block is copied by
        // size and not as text.
        KorvaneSerializedAsset* asset = MakeAsset("asset text", std::string("\x00\x01\xFF\x7F", 4));
        source->SetSerializedAsset(asset);

        XMLKorvaneStyle copy(*source);
        EXPECT_EQ(Everything(copy), Everything(*source));
        ASSERT_NE(copy.SerializedAsset(), nullptr);
        // Everything would look the same if the copy merely shared the asset, so the addresses are
        // compared as well. Both the asset and its data block must be separate, or the two
        // destructors would release the same memory.
        EXPECT_NE(copy.SerializedAsset(), asset);
        EXPECT_NE(copy.SerializedAsset()->data, asset->data);

        // Changes to either side stay there.
        const std::string sourceBefore = Everything(*source);
        // Starts at the other parity, so these are the rows the source left unset. With first = 0
        // the source has rows 0, 2, 4 and the copy now gets 1, 3, 5; a value shared by both would
        // turn up as specified in the source.
        for (std::size_t i = 1 - first; i < rows.size(); i += 2)
            rows[i].setFirst(copy);
        copy.SetAssetDefinitionId(UTF16String(QEL_XML("def")));
        copy.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("copy")));
        EXPECT_EQ(Everything(*source), sourceBefore);
        // The source still owns this asset, so the write goes straight into its block. The copy
        // has to keep its first byte 00.
        asset->data[0] = 'Z';
        EXPECT_EQ(Bytes(copy.SerializedAsset()), std::string("\x00\x01\xFF\x7F", 4));

        // The copy's asset survives its source.
        const std::string copyBefore = Everything(copy);
        // This also deletes the asset behind the local pointer, which must not be used after this
        // line. The expected text was therefore taken beforehand.
        source.reset();
        EXPECT_EQ(Everything(copy), copyBefore);
    }
}

TEST(XMLKorvaneStyle, CopiesOfEmptyAndMissingAssets)
{
    XMLKorvaneStyle none = NewStyle();
    XMLKorvaneStyle noneCopy(none);
    EXPECT_EQ(noneCopy.SerializedAsset(), nullptr);

    XMLKorvaneStyle empty = NewStyle();
    // Empty bytes give an asset with text, size 0 and no block. The copy must have an asset too,
    // with null data, and so keep it apart from the style above that has none.
    empty.SetSerializedAsset(MakeAsset("only text", ""));
    XMLKorvaneStyle emptyCopy(empty);
    ASSERT_NE(emptyCopy.SerializedAsset(), nullptr);
    EXPECT_EQ(emptyCopy.SerializedAsset()->text, UTF8String("only text"));
    EXPECT_EQ(emptyCopy.SerializedAsset()->size, 0u);
    EXPECT_EQ(emptyCopy.SerializedAsset()->data, nullptr);
}

TEST(XMLKorvaneStyle, AssignmentReleasesTheTargetsAssetAndDuplicatesTheSources)
{
    for (std::size_t first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "even rows set" : "odd rows set");
        auto rows = qeltest::MaterialStyleRows();
        // Declared outside the inner block so that it outlives the target, which lets the check
        // after the block see whether destroying the target harmed the source's asset.
        XMLKorvaneStyle source = NewStyle("SRC");
        source.SetSerializedAsset(MakeAsset("S", "source bytes"));
        for (std::size_t i = first; i < rows.size(); i += 2)
            rows[i].setFirst(source);
        {
            XMLKorvaneStyle target = NewStyle("DST");
            target.SetSerializedAsset(MakeAsset("T", "target bytes"));
            // Gives the target a different value in all rows, including those the source leaves
            // unset. An assignment that copied just the specified values would leave these behind
            // and fail the comparison.
            for (const auto& row : rows)
                row.setSecond(target);
            // The source has no library id, so this one must be gone after the assignment.
            target.SetKorvaneLibraryId(UTF16String(QEL_XML("old lib")));
            XMLKorvaneStyle& result = (target = source);
            EXPECT_EQ(&result, &target);
            // Values the source never set are not specified in the target.
            EXPECT_EQ(Everything(target), Everything(source));
            EXPECT_NE(target.SerializedAsset(), source.SerializedAsset());

            XMLKorvaneStyle& self = target;
            // Source and target are the same object here. Releasing the target's asset before
            // duplicating the source's would destroy the very bytes to be copied, which the
            // comparison would show, as it expects "|asset S/12/source bytes".
            target = self;
            EXPECT_EQ(Everything(target), Everything(source));

            // A source without an asset leaves the target without one.
            target = NewStyle("BARE");
            EXPECT_EQ(target.SerializedAsset(), nullptr);
            EXPECT_EQ(target.Id(), UTF8String("BARE"));
        }
        // The target and its duplicate are destroyed by now. A shared block would already be
        // released at this point.
        EXPECT_EQ(Bytes(source.SerializedAsset()), "source bytes");
    }
    // Covers the assets that assignments dropped: "T", replaced by the duplicate of "S", and that
    // duplicate, dropped when the bare style was assigned.
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}

TEST(XMLKorvaneStyle, DeletingThroughAnyInterfaceReleasesEverything)
{
    // The strings are long because a short one may be stored inside the string object itself,
    // where a destructor that was skipped would leave nothing for the leak check to count.
    auto make = [] {
        auto* style = new XMLKorvaneStyle(UTF8String("M"), UTF16String(QEL_XML("a material with a long label")));
        style->SetSerializedAsset(MakeAsset("text of the asset, long enough to live on the heap", "bytes"));
        style->SetAssetDefinitionId(UTF16String(QEL_XML("an asset definition id on the heap")));
        style->AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("content")));
        return style;
    };
    // Each delete goes through a different base, whose pointer may differ from the address of the
    // whole object. This needs a virtual destructor in each of the four bases; otherwise the
    // members of the derived class would not be released and the behaviour would be undefined.
    delete static_cast<IObject*>(make());
    delete static_cast<IRenderStyle*>(make());
    delete static_cast<IKorvaneRenderStyle*>(make());
    delete static_cast<XMLObject*>(make());
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}
