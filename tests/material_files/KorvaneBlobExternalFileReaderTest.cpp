// Loading material asset files: the reading rules, the map's ownership, and
// files that are empty, short or damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <standin_model/Comparisons.h>
#include <string>
#include <vector>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "tests/material_files/MaterialFileTestUtil.h"
#include "tests/support/TempDir.h"

using QEL::KorvaneBlobExternalFileReader;
using QEL::KorvaneSerializedAsset;
using QEL::UTF8String;
using namespace qeltest;

namespace {

class KorvaneBlobExternalFileReaderTest : public ::testing::Test {
protected:
    // The map holds plain pointers and the loaded assets are the caller's to delete, so the
    // fixture frees what a test leaves in the map.
    ~KorvaneBlobExternalFileReaderTest() override { ReleaseAll(assets); }

    // Writes over the same file at each call and does not free what the map already holds. The
    // loader empties the map without deleting, so a test that loads twice has to release the
    // earlier assets or keep a pointer to them.
    bool Load(const Bytes& file)
    {
        WriteBytes(dir.File("m.qelkorvane"), file);
        return KorvaneBlobExternalFileReader(U16(dir.File("m.qelkorvane"))).LoadKorvaneFromExternalFile(assets);
    }

    // A failed ASSERT leaves this helper, not the test that called it. It keeps the lines after it
    // from following a missing entry or comparing data of the wrong size.
    void ExpectEntry(const char* key, const std::string& text, const Bytes& data)
    {
        auto it = assets.find(UTF8String(key));
        ASSERT_NE(it, assets.end()) << key;
        EXPECT_EQ(QEL::StandIn::Str(it->second->text), text) << key;
        ASSERT_EQ(it->second->size, data.size()) << key;
        EXPECT_EQ(Bytes(it->second->data, it->second->data + it->second->size), data) << key;
    }

    TempDir dir;
    AssetMap assets;
};

TEST_F(KorvaneBlobExternalFileReaderTest, MissingFileAnswersFalseAndKeepsTheMap)
{
    // A file that cannot be opened leaves the map as it was, unlike one that opens without a
    // usable count. The same pointer must still be there, and the fixture frees it.
    KorvaneSerializedAsset* kept = MakeAsset("k", Hex("01")).release();
    assets[UTF8String("K")] = kept;
    EXPECT_FALSE(KorvaneBlobExternalFileReader(U16(dir.File("none.qelkorvane"))).LoadKorvaneFromExternalFile(assets));
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets.begin()->second, kept);
}

TEST_F(KorvaneBlobExternalFileReaderTest, CountZeroOrNoCountAnswersFalseWithTheMapEmptied)
{
    // No byte at all, three bytes of the eight-byte count word, a count of 0, and a count of 0
    // with a complete record behind it, which is not loaded.
    const Bytes files[] = {
        Bytes(),
        Hex("01 00 00"),
        FileBytes(0, {}),
        FileBytes(0, {RecordBytes("A", "a", Hex("01"))}),
    };
    for (const Bytes& file : files) {
        // Kept outside the map because the load drops the entry and leaves the asset alone. If the
        // loader deleted it too, the delete at the end of the loop would be a second one.
        KorvaneSerializedAsset* previous = MakeAsset("old", Hex("FF")).release();
        assets[UTF8String("Old")] = previous;
        EXPECT_FALSE(Load(file)) << file.size();
        EXPECT_TRUE(assets.empty()) << file.size();
        delete previous;
    }
}

TEST_F(KorvaneBlobExternalFileReaderTest, EntriesAreOrderedByKeyAndHoldWhatWasWritten)
{
    // B comes first in the file, but std::map sorts by key, so begin() is A.
    ASSERT_TRUE(Load(FileBytes(2, {RecordBytes("B", "text of b", Hex("01 02 03")), RecordBytes("A", "", Hex("FF"))})));
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets.begin()->first, UTF8String("A"));
    ExpectEntry("A", "", Hex("FF"));
    ExpectEntry("B", "text of b", Hex("01 02 03"));
}

TEST_F(KorvaneBlobExternalFileReaderTest, FirstRecordOfAKeyWinsAndRecordsWithoutBytesGiveNoEntry)
{
    // Four records give two entries: Z has no data, and the second K finds its key taken, so its
    // text and bytes are dropped. L shows that the reading goes on after both.
    ASSERT_TRUE(Load(FileBytes(4, {RecordBytes("K", "first", Hex("01")), RecordBytes("Z", "empty", Bytes()),
                                   RecordBytes("K", "second", Hex("02 02")), RecordBytes("L", "l", Hex("03"))})));
    ASSERT_EQ(assets.size(), 2u);
    ExpectEntry("K", "first", Hex("01"));
    ExpectEntry("L", "l", Hex("03"));
}

TEST_F(KorvaneBlobExternalFileReaderTest, KeyAndTextEndAtTheirFirstZeroByte)
{
    // The length words count all 3 bytes, so the reading has to pass b and y to find the next
    // record, although the strings it keeps are a and x.
    ASSERT_TRUE(Load(FileBytes(2, {RecordBytes(std::string("a\0b", 3), std::string("x\0y", 3), Hex("01")),
                                   RecordBytes("c", "z", Hex("02"))})));
    ASSERT_EQ(assets.size(), 2u);
    ExpectEntry("a", "x", Hex("01"));
    ExpectEntry("c", "z", Hex("02"));
}

TEST_F(KorvaneBlobExternalFileReaderTest, SecondLoadEmptiesTheMapAndLeavesTheFirstAssetsToTheCaller)
{
    ASSERT_TRUE(Load(FileBytes(1, {RecordBytes("A", "one", Hex("01"))})));
    // Taken before the second load, which removes the entry; after that, this pointer is the one
    // way left to free the first asset.
    KorvaneSerializedAsset* first = assets.at(UTF8String("A"));
    ASSERT_TRUE(Load(FileBytes(1, {RecordBytes("B", "two", Hex("02"))})));
    ASSERT_EQ(assets.size(), 1u);
    ExpectEntry("B", "two", Hex("02"));
    EXPECT_EQ(QEL::StandIn::Str(first->text), "one");
    delete first;
}

TEST_F(KorvaneBlobExternalFileReaderTest, CountBeyondTheRecordsLoadsTheRecordsThatAreThere)
{
    ASSERT_TRUE(Load(FileBytes(3, {RecordBytes("A", "a", Hex("01")), RecordBytes("B", "b", Hex("02"))})));
    EXPECT_EQ(assets.size(), 2u);
}

// Length words that claim more than the file holds: the records before them
// load, the damaged one gives nothing, and nothing is allocated for it (an
// allocation of such a size would throw).
TEST_F(KorvaneBlobExternalFileReaderTest, LengthWordsBeyondTheFileStopTheLoad)
{
    const Bytes good = RecordBytes("G", "g", Hex("01"));
    // Read as a key length, these eight bytes are 2^64 - 1.
    Bytes hugeKey = Hex("FF FF FF FF FF FF FF FF");
    Bytes hugeText = RecordBytes("H", "", Bytes());
    // Keeps the key's length word and H, 8 + 1 bytes, and puts a text length of 2^63 - 1 behind
    // them.
    hugeText.resize(9);
    hugeText.insert(hugeText.begin() + 9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    Bytes hugeData = RecordBytes("D", "d", Bytes());
    // Takes off the data length of 0 and puts 2^62 in its place, lowest byte first. The 16 bytes
    // after it make this a record with some data, but far less than it claims.
    hugeData.resize(hugeData.size() - 8);
    const Bytes dataWord = Hex("00 00 00 00 00 00 00 40");
    hugeData.insert(hugeData.end(), dataWord.begin(), dataWord.end());
    hugeData.insert(hugeData.end(), 16, 0xAB);
    const Bytes damaged[] = {hugeKey, hugeText, hugeData};
    for (const Bytes& record : damaged) {
        // Load would empty the map without freeing the assets of the round before.
        ReleaseAll(assets);
        // With a count of 2^64 - 1, it is the damaged record and not the count that has to end the
        // load.
        Bytes file = FileBytes(~std::uint64_t{0}, {good, record, good});
        EXPECT_TRUE(Load(file));
        ASSERT_EQ(assets.size(), 1u);
        ExpectEntry("G", "g", Hex("01"));
    }
}

TEST_F(KorvaneBlobExternalFileReaderTest, HugeCountOverEmptyRecordsEndsWithTheFile)
{
    // Each of these records is 24 bytes of length words and nothing more. They give no entry but
    // still move the reading forward, so the load ends with the file after 1001 records, however
    // large the count.
    std::vector<Bytes> records(1000, RecordBytes("", "", Bytes()));
    records.push_back(RecordBytes("Last", "l", Hex("09")));
    EXPECT_TRUE(Load(FileBytes(~std::uint64_t{0}, records)));
    ASSERT_EQ(assets.size(), 1u);
    ExpectEntry("Last", "l", Hex("09"));
}

// An endless device; Windows has none (its device names and named pipes are
// tried in SpecialFileTest).
#if !defined(_WIN32)
TEST_F(KorvaneBlobExternalFileReaderTest, StreamWithoutAKnownSizeIsNotRead)
{
    EXPECT_FALSE(KorvaneBlobExternalFileReader(U16("/dev/zero")).LoadKorvaneFromExternalFile(assets));
    EXPECT_TRUE(assets.empty());
}
#endif

// Beside true or false, the result tells a whole file from a cut one, and
// where and why the reading stopped.
TEST_F(KorvaneBlobExternalFileReaderTest, TheResultSaysWhatWasFound)
{
    // Each record: 24 bytes of length words, a one-byte key, text and data.
    const Bytes a = RecordBytes("A", "a", Hex("01"));
    // a is 27 bytes long and none is 26, since it has no data.
    const Bytes none = RecordBytes("N", "n", Bytes());
    struct Case {
        const char* name;
        Bytes bytes;
        bool loaded;
        bool whole;
        std::uint64_t recordsRead;
        std::uint64_t entries;
        std::uint64_t damageOffset;
        const char* reason;
    };
    // The count word takes 8 bytes, so the first a ends at 8 + 27 = 35, where a missing record or
    // an extra byte is reported. For the cut record the offset is that of its data length word: 35
    // + 8 + 1 + 8 + 1 = 53. recordsRead also counts records that give no entry: the whole file has
    // 3 read but 1 loaded, because none has no data and the second a repeats the key.
    const Case cases[] = {
        {"whole", FileBytes(3, {a, none, a}), true, true, 3, 1, 0, ""},
        {"count beyond the records", FileBytes(3, {a}), true, false, 1, 1, 35, "file ends before record 2 of 3"},
        {"record cut in its data", FileBytes(2, {a, Bytes(a.begin(), a.end() - 1)}), true, false, 1, 1, 53,
         "data length 1 exceeds the 0 bytes left"},
        {"bytes after the last record", FileBytes(1, {a, Hex("00")}), true, false, 1, 1, 35,
         "1 byte after the last record"},
        {"no record", FileBytes(0, {}), false, false, 0, 0, 0, "record count is 0: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("m.qelkorvane"), c.bytes);
        ReleaseAll(assets);
        QEL::SideFileReadResult result;
        EXPECT_EQ(
            KorvaneBlobExternalFileReader(U16(dir.File("m.qelkorvane"))).LoadKorvaneFromExternalFile(assets, result),
            c.loaded);
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.whole, c.whole);
        EXPECT_EQ(result.recordsRead, c.recordsRead);
        EXPECT_EQ(result.loaded, c.entries);
        EXPECT_EQ(assets.size(), c.entries);
        EXPECT_EQ(result.damageOffset, c.damageOffset);
        // rfind with position 0 tests for a prefix, so a case needs to give just the start of the
        // reason. An empty prefix matches any text, so the next line checks separately that a
        // whole file has no reason.
        EXPECT_EQ(result.damageReason.rfind(c.reason, 0), 0u) << result.damageReason;
        EXPECT_EQ(result.damageReason.empty(), c.whole);
    }
}

}  // namespace
