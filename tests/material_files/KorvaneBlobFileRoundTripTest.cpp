// Material asset files written by the writer and read back by the reader:
// the golden file, random sizes, and every truncation of a valid file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <standin_model/Comparisons.h>
#include <string>
#include <vector>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "tests/material_files/MaterialFileTestUtil.h"
#include "tests/support/TempDir.h"

using QEL::KorvaneBlobExternalFileReader;
using QEL::KorvaneBlobExternalFileWriter;
using QEL::UTF8String;
using QEL::XMLKorvaneStyle;
using namespace qeltest;

namespace {

const std::string kGoldenFile = std::string(QEL_TEST_DATA_DIR) + "/material_files/one_record.qelkorvane";

class KorvaneBlobFileRoundTripTest : public ::testing::Test {
protected:
    // Assets still in the map are the fixture's to free; a test that hands one on has to take it
    // out of the map.
    ~KorvaneBlobFileRoundTripTest() override { ReleaseAll(assets); }

    bool Load(const std::string& path)
    {
        return KorvaneBlobExternalFileReader(U16(path)).LoadKorvaneFromExternalFile(assets);
    }

    TempDir dir;
    AssetMap assets;
};

TEST_F(KorvaneBlobFileRoundTripTest, OneRecordIsTheGoldenFileByteForByte)
{
    const std::string path = dir.File("model.qelkorvane");
    XMLKorvaneStyle style("M1", U16("Material 1"));
    // release() gives up the pointer because the style owns the asset from here on.
    style.SetSerializedAsset(MakeAsset("abc", Hex("C4 7E")).release());
    QEL::IRenderStyle* renderStyle = &style;
    KorvaneBlobExternalFileWriter writer(U16(path));
    ASSERT_TRUE(writer.WriteKorvaneInfo(renderStyle));
    ASSERT_TRUE(writer.CloseQELKorvaneFile());

    const Bytes golden = ReadBytes(kGoldenFile);
    // The golden file is checked against its bytes spelled out before the writer is checked
    // against it, so a changed data file is not mistaken for a change in the writer. The count 1
    // is followed by M1, abc and C4 7E, each behind an 8-byte length with the lowest byte first: 8
    // + 10 + 11 + 10 = 39 bytes.
    ASSERT_EQ(golden, Hex("01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | 03 00 00 00 00 00 00 00 61 62 63 |"
                          " 02 00 00 00 00 00 00 00 C4 7E"));
    EXPECT_EQ(ReadBytes(path), golden);

    // The loaded asset goes to the style read back from the document.
    ASSERT_TRUE(Load(kGoldenFile));
    ASSERT_EQ(assets.size(), 1u);
    XMLKorvaneStyle readBack("M1", U16("Material 1"));
    readBack.SetSerializedAsset(assets.at(UTF8String("M1")));
    // readBack now owns the asset. Left in the map, it would be deleted a second time by the
    // fixture's destructor.
    assets.clear();
    const QEL::KorvaneSerializedAsset* asset = readBack.SerializedAsset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(QEL::StandIn::Str(asset->text), "abc");
    EXPECT_EQ(Bytes(asset->data, asset->data + asset->size), Hex("C4 7E"));
}

// What a reader must give for a sequence of written styles: the first
// record of each key that has bytes.
TEST_F(KorvaneBlobFileRoundTripTest, StylesOfRandomSizesComeBackUnderTheirKeys)
{
    struct Written {
        std::string key;
        std::string text;
        Bytes data;
    };
    // With a fixed seed std::mt19937 gives the same sequence on each run, so a failure comes back
    // with the same sizes and bytes.
    std::mt19937 random(20261222);
    auto randomBytes = [&](std::size_t n) {
        Bytes bytes(n);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    // The record without bytes and the second One are there to be dropped by the reader; the
    // others must come back.
    std::vector<Written> written = {
        {"Empty", "no bytes", Bytes()},
        {"One", "one byte", randomBytes(1)},
        {"Big", "three MiB", randomBytes(3u << 20)},
        {"Matériau-日本-\xF0\x9F\x8E\xA8", "texte accentué", randomBytes(257)},
        {"One", "duplicate, dropped", randomBytes(5)},
        {"", "empty key", randomBytes(3)},
    };
    // A size of 0 can come up here as well; the expectation below leaves such a record out.
    for (int i = 0; i < 20; ++i)
        written.push_back({"R" + std::to_string(i), "random " + std::to_string(i), randomBytes(random() % 70000)});

    const std::string path = dir.File("scene.qelkorvane");
    {
        // styles is declared before writer and so is destroyed after it: the assets stay alive as
        // long as the writer does. The block also ends the writer before the file is loaded.
        std::vector<std::unique_ptr<XMLKorvaneStyle>> styles;
        KorvaneBlobExternalFileWriter writer(U16(path));
        for (const Written& w : written) {
            styles.emplace_back(new XMLKorvaneStyle(w.key.c_str(), U16(w.key)));
            styles.back()->SetSerializedAsset(MakeAsset(w.text, w.data).release());
            EXPECT_TRUE(writer.WriteKorvaneInfo(styles.back().get())) << w.key;
        }
        EXPECT_TRUE(writer.CloseQELKorvaneFile());
    }

    // emplace keeps an entry that is already there, which matches the rule that the first record
    // of a key wins. Records without bytes are skipped before that, so they do not take up their
    // key. The pointers stay valid because written no longer grows.
    std::map<std::string, const Written*> expected;
    for (const Written& w : written)
        if (!w.data.empty())
            expected.emplace(w.key, &w);

    ASSERT_TRUE(Load(path));
    ASSERT_EQ(assets.size(), expected.size());
    for (const auto& entry : expected) {
        auto it = assets.find(UTF8String(entry.first.c_str()));
        ASSERT_NE(it, assets.end()) << entry.first;
        EXPECT_EQ(QEL::StandIn::Str(it->second->text), entry.second->text);
        EXPECT_EQ(Bytes(it->second->data, it->second->data + it->second->size), entry.second->data) << entry.first;
    }
}

TEST_F(KorvaneBlobFileRoundTripTest, FileNamesWithSpacesAndNonAsciiCharacters)
{
    const std::string document = dir.File("Modèle d'essai 模型.v2.xml");
    // Just the last extension is replaced: .v2 stays part of the name.
    const QEL::UTF16String path = KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(U16(document));
    EXPECT_EQ(path, U16(dir.File("Modèle d'essai 模型.v2.qelkorvane")));
    XMLKorvaneStyle style("Stahl-ß", U16("Stahl"));
    style.SetSerializedAsset(MakeAsset("s", Hex("01 02")).release());
    KorvaneBlobExternalFileWriter writer(path);
    ASSERT_TRUE(writer.WriteKorvaneInfo(&style));
    ASSERT_TRUE(writer.CloseQELKorvaneFile());
    ASSERT_TRUE(KorvaneBlobExternalFileReader(path).LoadKorvaneFromExternalFile(assets));
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets.begin()->first, UTF8String("Stahl-ß"));
}

// Every prefix of a valid file loads exactly the records complete in it.
TEST_F(KorvaneBlobFileRoundTripTest, EveryTruncationLoadsExactlyTheCompleteRecords)
{
    const std::vector<Bytes> records = {
        RecordBytes("A", "alpha", Hex("01 02 03")),
        RecordBytes("Z", "no data", Bytes()),
        RecordBytes("B", "", Hex("04")),
        RecordBytes("A", "duplicate", Hex("05 06")),
        RecordBytes("C", "gamma", Bytes(40, 0x77)),
    };
    const Bytes full = FileBytes(records.size(), records);
    std::vector<std::size_t> ends;
    // Starts behind the count word. A record adds 24 bytes of length words and its contents, so
    // the ends are 41, 73, 99, 135 and 205.
    std::size_t end = 8;
    for (const Bytes& r : records)
        ends.push_back(end += r.size());
    // The key that each record adds to the map, or null where it adds none: Z has no data, and the
    // second A is a duplicate.
    const char* keys[] = {"A", nullptr, "B", nullptr, "C"};

    const std::string path = dir.File("cut.qelkorvane");
    // The last round has cut equal to the full size, so the uncut file is tried too.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        WriteBytes(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        ReleaseAll(assets);
        const bool loaded = Load(path);
        // Below 8 bytes the count word is incomplete and the load fails. From 8 on the count reads
        // 5 and the load succeeds, even while no record is complete.
        EXPECT_EQ(loaded, cut >= 8) << cut;
        std::vector<std::string> expectedKeys;
        // A record is expected as soon as its last byte is there: a cut at 98 gives A alone, a cut
        // at 99 gives A and B.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (keys[i] && ends[i] <= cut)
                expectedKeys.push_back(keys[i]);
        std::vector<std::string> loadedKeys;
        for (const auto& entry : assets)
            loadedKeys.push_back(QEL::StandIn::Str(entry.first));
        // The loaded keys come in the map's order and the expected ones in file order, so these
        // are sorted before the next comparison.
        std::sort(expectedKeys.begin(), expectedKeys.end());
        ASSERT_EQ(loadedKeys, expectedKeys) << cut;
        // From 135 bytes on the duplicate A is complete as well, and must not replace the first
        // one's text.
        if (ends[0] <= cut) {
            EXPECT_EQ(QEL::StandIn::Str(assets.at(UTF8String("A"))->text), "alpha") << cut;
        }
    }
}

}  // namespace
