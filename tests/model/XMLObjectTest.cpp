// The identity part of the model objects: id, label, version persistent id,
// borrowed change key and the extension-data table.
#include <gtest/gtest.h>

#include <memory>
#include <standin_model/Comparisons.h>
#include <vector>

#include "qel_xml_util/model/XMLObject.h"
#include "tests/support/XmlText.h"

using QEL::ExtensionDataContent;
using QEL::IsValueSpecifiedEnum;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::SnapshotVersionEnum;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLObject;

namespace {

// Opens the protected queries to the tests.
class Object : public XMLObject {
public:
    using XMLObject::ChangeKey_Impl;
    using XMLObject::ExtensionDataByTypeId_Impl;
    using XMLObject::Id_Impl;
    using XMLObject::Label_Impl;
    using XMLObject::VersionPersistentId_Impl;
    using XMLObject::XMLObject;
};

// The change key is expected to be the same for these three versions, so the tests loop over them
// instead of asking for one.
const SnapshotVersionEnum kAllVersions[] = {static_cast<QEL::SnapshotVersionEnum>(0),
                                            static_cast<QEL::SnapshotVersionEnum>(1),
                                            static_cast<QEL::SnapshotVersionEnum>(2)};

// The label has a character outside ASCII, so the identity test also covers a label that plain
// bytes cannot hold.
Object NewObject()
{
    return Object(UTF8String("O1"), UTF16String(QEL_XML("Obj\u00e9t 1")));
}

// Content of `typeId` as "<result>:<content>", the out-argument starting as
// a sentinel so that an untouched one shows.
std::string Lookup(const Object& object, const char* typeId)
{
    // Type id and content both start as sentinels, because a lookup that fails must leave the
    // whole object alone, not just its content.
    ExtensionDataContent out = QEL::StandIn::MakeExtensionData(UTF8String("sentinel-type"), UTF8String("sentinel"));
    IsValueSpecifiedEnum result = object.ExtensionDataByTypeId_Impl(UTF8String(typeId), out);
    // Prints the type id found in the result and not the one asked for, so an entry stored under
    // the wrong key shows. A hit reads "1:T1=one", a miss "0:sentinel-type=sentinel".
    return std::to_string(result) + ":" + QEL::StandIn::Str(out.TypeId()) + "=" +
           QEL::StandIn::Str(QEL::StandIn::ContentOf(out));
}

// Tells three states apart: "1:k1" for a key, "1:" for a key that is set but empty, and
// "0:sentinel" for no key.
std::string ChangeKey(Object& object, SnapshotVersionEnum version = static_cast<QEL::SnapshotVersionEnum>(0))
{
    UTF8String out("sentinel");
    IsValueSpecifiedEnum result = object.ChangeKey_Impl(version, out);
    return std::to_string(result) + ":" + QEL::StandIn::Str(out);
}

// Same form as ChangeKey, but without a state for "set and empty": an empty version persistent id
// is expected to read as "0:sentinel".
std::string VersionPersistentId(const Object& object)
{
    UTF8String out("sentinel");
    IsValueSpecifiedEnum result = object.VersionPersistentId_Impl(out);
    return std::to_string(result) + ":" + QEL::StandIn::Str(out);
}

ExtensionDataContent Content(const char* typeId, const char* content)
{
    return QEL::StandIn::MakeExtensionData(UTF8String(typeId), UTF8String(content));
}

}  // namespace

TEST(XMLObject, NewObjectHasItsIdentityAndNothingElse)
{
    Object object = NewObject();
    EXPECT_EQ(object.Id_Impl(), UTF8String("O1"));
    EXPECT_EQ(object.Label_Impl(), UTF16String(QEL_XML("Obj\u00e9t 1")));
    EXPECT_EQ(VersionPersistentId(object), "0:sentinel");
    for (SnapshotVersionEnum version : kAllVersions)
        EXPECT_EQ(ChangeKey(object, version), "0:sentinel");
    EXPECT_EQ(Lookup(object, "any"), "0:sentinel-type=sentinel");
    // The empty type id is asked for as well, since it is a valid key of the table once content
    // has been added under it; in a new object it must miss like the others.
    EXPECT_EQ(Lookup(object, ""), "0:sentinel-type=sentinel");
}

TEST(XMLObject, VersionPersistentIdIsSpecifiedWhileNonEmpty)
{
    Object object = NewObject();
    object.SetVersionPersistentId(UTF8String("v-1"));
    EXPECT_EQ(VersionPersistentId(object), "1:v-1");
    object.SetVersionPersistentId(UTF8String("v-2"));
    EXPECT_EQ(VersionPersistentId(object), "1:v-2");
    // Setting the empty text is the way back to "not specified". The change key differs here: it
    // needs a null pointer for that.
    object.SetVersionPersistentId(UTF8String(""));
    EXPECT_EQ(VersionPersistentId(object), "0:sentinel");
}

TEST(XMLObject, ChangeKeyReadsTheBorrowedTextAtEachQuery)
{
    Object object = NewObject();
    // A writable array, because the object stores the pointer and not the text. The array has to
    // stay alive for as long as the object may be asked for its key.
    XMLCh key[] = {u'k', u'1', 0};
    object.SetChangeKey(key);
    EXPECT_EQ(ChangeKey(object), "1:k1");
    // Changes the text without calling SetChangeKey again. The new answer "k2" proves that the
    // text is converted at the query and not when it was set.
    key[1] = u'2';
    for (SnapshotVersionEnum version : kAllVersions)
        EXPECT_EQ(ChangeKey(object, version), "1:k2");

    // An empty text is still a key, so the result is 1 with empty content. It is the null pointer
    // below that means no key.
    const XMLCh empty[] = {0};
    object.SetChangeKey(empty);
    EXPECT_EQ(ChangeKey(object), "1:");
    object.SetChangeKey(nullptr);
    EXPECT_EQ(ChangeKey(object), "0:sentinel");
}

TEST(XMLObject, ChangeKeysOutsideAsciiStayDistinct)
{
    // Two keys that differ only outside ASCII must not collapse into one
    // text, or the framework would take a changed object for an unchanged one.
    const XMLCh e[] = {u'r', 0x00E9, 0};
    // U+4E2D lies above U+07FF and therefore takes three UTF-8 bytes, E4 B8 AD, where U+00E9 takes
    // two.
    const XMLCh han[] = {u'r', 0x4E2D, 0};
    // One character written as a surrogate pair: 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10)
    // + 0x200 = U+1F600, which is F0 9F 98 80 in UTF-8. Converting the two halves separately would
    // give other bytes.
    const XMLCh emoji[] = {u'r', 0xD83D, 0xDE00, 0};
    Object object = NewObject();
    object.SetChangeKey(e);
    EXPECT_EQ(ChangeKey(object), "1:r\xC3\xA9");
    object.SetChangeKey(han);
    EXPECT_EQ(ChangeKey(object), "1:r\xE4\xB8\xAD");
    object.SetChangeKey(emoji);
    EXPECT_EQ(ChangeKey(object), "1:r\xF0\x9F\x98\x80");
}

TEST(XMLObject, SingleContentIsStoredUnderItsTypeIdEvenWhenEmpty)
{
    Object object = NewObject();
    // The single form takes an empty type id as a key like the rest, unlike the vector form, which
    // skips it.
    object.AddExtensionDataContent(Content("", "no type"));
    object.AddExtensionDataContent(Content("T1", "first"));
    // A second content for the same type id replaces the first, so the lookup gives "second".
    object.AddExtensionDataContent(Content("T1", "second"));
    EXPECT_EQ(Lookup(object, ""), "1:=no type");
    EXPECT_EQ(Lookup(object, "T1"), "1:T1=second");
    EXPECT_EQ(Lookup(object, "T2"), "0:sentinel-type=sentinel");
    // Type ids are compared exactly: "t1" does not find the entry of "T1".
    EXPECT_EQ(Lookup(object, "t1"), "0:sentinel-type=sentinel");
}

TEST(XMLObject, VectorFormSkipsEmptyTypeIdsAndKeepsTheLastOfEqualOnes)
{
    Object object = NewObject();
    // These two entries are there before the vector arrives. T0 does not occur in the vector and
    // must stay, which shows that the vector is added to the table and does not replace it.
    object.AddExtensionDataContent(Content("T0", "kept"));
    object.AddExtensionDataContent(Content("T1", "replaced"));
    // Worked through in order, T1 goes from "replaced" to "a" and then to "c", the content with
    // the empty type id is passed over, and T2 is new.
    std::vector<ExtensionDataContent> contents = {Content("T1", "a"), Content("", "skipped"), Content("T2", "b"),
                                                  Content("T1", "c")};
    const std::vector<ExtensionDataContent> before = contents;
    object.AddExtensionDataContent(contents);
    // The caller's vector must come back unchanged, including the skipped and the repeated
    // contents.
    EXPECT_EQ(contents, before);
    EXPECT_EQ(Lookup(object, "T0"), "1:T0=kept");
    EXPECT_EQ(Lookup(object, "T1"), "1:T1=c");
    EXPECT_EQ(Lookup(object, "T2"), "1:T2=b");
    EXPECT_EQ(Lookup(object, ""), "0:sentinel-type=sentinel");
}

TEST(XMLObject, CopyAnswersLikeItsSourceAndKeepsATableOfItsOwn)
{
    XMLCh key[] = {u'c', u'k', 0};
    // Held by pointer so that it can be destroyed before the copy. The key array is declared
    // earlier and outlives both objects, as both borrow it.
    auto source = std::make_unique<Object>(NewObject());
    source->SetChangeKey(key);
    source->SetVersionPersistentId(UTF8String("v-7"));
    source->AddExtensionDataContent(Content("T1", "one"));

    Object copy(*source);
    EXPECT_EQ(copy.Id_Impl(), UTF8String("O1"));
    EXPECT_EQ(copy.Label_Impl(), source->Label_Impl());
    EXPECT_EQ(VersionPersistentId(copy), "1:v-7");
    EXPECT_EQ(ChangeKey(copy), "1:ck");
    EXPECT_EQ(Lookup(copy, "T1"), "1:T1=one");

    // Both borrow the same change-key text.
    key[0] = u'x';
    EXPECT_EQ(ChangeKey(copy), "1:xk");
    EXPECT_EQ(ChangeKey(*source), "1:xk");

    // Each side gets an entry the other must not see, so a shared table would show in either
    // direction.
    copy.AddExtensionDataContent(Content("T1", "copy's"));
    source->AddExtensionDataContent(Content("T2", "source's"));
    EXPECT_EQ(Lookup(*source, "T1"), "1:T1=one");
    EXPECT_EQ(Lookup(copy, "T2"), "0:sentinel-type=sentinel");

    // The copy outlives its source with its table intact.
    source.reset();
    // Must still give the copy's own entry, although the source and its table are gone.
    EXPECT_EQ(Lookup(copy, "T1"), "1:T1=copy's");
}

TEST(XMLObject, AssignmentReplacesEverythingIncludingOldEntries)
{
    XMLCh key[] = {u's', 0};
    Object source(UTF8String("S"), UTF16String(QEL_XML("Source")));
    source.SetChangeKey(key);
    source.AddExtensionDataContent(Content("T1", "source"));

    Object target(UTF8String("T"), UTF16String(QEL_XML("Target")));
    // The source has no version persistent id, so the assignment has to clear this one.
    target.SetVersionPersistentId(UTF8String("old"));
    target.AddExtensionDataContent(Content("T1", "target"));
    // T9 exists in the target alone. It must disappear, since the assignment replaces the table
    // and does not merge the two.
    target.AddExtensionDataContent(Content("T9", "only in target"));

    Object& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.Id_Impl(), UTF8String("S"));
    EXPECT_EQ(target.Label_Impl(), UTF16String(QEL_XML("Source")));
    EXPECT_EQ(VersionPersistentId(target), "0:sentinel");
    EXPECT_EQ(ChangeKey(target), "1:s");
    EXPECT_EQ(Lookup(target, "T1"), "1:T1=source");
    EXPECT_EQ(Lookup(target, "T9"), "0:sentinel-type=sentinel");

    // Changes the target after the assignment; the source keeps "source", so the tables are
    // separate and not shared.
    target.AddExtensionDataContent(Content("T1", "changed"));
    EXPECT_EQ(Lookup(source, "T1"), "1:T1=source");

    Object& self = target;
    // Assigns the object to itself. Clearing the table before copying from it would lose the entry
    // that the next check looks for.
    target = self;
    EXPECT_EQ(Lookup(target, "T1"), "1:T1=changed");
    EXPECT_EQ(target.Id_Impl(), UTF8String("S"));
}
