// The ".qelid" body-record encoder and decoder on their own, under both
// byte-order flags on any host: the bytes written, and what reads back
// from them under the same flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <standin_model/Comparisons.h>
#include <string>
#include <vector>

#include "persistent_ids/SubObjectPersistentIdFile.h"
#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"
#include "persistent_ids/SubObjectPersistentIdWalker.h"
#include "side_files/SideFileOutput.h"
#include "side_files/WindowedInput.h"
#include "tests/persistent_ids/PersistentIdTestUtil.h"
#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"

using QEL::SubObjectPersistentIdFile;
using QEL::WindowedInput;
using namespace pidtest;
using Bytes = std::vector<std::uint8_t>;

namespace {

const bool kLittleFile = qeltest::LittleEndianFileFlag();
const bool kBigFile = !kLittleFile;

using qeltest::PutText;
using qeltest::PutU64;

std::uint64_t Id(int id)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(id));
}

class SubObjectPersistentIdFileTest : public ::testing::TestWithParam<bool> {
protected:
    bool Swap() const { return GetParam(); }

    Bytes Encode(const std::string& bodyId, const Entries& entries, std::uint64_t* written = nullptr)
    {
        QEL::SideFileOutput out(QEL::UTF16String(UTF8String(dir.File("record").c_str())));
        EXPECT_TRUE(out.IsOpen());
        const std::uint64_t count =
            SubObjectPersistentIdFile::WriteRecord(out, UTF8String(bodyId.c_str()), MakeMap(entries), Swap());
        if (written)
            *written = count;
        EXPECT_TRUE(out.Close());
        return qeltest::ReadBytes(dir.File("record"));
    }

    // Decodes records from `bytes`, behind a body count larger than any
    // file holds, until one is not all there; the number of complete
    // records.
    int Decode(const Bytes& bytes, OwnedMaps& out,
               QEL::SubObjectPersistentIdMapBuilder::MapMaker makeMap = &QEL::SubObjectPersistentIdMapBuilder::NewMap)
    {
        Bytes file;
        PutU64(file, std::uint64_t{1} << 62, Swap());
        file.insert(file.end(), bytes.begin(), bytes.end());
        qeltest::WriteBytes(dir.File("record"), file);
        std::FILE* stream = std::fopen(dir.File("record").c_str(), "rb");
        EXPECT_NE(stream, nullptr);
        if (!stream)
            return 0;
        WindowedInput in(stream, file.size(), Swap());
        QEL::SubObjectPersistentIdMapBuilder builder(out.maps, makeMap);
        EXPECT_FALSE(QEL::SubObjectPersistentIdWalker::Walk(in, builder));
        std::fclose(stream);
        return static_cast<int>(builder.Tally().recordsRead);
    }

    qeltest::TempDir dir;
};

std::string OrderName(const ::testing::TestParamInfo<bool>& flag)
{
    return flag.param == kLittleFile ? "LittleEndianFile" : "BigEndianFile";
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SubObjectPersistentIdFileTest, ::testing::Values(kLittleFile, kBigFile),
                         OrderName);

// A body whose entries hold an empty list of id lists (no entry), an empty
// id list (P = 0), the extreme ids and a long list.
const Entries& Body()
{
    static const Entries entries = [] {
        PersistentIdSet longList;
        for (int i = 0; i < 40000; ++i)  // longer than the input window
            longList.Add(i * 37 - 90000);
        return Entries{
            {"F1", QEL::StandIn::Lists({{7, -2}})},
            {"E0", QEL::PersistentIdSetSet()},
            {"F2", QEL::StandIn::Lists({{}, {5}})},
            {"E1", {{2147483647, -2147483647 - 1}, QEL::StandIn::ToVector(longList)}},
        };
    }();
    return entries;
}

Bytes BodyBytes(bool swapBytes)
{
    Bytes b;
    PutText(b, "B1", swapBytes);
    PutU64(b, 3, swapBytes);
    PutText(b, "F1", swapBytes);
    PutU64(b, 1, swapBytes);
    PutU64(b, 2, swapBytes);
    PutU64(b, Id(7), swapBytes);
    PutU64(b, Id(-2), swapBytes);
    PutText(b, "F2", swapBytes);
    PutU64(b, 2, swapBytes);
    PutU64(b, 0, swapBytes);
    PutU64(b, 1, swapBytes);
    PutU64(b, Id(5), swapBytes);
    PutText(b, "E1", swapBytes);
    PutU64(b, 2, swapBytes);
    PutU64(b, 2, swapBytes);
    PutU64(b, Id(2147483647), swapBytes);
    PutU64(b, Id(-2147483647 - 1), swapBytes);
    const std::vector<int>& longList = Body()[3].lists[1];
    PutU64(b, longList.size(), swapBytes);
    for (int id : longList)
        PutU64(b, Id(id), swapBytes);
    return b;
}

}  // namespace

TEST_P(SubObjectPersistentIdFileTest, EncodesEveryNumberInTheFlagsByteOrder)
{
    std::uint64_t written = 0;
    EXPECT_EQ(Encode("B1", Body(), &written), BodyBytes(Swap()));
    EXPECT_EQ(written, 3u);
}

TEST_P(SubObjectPersistentIdFileTest, TheLittleEndianRecordIsTheDocumentedOne)
{
    const Bytes bytes = Encode("B1", {{"F1", QEL::StandIn::Lists({{7, -2}})}});
    if (Swap() == kLittleFile)
        EXPECT_EQ(bytes, qeltest::Hex("02 00 00 00 00 00 00 00 42 31 | 01 00 00 00 00 00 00 00 | "
                                      "02 00 00 00 00 00 00 00 46 31 | 01 00 00 00 00 00 00 00 | "
                                      "02 00 00 00 00 00 00 00 | 07 00 00 00 00 00 00 00 | FE FF FF FF FF FF FF FF"));
    else
        EXPECT_EQ(bytes, qeltest::Hex("00 00 00 00 00 00 00 02 42 31 | 00 00 00 00 00 00 00 01 | "
                                      "00 00 00 00 00 00 00 02 46 31 | 00 00 00 00 00 00 00 01 | "
                                      "00 00 00 00 00 00 00 02 | 00 00 00 00 00 00 00 07 | FF FF FF FF FF FF FF FE"));
}

// Data ids of every length from 1 to 40 bytes (short ones are copied in
// words), each byte different, one after the other in one record.
TEST_P(SubObjectPersistentIdFileTest, DataIdsOfEveryShortLengthKeepTheirBytes)
{
    Entries entries;
    Bytes expected;
    PutText(expected, "B1", Swap());
    PutU64(expected, 40, Swap());
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string dataId;
        for (std::size_t i = 0; i < length; ++i)
            dataId.push_back(static_cast<char>('!' + (i * 7 + length) % 90));
        entries.push_back({dataId, QEL::StandIn::Lists({{static_cast<int>(length)}})});
        PutText(expected, dataId, Swap());
        PutU64(expected, 1, Swap());
        PutU64(expected, 1, Swap());
        PutU64(expected, length, Swap());
    }
    EXPECT_EQ(Encode("B1", entries), expected);
}

TEST_P(SubObjectPersistentIdFileTest, DecodesWhatTheFlagEncoded)
{
    OwnedMaps out;
    Bytes bytes = BodyBytes(Swap());
    const Bytes second = Encode("B2", {{"X", QEL::StandIn::Lists({{-1}})}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    ASSERT_EQ(Decode(bytes, out), 2);
    ASSERT_EQ(out.maps.size(), 2u);
    const Entries expected = {
        {"F1", QEL::StandIn::Lists({{7, -2}})},
        {"F2", QEL::StandIn::Lists({{5}})},
        {"E1", Body()[3].lists},
    };
    EXPECT_EQ(EntriesOf(*out.maps.at(UTF8String("B1"))), expected);
    EXPECT_EQ(EntriesOf(*out.maps.at(UTF8String("B2"))), (Entries{{"X", QEL::StandIn::Lists({{-1}})}}));
}

// A translator's own map that overrides the virtual SetPersistentID: it
// sees every entry the loader enters, each once, whether the entry came
// whole or field by field (larger than the window).
class RecordingMap : public EditableDataIdToPersistentIdMap {
public:
    static Entries calls;
    static std::unique_ptr<EditableDataIdToPersistentIdMap> Make() { return std::make_unique<RecordingMap>(); }

    void SetPersistentID(const UTF8String& dataId, const PersistentIdSetSet& lists) override
    {
        calls.push_back(pidtest::Entry{QEL::StandIn::Str(dataId), lists});
        EditableDataIdToPersistentIdMap::SetPersistentID(dataId, lists);
    }
};
Entries RecordingMap::calls;

TEST_P(SubObjectPersistentIdFileTest, AMapOfTheTranslatorsOwnSeesEveryEntry)
{
    std::vector<int> many;
    for (int i = 0; i < 50000; ++i)
        many.push_back(i % 3 ? i : -i);
    const std::string longId(300 * 1024, 'x');
    const Entries entries = {
        {"F1", {{7, -2}, {12}}}, {longId, {{3}}}, {"E0", {}}, {"F2", {many, {}, {4}}}, {"E1", {{-4}}}};
    const Entries entered = {{"F1", {{7, -2}, {12}}}, {longId, {{3}}}, {"F2", {many, {4}}}, {"E1", {{-4}}}};
    OwnedMaps out;
    RecordingMap::calls.clear();
    ASSERT_EQ(Decode(Encode("B1", entries), out, &RecordingMap::Make), 1);
    ASSERT_EQ(out.maps.size(), 1u);
    EXPECT_NE(dynamic_cast<RecordingMap*>(out.maps.at(UTF8String("B1"))), nullptr);
    EXPECT_EQ(RecordingMap::calls, entered);
    EXPECT_EQ(EntriesOf(*out.maps.at(UTF8String("B1"))), entered);
}

// The same bytes under the other flag are a different file: its first
// length word is far beyond the bytes, and nothing is decoded from it.
TEST_P(SubObjectPersistentIdFileTest, TheOtherFlagDoesNotReadTheRecord)
{
    OwnedMaps out;
    EXPECT_EQ(Decode(BodyBytes(!Swap()), out), 0);
    EXPECT_TRUE(out.maps.empty());
}

// Every cut of a record: no map is entered for a record that is not all
// there, and the decoder stops.
TEST_P(SubObjectPersistentIdFileTest, ARecordCutShortGivesNoMap)
{
    const Bytes whole = Encode("B1", {{"F1", QEL::StandIn::Lists({{7, -2}})}});
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        OwnedMaps out;
        EXPECT_EQ(Decode(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), out), 0) << cut;
        EXPECT_TRUE(out.maps.empty()) << cut;
    }
}
