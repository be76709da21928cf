// What the framework sees of a style's identity through IObject.
#include <gtest/gtest.h>

#include <string>

#include <standin_model/Comparisons.h>
#include <standin_model/VisitorProbe.h>

#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/model/XMLStyle.h"
#include "tests/support/XmlText.h"

using QEL::ExtensionDataContent;
using QEL::IObject;
using QEL::IRenderStyle;
using QEL::IsValueSpecifiedEnum;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::SnapshotVersionEnum;
using QEL::UTF16String;
using QEL::UTF8String;

namespace {

// The fixture is empty because each test builds its own style. It exists so that the type list
// below can run every TYPED_TEST in this file once for each of the two style classes, with the
// class at hand named TypeParam.
template <class Style>
class ObjectIdentity : public ::testing::Test {};

using Styles = ::testing::Types<QEL::XMLStyle, QEL::XMLKorvaneStyle>;
TYPED_TEST_SUITE(ObjectIdentity, Styles);

// Replaces how the change key and the version persistent id are answered,
// through the object part's own virtual slots only.
template <class Style>
class Versioned : public Style {
public:
    Versioned() : Style(UTF8String("V"), UTF16String(QEL_XML("Versioned"))) {}

protected:
    // Answers without looking at the stored value, so a new style on which no setter has run still
    // reports a specified id. That makes it plain which implementation replied.
    IsValueSpecifiedEnum VersionPersistentId_Impl(UTF8String& id) const override
    {
        id = UTF8String("derived vpid");
        return kIsValueSpecified_Yes;
    }
    // Puts the number of the requested version into the key, so the test also sees that the
    // argument arrives unchanged: version 1 gives "derived key 1".
    IsValueSpecifiedEnum ChangeKey_Impl(SnapshotVersionEnum version, UTF8String& key) override
    {
        key = UTF8String(("derived key " + std::to_string(version)).c_str());
        return kIsValueSpecified_Yes;
    }
};

// Appends a word for each callback instead of setting a flag, so a second visit or a visit under
// the wrong type changes the text as well.
class RecordingVisitor : public QEL::StandIn::VisitorProbe {
public:
    void VisitObject(IObject*) override { seen += "object "; }
    void VisitRenderStyle(IRenderStyle*) override { seen += "render style "; }
    std::string seen;
};

}  // namespace

TYPED_TEST(ObjectIdentity, ForwardsEveryIdentityQuery)
{
    TypeParam style(UTF8String("ID-1"), UTF16String(QEL_XML("L\u00e4bel")));
    // Values are set on the style but asked for through this reference, which shows what code that
    // knows only IObject gets.
    IObject& object = style;
    EXPECT_EQ(object.Id(), UTF8String("ID-1"));
    EXPECT_EQ(object.Label(), UTF16String(QEL_XML("L\u00e4bel")));

    // The same variable goes through both queries, so one check afterwards proves that neither
    // wrote to it while answering "not specified".
    UTF8String text("sentinel");
    EXPECT_EQ(object.VersionPersistentId(text), kIsValueSpecified_No);
    EXPECT_EQ(object.ChangeKey(static_cast<QEL::SnapshotVersionEnum>(0), text), kIsValueSpecified_No);
    EXPECT_EQ(text, UTF8String("sentinel"));

    // The key is a zero-terminated XMLCh array, and the framework hands it back as UTF-8: the
    // characters k and 7 come out as "k7".
    const XMLCh key[] = {u'k', u'7', 0};
    style.SetChangeKey(key);
    style.SetVersionPersistentId(UTF8String("vp-3"));
    style.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("data")));
    EXPECT_EQ(object.VersionPersistentId(text), kIsValueSpecified_Yes);
    EXPECT_EQ(text, UTF8String("vp-3"));
    // One stored key answers for the versions 0, 1 and 2 alike; the version does not select
    // between keys.
    for (SnapshotVersionEnum version :
         {static_cast<QEL::SnapshotVersionEnum>(0), static_cast<QEL::SnapshotVersionEnum>(1),
          static_cast<QEL::SnapshotVersionEnum>(2)}) {
        UTF8String changeKey;
        EXPECT_EQ(object.ChangeKey(version, changeKey), kIsValueSpecified_Yes);
        EXPECT_EQ(changeKey, UTF8String("k7"));
    }
    // Filled with a sentinel first, so that asking for the unknown type T2 can be seen to leave
    // the content alone before T1 replaces it.
    ExtensionDataContent content = QEL::StandIn::MakeExtensionData(UTF8String("sentinel"), UTF8String("sentinel"));
    EXPECT_EQ(object.ExtensionDataByTypeId(UTF8String("T2"), content), kIsValueSpecified_No);
    EXPECT_EQ(QEL::StandIn::ContentOf(content), UTF8String("sentinel"));
    EXPECT_EQ(object.ExtensionDataByTypeId(UTF8String("T1"), content), kIsValueSpecified_Yes);
    EXPECT_EQ(content, QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("data")));
}

TYPED_TEST(ObjectIdentity, LeavesTheRestToTheFramework)
{
    TypeParam style(UTF8String("ID-1"), UTF16String(QEL_XML("Label")));
    style.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("data")));
    IObject& object = style;
    EXPECT_FALSE(object.IsThreadSafe());
    UTF8String key("sentinel");
    // Content of type T1 is present, yet its change key stays unspecified: having the data does
    // not imply having a key for it.
    EXPECT_EQ(object.ExtensionDataChangeKeyByTypeId(UTF8String("T1"), key), kIsValueSpecified_No);
    EXPECT_EQ(key, UTF8String("sentinel"));

    RecordingVisitor visitor;
    object.AcceptVisitor(&visitor);
    EXPECT_EQ(visitor.seen, "render style ");
}

TYPED_TEST(ObjectIdentity, DerivedClassesReplaceTheAnswersThroughTheObjectPart)
{
    // No setter is called on this object, so a specified answer can come only from the overrides.
    Versioned<TypeParam> style;
    IObject& object = style;
    UTF8String text;
    EXPECT_EQ(object.VersionPersistentId(text), kIsValueSpecified_Yes);
    EXPECT_EQ(text, UTF8String("derived vpid"));
    EXPECT_EQ(object.ChangeKey(static_cast<QEL::SnapshotVersionEnum>(1), text), kIsValueSpecified_Yes);
    EXPECT_EQ(text, UTF8String("derived key 1"));
}
