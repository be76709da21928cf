// The reader: side files (golden, edge cases, damaged ones) and the XML form
// on a real Xerces DOM.
#include <gtest/gtest.h>

#include <climits>
#include <standin_model/Comparisons.h>
#include <string>
#include <utility>
#include <vector>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "tests/persistent_ids/PersistentIdTestUtil.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/TempDir.h"

using QEL::SubObjectPersistentIdReader;
using qeltest::Hex;
using qeltest::ParsedDocument;
using qeltest::TempDir;
using qeltest::WriteBytes;
using namespace pidtest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Little-endian encoders for hand-made side files.
void U64(Bytes& out, std::uint64_t v)
{
    // Shifting the value, not copying its memory, puts the lowest byte first on any host: 7
    // becomes 07 and then seven zero bytes. Every count, length and id in these files takes eight
    // bytes, which the offset sums in the tests below rely on.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the byte length and then the bytes with no terminator, so "B1" takes 8 + 2 = 10 bytes.
// Taking a std::string lets a text carry zero bytes of its own, and the length counts them.
void Str(Bytes& out, const std::string& s)
{
    U64(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
}

// Fixture for tests that write a side file into a temporary folder and read it back through one
// reader into `maps`. The same reader serves every load of a test, so a loop over cases would also
// show state carried over from one load to the next.
class ReaderFileTest : public ::testing::Test {
protected:
    // Rewrites the same file and clears `maps` first, so each call can be judged alone, also
    // inside a loop. The returned flag and the number of maps are separate answers: a damaged file
    // can give true and still leave `maps` empty.
    bool LoadBytes(const Bytes& bytes)
    {
        WriteBytes(dir.File("ids.qelid"), bytes);
        maps.Clear();
        return reader.LoadSubObjectPersistentIds(U16(dir.File("ids.qelid")), maps.maps);
    }
    // Looks the body up with at(), which throws for an id that has no map. A missing body
    // therefore fails the test and cannot pass for a body whose map is empty, a difference that B3
    // in WhatTheFormatDrops depends on.
    Entries Body(const char* id) const { return EntriesOf(*maps.maps.at(UTF8String(id))); }

    TempDir dir;
    SubObjectPersistentIdReader reader;
    OwnedMaps maps;
};

TEST_F(ReaderFileTest, GoldenExample)
{
    // These bytes come from a stored file and not from U64 and Str, so a layout mistake shared by
    // those helpers and the reader would still show here.
    ASSERT_TRUE(reader.LoadSubObjectPersistentIds(
        U16(std::string(QEL_TEST_DATA_DIR) + "/persistent_ids/one_body.qelid"), maps.maps));
    ASSERT_EQ(maps.maps.size(), 1u);
    EXPECT_EQ(Body("B1"), (Entries{{"F1", {{7, -2}}}}));
}

TEST_F(ReaderFileTest, NoFileOrNoCountGivesFalseAndEmptiesTheMaps)
{
    // A map on the stack that the test owns. The reader has to take the pointer out of `maps`
    // without deleting it, as deleting a stack object would be undefined behaviour.
    EditableDataIdToPersistentIdMap mine;
    maps.maps[UTF8String("old")] = &mine;
    EXPECT_FALSE(reader.LoadSubObjectPersistentIds(U16(dir.File("missing.qelid")), maps.maps));
    EXPECT_TRUE(maps.maps.empty());  // and `mine` is still ours

    // The header count is 0 although a record for "B1" follows. The count decides: the load must
    // answer false and enter nothing.
    Bytes zeroHeaderWithRecord(8, 0);
    Str(zeroHeaderWithRecord, "B1");
    U64(zeroHeaderWithRecord, 0);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"empty", {}},
                          {"short header", Hex("01 00 00")},
                          {"zero count", Bytes(8, 0)},
                          {"zero count before records", zeroHeaderWithRecord}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(LoadBytes(c.bytes));
        EXPECT_TRUE(maps.maps.empty());
    }
}

TEST_F(ReaderFileTest, WhatTheFormatDrops)
{
    Bytes f;
    // Counts every record written below, also those that give no map: B1, the empty id, B2, B3, B1
    // again, B4 and B5. A record added to this test needs this number raised, or the reader stops
    // before the last one.
    U64(f, 7);
    // B1: an entry without lists, one with only empty lists, one with an
    // empty list before the list 5.
    Str(f, "B1");
    // The three entries part ways here. "none" has no lists and vanishes, "blank" has one empty
    // list and stays with an empty set, and "F1" loses its empty list but keeps {5}.
    U64(f, 3);
    Str(f, "none");
    U64(f, 0);
    Str(f, "blank");
    U64(f, 1);
    U64(f, 0);
    Str(f, "F1");
    U64(f, 2);
    U64(f, 0);
    U64(f, 1);
    U64(f, 5);
    // Under an empty body id: read in full and dropped, later bodies intact.
    Str(f, "");
    U64(f, 1);
    Str(f, "lost");
    U64(f, 1);
    U64(f, 2);
    U64(f, 1);
    U64(f, 2);
    // B2 without entries gives no map.
    Str(f, "B2");
    U64(f, 0);
    // B3: only entries without lists gives an empty map.
    Str(f, "B3");
    U64(f, 1);
    Str(f, "x");
    U64(f, 0);
    // A second B1 is dropped; texts are cut before a zero byte; ids keep
    // their low 32 bits.
    Str(f, "B1");
    U64(f, 1);
    Str(f, "other");
    U64(f, 1);
    U64(f, 1);
    U64(f, 9);
    // The explicit length 7 is needed because a std::string built from the bare literal would end
    // at the zero byte. The file holds all seven bytes, yet the map is looked up as "B4".
    Str(f, std::string("B4\0tail", 7));
    U64(f, 1);
    Str(f, std::string("F\0x", 3));
    U64(f, 1);
    // Four ids that show the cut to 32 bits: 0x7FFFFFFF is INT_MAX, the low half 0x80000000 is
    // INT_MIN, 0x0000000100000005 leaves 5, and all ones leaves -1.
    U64(f, 4);
    U64(f, 0x7FFFFFFF);
    U64(f, 0xFFFFFFFF80000000ULL);
    U64(f, 0x0000000100000005ULL);
    U64(f, 0xFFFFFFFFFFFFFFFFULL);
    Str(f, "B5");
    U64(f, 1);
    // An empty data id is kept as a key, unlike an empty body id, which drops its whole record.
    Str(f, "");
    U64(f, 1);
    U64(f, 1);
    U64(f, 3);

    ASSERT_TRUE(LoadBytes(f));
    // B1, B3, B4 and B5 remain. The second B1 must not replace or extend the first, so "other" is
    // missing from the entries expected next.
    ASSERT_EQ(maps.maps.size(), 4u);
    EXPECT_EQ(Body("B1"), (Entries{{"blank", {}}, {"F1", {{5}}}}));
    EXPECT_EQ(maps.maps.count(UTF8String("B2")), 0u);
    EXPECT_EQ(maps.maps.count(UTF8String("")), 0u);
    EXPECT_EQ(Body("B3"), Entries{});
    EXPECT_EQ(Body("B4"), (Entries{{"F", {{INT_MAX, INT_MIN, 5, -1}}}}));
    EXPECT_EQ(Body("B5"), (Entries{{"", {{3}}}}));
}

// Strings and records larger than what the reader takes from the file at a
// time load whole; a file that ends inside them keeps the bodies before.
TEST_F(ReaderFileTest, ValuesLargerThanTheReadWindow)
{
    const std::string longId(300 * 1024, 'y');
    const std::string longBody = std::string(280 * 1024, 'b') + std::string("\0cut", 4);
    PersistentIdSet many;
    for (int i = 0; i < 70000; ++i)
        many.Add(-i);
    Bytes f;
    U64(f, 3);
    Str(f, "B1");
    U64(f, 1);
    Str(f, "F1");
    U64(f, 1);
    U64(f, 1);
    U64(f, 9);
    const std::size_t secondBody = f.size();
    Str(f, "B2");
    U64(f, 2);
    Str(f, longId);
    U64(f, 1);
    U64(f, many.Size());
    for (int id : many)
        U64(f, static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
    Str(f, "F2");
    U64(f, 1);
    U64(f, 1);
    U64(f, 2);
    const std::size_t thirdBody = f.size();
    Str(f, longBody);
    U64(f, 1);
    Str(f, "F3");
    U64(f, 1);
    U64(f, 1);
    U64(f, 3);

    ASSERT_TRUE(LoadBytes(f));
    ASSERT_EQ(maps.maps.size(), 3u);
    EXPECT_EQ(Body("B2"), (Entries{{longId, {QEL::StandIn::ToVector(many)}}, {"F2", {{2}}}}));
    EXPECT_EQ(EntriesOf(*maps.maps.at(QEL::StandIn::Utf8(std::string(280 * 1024, 'b')))), (Entries{{"F3", {{3}}}}));

    // Cut inside the long data id, inside the long id list, inside the long
    // body id, and one byte before the end.
    const std::size_t cuts[] = {secondBody + 20 + 1000, secondBody + 20 + longId.size() + 16 + 300000,
                                thirdBody + 8 + 200000, f.size() - 1};
    const std::size_t loaded[] = {1, 1, 2, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cuts[i]);
        ASSERT_TRUE(LoadBytes(Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(cuts[i]))));
        EXPECT_EQ(maps.maps.size(), loaded[i]);
        EXPECT_EQ(Body("B1"), (Entries{{"F1", {{9}}}}));
    }
}

TEST_F(ReaderFileTest, HostileCountsAndLengthsStopAtTheDamage)
{
    Bytes good;
    // Promises far more bodies than follow, so the reader goes on past B1 and meets the damaged
    // record instead of stopping at a satisfied count.
    U64(good, 1000000);
    Str(good, "B1");
    U64(good, 1);
    Str(good, "F1");
    U64(good, 1);
    U64(good, 1);
    U64(good, 42);

    // `good`, then a second record "B2" (its body id, then `words`).
    auto with = [&](std::initializer_list<std::uint64_t> words, bool named = true) {
        Bytes f = good;
        // Without the name, the first word lands where the body id length belongs, which is how
        // that length itself is put to the test.
        if (named)
            Str(f, "B2");
        for (std::uint64_t w : words)
            U64(f, w);
        return f;
    };
    auto entry = [&](std::initializer_list<std::uint64_t> words) {
        Bytes f = good;
        Str(f, "B2");
        U64(f, 1);
        Str(f, "F2");
        for (std::uint64_t w : words)
            U64(f, w);
        return f;
    };
    // The largest 64-bit value. Added to an offset it wraps round to the offset minus one, so a
    // bounds check built on that sum would let it pass; it has to be compared with the bytes left.
    const std::uint64_t huge = 0xFFFFFFFFFFFFFFFFULL;
    Bytes pastTheEnd = good;
    U64(pastTheEnd, 3);
    pastTheEnd.push_back('B');
    pastTheEnd.push_back('2');
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"body id length", with({huge}, false)},
        {"body id length just past the end", pastTheEnd},
        {"entry count", with({huge})},
        {"data id length", with({1, huge})},
        {"list count", entry({huge})},
        {"id count", entry({1, huge, 1, 2})},
        {"id count one too many", entry({1, 3, 1, 2})},
        {"many empty lists", entry({huge, 0, 0, 0})},
        {"many entries without lists", with({huge, 0, 0, 0, 0})},
        {"record cut after its entry count", with({1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes(c.bytes));
        ASSERT_EQ(maps.maps.size(), 1u);
        EXPECT_EQ(Body("B1"), (Entries{{"F1", {{42}}}}));
    }
}

// Beside true or false, the result tells a whole file from a cut one, and
// where and why the reading stopped.
TEST_F(ReaderFileTest, TheResultSaysWhatWasFound)
{
    Bytes one;
    Str(one, "B1");
    U64(one, 1);
    Str(one, "F1");
    U64(one, 1);
    U64(one, 1);
    U64(one, 42);
    auto file = [&](std::uint64_t count, std::initializer_list<const char*> bodies, Bytes tail = {}) {
        Bytes f;
        U64(f, count);
        for (const char* id : bodies) {
            Str(f, id);
            // Skips the 10 bytes of "B1" in `one`, its length word and two letters, so the same
            // entry can follow any body id. A record named "B1" is 52 bytes long, and after the
            // 8-byte header it ends at offset 60.
            f.insert(f.end(), one.begin() + 10, one.end());
        }
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    };
    Bytes hugeLength;
    Str(hugeLength, "B2");
    U64(hugeLength, 1);
    U64(hugeLength, 0xFFFFFFFFFFFFFFFFULL);
    struct Case {
        const char* name;
        Bytes bytes;
        bool loaded;
        bool whole;
        std::uint64_t recordsRead;
        std::uint64_t maps;
        std::uint64_t damageOffset;
        const char* reason;
    };
    // The damage offset is where the value that failed starts. For the huge length, 60 bytes of
    // header and B1, 10 for "B2" and 8 for its entry count give 78, while the "0 bytes left" are
    // counted behind the length word. Dropped records still count as read: three records with the
    // ids "", "B1" and "B1" give recordsRead 3 and one map.
    const Case cases[] = {
        {"whole", file(1, {"B1"}), true, true, 1, 1, 0, ""},
        {"no body", file(0, {}), false, true, 0, 0, 0, ""},
        {"empty and repeated body ids", file(3, {"", "B1", "B1"}), true, true, 3, 1, 0, ""},
        {"count beyond the records", file(9, {"B1"}), true, false, 1, 1, 60, "file ends before body record 2 of 9"},
        {"a length beyond the end", file(2, {"B1"}, hugeLength), true, false, 1, 1, 78,
         "data id length 18446744073709551615 exceeds the 0 bytes left"},
        {"bytes after the last record", file(1, {"B1"}, {1, 2}), true, false, 1, 1, 60,
         "2 bytes after the last body record"},
        {"count never written", file(0, {"B1"}), false, false, 0, 0, 0,
         "body count is 0 but 52 bytes of body records follow"},
        {"cut inside the count", Bytes{1, 0, 0}, false, false, 0, 0, 0,
         "file ends inside the body count (8 bytes needed, 3 bytes left)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("ids.qelid"), c.bytes);
        maps.Clear();
        QEL::SideFileReadResult result;
        // A leftover text that the call must clear, since a whole file has to end with an empty
        // reason.
        result.damageReason = "left from before";
        EXPECT_EQ(reader.LoadSubObjectPersistentIds(U16(dir.File("ids.qelid")), maps.maps, result), c.loaded);
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.whole, c.whole);
        EXPECT_EQ(result.recordsRead, c.recordsRead);
        EXPECT_EQ(result.loaded, c.maps);
        EXPECT_EQ(maps.maps.size(), c.maps);
        EXPECT_EQ(result.damageOffset, c.damageOffset);
        // rfind with position 0 tests for a prefix. An empty expected reason matches any text, so
        // the next check is the one that demands an empty reason for whole files.
        EXPECT_EQ(result.damageReason.rfind(c.reason, 0), 0u) << result.damageReason;
        EXPECT_EQ(result.damageReason.empty(), c.whole);
    }

    QEL::SideFileReadResult missing;
    missing.whole = true;
    EXPECT_FALSE(reader.LoadSubObjectPersistentIds(U16(dir.File("missing.qelid")), maps.maps, missing));
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(missing.whole);
}

// A recording map: the calls the XML reader makes, in order.
class CallLog : public EditableDataIdToPersistentIdMap {
public:
    void SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists) override
    {
        calls.push_back(pidtest::Entry{QEL::StandIn::Str(dataId), lists});
        EditableDataIdToPersistentIdMap::SetPersistentID(dataId, lists);
    }
    Entries calls;
};

Entries ReadXml(const std::string& xml)
{
    ParsedDocument doc(xml);
    CallLog log;
    SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(doc.Root(), log);
    return log.calls;
}

TEST(ReaderXmlTest, FacesAndEdgesAlike)
{
    // The Count attribute has no say: Count='9' with one id gives one list. Each PersistentIds
    // element makes its own call, so E1 appears twice, the second time without lists.
    EXPECT_EQ(ReadXml("<Body>"
                      "<Face ID='F1'><PersistentIds Count='2'>"
                      "<PersistentId ID='7_-2'/><PersistentId ID='12'/></PersistentIds></Face>"
                      "<Edge ID='E1' AdjacentFaceId='F1'><PersistentIds Count='9'><PersistentId ID='3'/>"
                      "</PersistentIds><PersistentIds/></Edge>"
                      "</Body>"),
              (Entries{{"F1", {{7, -2}, {12}}}, {"E1", {{3}}}, {"E1", {}}}));
}

TEST(ReaderXmlTest, OnlyDirectFaceAndEdgeChildren)
{
    EXPECT_EQ(ReadXml("<Body>"
                      "text<!-- <Face ID='c'/> -->"
                      "<face ID='lower'><PersistentIds><PersistentId ID='1'/></PersistentIds></face>"
                      "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId='True' Path='x.qelid'/>"
                      "<Group><Face ID='deep'><PersistentIds><PersistentId ID='2'/></PersistentIds></Face></Group>"
                      "<Face ID='F'><Other><PersistentIds><PersistentId ID='3'/></PersistentIds></Other>"
                      "<PersistentIds>t<PersistentID ID='4'/><PersistentId ID='5'/></PersistentIds></Face>"
                      "<Face/>"
                      "</Body>"),
              (Entries{{"F", {{5}}}}));
}

TEST(ReaderXmlTest, IdTexts)
{
    struct Case {
        const char* id;
        std::vector<std::vector<int>> lists;
    };
    const Case cases[] = {
        {"", {}},
        {"1__2", {{1, 2}}},
        {"_3_", {{3}}},
        {"_", {{}}},
        {"-2147483648_2147483647", {{INT_MIN, INT_MAX}}},
        {"2147483648_x_1.5_-_+4", {{0, 0, 0, 0, 4}}},
        {"007_-0", {{7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string xml =
            std::string("<B><Face ID='F'><PersistentIds><PersistentId ID='") + c.id + "'/></PersistentIds></Face></B>";
        EXPECT_EQ(ReadXml(xml), (Entries{{"F", c.lists}}));
    }
    EXPECT_EQ(ReadXml("<B><Face><PersistentIds><PersistentId/><PersistentId ID='1'/></PersistentIds></Face></B>"),
              (Entries{{"", {{1}}}}));

    CallLog untouched;
    SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(nullptr, untouched);
    EXPECT_TRUE(untouched.calls.empty());
}

TEST(ReaderShape, AssignmentsCopyTheReader)
{
    SubObjectPersistentIdReader a;
    SubObjectPersistentIdReader b;
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = SubObjectPersistentIdReader()), &a);
}

}  // namespace

// Records of many entries, at counts around the sizes where containers
// change their room: every entry is kept, in file order; a record whose
// count promises one entry more than follow is dropped whole.
TEST_F(ReaderFileTest, LargeRecordsKeepEveryEntryInOrder)
{
    for (std::size_t count : {1023u, 1024u, 1025u, 32768u, 32769u, 40000u}) {
        SCOPED_TRACE(count);
        Entries expected;
        Bytes f;
        U64(f, 2);
        Str(f, "B1");
        U64(f, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string id = "S" + std::to_string(i);
            const int value = static_cast<int>(i) - 7;
            Str(f, id);
            U64(f, 1);
            U64(f, 1);
            U64(f, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
            expected.push_back({id, {{value}}});
        }
        // Copied before B2 is appended, so the file ends with B1's last entry and the one entry
        // too many has nothing to be read from.
        Bytes liar = f;
        Str(f, "B2");
        U64(f, 1);
        Str(f, "F");
        U64(f, 1);
        U64(f, 1);
        U64(f, 5);
        ASSERT_TRUE(LoadBytes(f));
        EXPECT_EQ(Body("B1"), expected);
        EXPECT_EQ(Body("B2"), (Entries{{"F", {{5}}}}));

        // The same entries under a count one higher than they are.
        liar[8 + 8 + 2] = static_cast<std::uint8_t>((count + 1) & 0xFF);
        // The entry count starts at 8 + 8 + 2 = 18, behind the body count and "B1". Two bytes are
        // enough because 40001 is below 65536, and both are needed: 1023 is FF 03, but 1024 is 00
        // 04.
        liar[8 + 8 + 2 + 1] = static_cast<std::uint8_t>((count + 1) >> 8);
        ASSERT_TRUE(LoadBytes(liar));
        EXPECT_TRUE(maps.maps.empty());
    }
}

// Entries of every shape (data ids of 1 to 20 bytes, some cut at a zero
// byte; none to three lists of none to three ids) in a record longer than
// the read window, its start moved a byte at a time so that the window's end
// falls on every byte of the entries around it: each entry loads as it
// stands, in file order; a cut in the record drops it whole and keeps the
// record before.
TEST_F(ReaderFileTest, EntriesOfEveryShapeAcrossTheWindowsEnd)
{
    const std::size_t count = 4800;
    Entries expected;
    Bytes entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "D" + std::to_string(i) + std::string(i % 11, 'x');
        Str(entries, i % 7 == 0 ? id + std::string("\0z", 2) : id);
        const std::size_t lists = i % 4;
        U64(entries, lists);
        PersistentIdSetSet kept;
        for (std::size_t l = 0; l < lists; ++l) {
            // List sizes rotate with the entry: i = 3 has three lists of 3, 0 and 1 ids, of which
            // two are kept. The values start at i * 4 - 1000, here -988, so ids taken from a
            // neighbouring entry would show.
            const std::size_t ids = (i + l) % 4;
            U64(entries, ids);
            PersistentIdSet list;
            for (std::size_t k = 0; k < ids; ++k) {
                const int value = static_cast<int>(i * 4 + k) - 1000;
                U64(entries, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
                list.Add(value);
            }
            if (ids != 0)
                kept.Add(list);
        }
        // Every fourth entry has no lists and is left out, so 3600 of the 4800 are expected.
        if (lists != 0)
            expected.push_back({id, kept});
    }
    ASSERT_GT(entries.size(), 256 * 1024u);
    // The longest entry takes 89 bytes: 8 + 17 for the data id, 8 for the list count and 56 for
    // lists and ids. So 140 steps of one byte move a fixed file position across more than a whole
    // entry.
    for (std::size_t pad = 0; pad < 140; ++pad) {
        SCOPED_TRACE(pad);
        Bytes f;
        U64(f, 2);
        Str(f, "B1");
        U64(f, 1);
        Str(f, "F");
        U64(f, 1);
        U64(f, 1);
        U64(f, 4);
        const std::size_t secondBody = f.size();
        const std::string body = "B2" + std::string(pad, 'p');
        Str(f, body);
        U64(f, count);
        f.insert(f.end(), entries.begin(), entries.end());

        ASSERT_TRUE(LoadBytes(f));
        ASSERT_EQ(maps.maps.size(), 2u);
        EXPECT_EQ(Body("B1"), (Entries{{"F", {{4}}}}));
        ASSERT_EQ(Body(body.c_str()), expected);

        if (pad % 20 != 0)
            continue;
        // The first cut falls behind the first data id when pad is 0, right behind the body id
        // when it is 20, and inside the body id for larger pads. The other two cut the last id
        // count and the last id one byte short.
        for (std::size_t cut : {secondBody + 30, f.size() - 9, f.size() - 1}) {
            SCOPED_TRACE(cut);
            ASSERT_TRUE(LoadBytes(Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(cut))));
            ASSERT_EQ(maps.maps.size(), 1u);
            EXPECT_EQ(Body("B1"), (Entries{{"F", {{4}}}}));
        }
    }
}

// An entry larger than the read window is read field by field, a small one
// whole: both load alike. Empty id lists are dropped, an entry without lists
// is not stored, one whose lists are all empty is stored without lists.
TEST_F(ReaderFileTest, EntriesLargerThanTheWindowLoadAsSmallOnes)
{
    struct Shape {
        const char* what;
        std::vector<std::vector<int>> lists;  // as written, empty ones included
        bool stored;
        qeltest::IdLists loaded;
    };
    const Shape shapes[] = {
        {"empty lists around one", {{}, {5, -6}, {}}, true, {{5, -6}}},
        {"no lists", {}, false, {}},
        {"only empty lists", {{}, {}}, true, {}},
        {"two lists, an empty one between", {{1}, {}, {2, 3}}, true, {{1}, {2, 3}}},
    };
    for (std::size_t large : {std::size_t{0}, std::size_t{300 * 1024}}) {
        Bytes f;
        U64(f, 1);
        Str(f, "B1");
        U64(f, std::size(shapes) + 1);
        qeltest::BodyEntries expected;
        for (const Shape& shape : shapes) {
            const std::string dataId = std::string(shape.what) + std::string(large, 'x');
            Str(f, dataId);
            U64(f, shape.lists.size());
            for (const std::vector<int>& list : shape.lists) {
                U64(f, list.size());
                for (int id : list)
                    U64(f, static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
            }
            if (shape.stored)
                expected.emplace_back(dataId, shape.loaded);
        }
        // Last, a small entry: what follows a large one is read as before.
        Str(f, "F");
        U64(f, 1);
        U64(f, 1);
        U64(f, 9);
        expected.emplace_back("F", qeltest::IdLists{{9}});
        SCOPED_TRACE(large);
        ASSERT_TRUE(LoadBytes(f));
        ASSERT_EQ(maps.maps.size(), 1u);
        EXPECT_EQ(qeltest::EntriesOf(*maps.maps.at(UTF8String("B1"))), expected);
    }
}
