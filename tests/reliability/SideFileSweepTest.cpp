// Every golden side file, and side files written by the library's writers,
// cut at every length, with every byte set to 0x00, 0xFF and its complement,
// and with every count and length word made huge: each load gives exactly
// what the reference decoder says (for a cut file: the records complete
// before the cut) and no single allocation outgrows the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/IOUtil.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "tests/support/AllocationTracker.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/SideFileVariants.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using namespace qeltest;

namespace {

UTF16String U16(const std::string& path)
{
    return UTF16String(QEL::StandIn::Utf8(path));
}

// The extension is given with its dot, as in ".qelid". The callers assert that the list is not
// empty, because a loop over no files would pass without trying anything.
std::vector<std::string> GoldenFiles(const std::string& extension)
{
    return FilesWithExtension(QEL_TEST_DATA_DIR, extension);
}

// Memory a reader may hold per byte of file (an entry of 16 bytes on disk
// is a data id string and a list in memory, about 3.5 times as large), plus
// a fixed read buffer of at most 64 KiB.
std::size_t AllocationBound(std::size_t fileSize)
{
    // A file of 1000 bytes may cause single requests of up to 4 * 1000 + 65536 = 69536 bytes. A
    // count or length word made huge therefore fails the bound if the reader allocates by that
    // word instead of by what the file can hold.
    return 4 * fileSize + 64 * 1024;
}

// Runs the library's readers against the reference decoders. A sweep takes an intact file, has
// damaged variants made from it, and for each one compares the library's load with the reference
// decoding of the same bytes. The variants are written one after another to a fixed name in the
// test's own temporary folder.
class SideFileSweepTest : public ::testing::Test {
protected:
    // Runs once, after the last test of the suite. A variant is counted only after its checks have
    // passed, so one that fails is not in the totals.
    static void TearDownTestSuite()
    {
        std::printf("[ sweep    ] %zu damaged .qelkorvane files, %zu damaged .qelid files tried\n", s_korvaneTried,
                    s_pidTried);
    }

    // Returns the loaded flag together with whatever entries the reader handed out, even when the
    // load answered false, so that partial results are compared too. `largest` receives the
    // biggest single allocation request seen during the load.
    KorvaneContent LoadKorvane(const Bytes& bytes, std::size_t& largest)
    {
        const std::string path = dir.File("sweep.qelkorvane");
        WriteBytes(path, bytes);
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
        KorvaneContent content;
        {
            // The tracker lives only around the load. Writing the file before it and copying the
            // results after it allocate memory as well, and would otherwise count against the
            // reader's bound.
            AllocationTracker tracker;
            content.loaded = QEL::KorvaneBlobExternalFileReader(U16(path)).LoadKorvaneFromExternalFile(assets);
            largest = tracker.Largest();
        }
        // The reader leaves the assets to its caller as raw pointers; each is taken into a
        // unique_ptr so that thousands of loads do not pile up memory.
        for (auto& entry : assets) {
            std::unique_ptr<QEL::KorvaneSerializedAsset> asset(entry.second);
            content.entries.emplace(
                QEL::StandIn::Str(entry.first),
                std::make_pair(QEL::StandIn::Str(asset->text), Bytes(asset->data, asset->data + asset->size)));
        }
        return content;
    }

    // Works as LoadKorvane does, for persistent-id files. The data ids of a body go into a
    // sequence in the map's index order, so their order is part of the comparison, while the
    // bodies are keyed by their id.
    PidContent LoadPid(const Bytes& bytes, std::size_t& largest)
    {
        const std::string path = dir.File("sweep.qelid");
        WriteBytes(path, bytes);
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        PidContent content;
        {
            AllocationTracker tracker;
            content.loaded = QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(U16(path), maps);
            largest = tracker.Largest();
        }
        for (auto& entry : maps) {
            std::unique_ptr<QEL::EditableDataIdToPersistentIdMap> map(entry.second);
            BodyEntries entries;
            for (std::size_t i = 0; i < map->SubObjectCount(); ++i) {
                UTF8String dataId = map->DataId(i);
                IdLists lists;
                for (const QEL::PersistentIdSet& list : map->PersistentID(dataId))
                    lists.push_back(QEL::StandIn::ToVector(list));
                entries.emplace_back(QEL::StandIn::Str(dataId), lists);
            }
            content.bodies.emplace(QEL::StandIn::Str(entry.first), entries);
        }
        return content;
    }

    // The word offsets come from decoding the intact file, since a damaged one may no longer show
    // where its words are. A failed ASSERT leaves only this function: the remaining variants of
    // this file are skipped, but a caller that loops over files goes on to the next.
    void SweepKorvane(const std::string& name, const Bytes& file)
    {
        for (const SideFileCase& c : DamagedVariants(name, file, DecodeKorvane(file).wordOffsets)) {
            std::size_t largest = 0;
            KorvaneContent expected = DecodeKorvane(c.bytes);
            KorvaneContent loaded = LoadKorvane(c.bytes, largest);
            // Damage need not make a load fail: a changed payload byte can still give a readable
            // file. The flag is therefore held against the reference's answer, not against false.
            ASSERT_EQ(loaded.loaded, expected.loaded) << c.what;
            ASSERT_EQ(loaded.entries, expected.entries) << c.what;
            ASSERT_LE(largest, AllocationBound(c.bytes.size())) << c.what;
            ++s_korvaneTried;
        }
    }

    void SweepPid(const std::string& name, const Bytes& file)
    {
        for (const SideFileCase& c : DamagedVariants(name, file, DecodePid(file).wordOffsets)) {
            std::size_t largest = 0;
            PidContent expected = DecodePid(c.bytes);
            PidContent loaded = LoadPid(c.bytes, largest);
            ASSERT_EQ(loaded.loaded, expected.loaded) << c.what;
            ASSERT_EQ(loaded.bodies, expected.bodies) << c.what;
            ASSERT_LE(largest, AllocationBound(c.bytes.size())) << c.what;
            ++s_pidTried;
        }
    }

    TempDir dir;
    // Static because GoogleTest builds a new fixture object for every test, while the totals run
    // over the whole suite.
    static std::size_t s_korvaneTried;
    static std::size_t s_pidTried;
};

std::size_t SideFileSweepTest::s_korvaneTried = 0;
std::size_t SideFileSweepTest::s_pidTried = 0;

// Sets the size from the same bytes that are copied, so size and buffer agree. Empty data
// allocates no buffer.
std::unique_ptr<QEL::KorvaneSerializedAsset> Asset(const std::string& text, const Bytes& data)
{
    std::unique_ptr<QEL::KorvaneSerializedAsset> asset(new QEL::KorvaneSerializedAsset);
    asset->text = QEL::StandIn::Utf8(text);
    asset->size = data.size();
    if (!data.empty()) {
        asset->data = new unsigned char[data.size()];
        std::copy(data.begin(), data.end(), asset->data);
    }
    return asset;
}

}  // namespace

// The bounds below mean something only if the tracker sees the library's own
// allocations (on Windows, a DLL's operator new is not the program's): a
// block of 5000 bytes read by the library shows as a request of them.
TEST_F(SideFileSweepTest, TheTrackerSeesTheLibrarysAllocations)
{
    const std::string path = dir.File("block.bin");
    Bytes bytes = {0x88, 0x13, 0, 0, 0, 0, 0, 0};  // 5000, little-endian
    // The file is an 8-byte length word, 0x1388 = 5000, followed by that many bytes of payload:
    // 5008 bytes in all.
    bytes.resize(bytes.size() + 5000, 0x5A);
    WriteBytes(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char* data = nullptr;
    std::uint64_t size = 0;
    std::size_t largest = 0;
    {
        AllocationTracker tracker;
        QEL::BinaryReadWriteUtil::ReadData(file, data, size, QEL::IOUtil::IsBigEndian());
        largest = tracker.Largest();
    }
    std::fclose(file);
    EXPECT_EQ(size, 5000u);
    delete[] data;
    // At least, not exactly: the tracker reports the largest request of any kind made in its
    // scope, which may be bigger than the block itself.
    EXPECT_GE(largest, 5000u);
}

TEST_F(SideFileSweepTest, GoldenMaterialAssetFiles)
{
    const std::vector<std::string> files = GoldenFiles(".qelkorvane");
    ASSERT_FALSE(files.empty()) << "no .qelkorvane under " << QEL_TEST_DATA_DIR;
    for (const std::string& path : files) {
        const Bytes file = ReadBytes(path);
        // A golden file must be readable before it is damaged; otherwise the sweep would mostly
        // compare one failure with another.
        ASSERT_TRUE(DecodeKorvane(file).loaded) << path;
        SweepKorvane(boost::filesystem::path(path).filename().string(), file);
    }
}

TEST_F(SideFileSweepTest, GoldenPersistentIdFiles)
{
    const std::vector<std::string> files = GoldenFiles(".qelid");
    ASSERT_FALSE(files.empty()) << "no .qelid under " << QEL_TEST_DATA_DIR;
    for (const std::string& path : files) {
        const Bytes file = ReadBytes(path);
        ASSERT_TRUE(DecodePid(file).loaded) << path;
        SweepPid(boost::filesystem::path(path).filename().string(), file);
    }
}

// Several records, a repeated key and a record without bytes, as the writer
// lays them out.
TEST_F(SideFileSweepTest, WrittenMaterialAssetFile)
{
    const std::string path = dir.File("written.qelkorvane");
    QEL::XMLKorvaneStyle a("A", UTF16String()), b("B", UTF16String()), again("A", UTF16String()),
        empty("E", UTF16String()), c("C", UTF16String());
    a.SetSerializedAsset(Asset("text of a", {0x01, 0x02, 0x03}).release());
    b.SetSerializedAsset(Asset("", {0xC4, 0x7E}).release());
    again.SetSerializedAsset(Asset("second a", {0x09}).release());
    empty.SetSerializedAsset(Asset("no bytes", {}).release());
    c.SetSerializedAsset(Asset("c", {0x00, 0xFF, 0x00, 0xFF}).release());
    {
        // The file is read only after the close has answered true, because the writer puts its
        // file in place at the close.
        QEL::KorvaneBlobExternalFileWriter writer(U16(path));
        for (QEL::XMLKorvaneStyle* style : {&a, &b, &again, &empty, &c})
            ASSERT_TRUE(writer.WriteKorvaneInfo(style));
        ASSERT_TRUE(writer.CloseQELKorvaneFile());
    }
    const Bytes file = ReadBytes(path);
    const KorvaneContent full = DecodeKorvane(file);
    ASSERT_TRUE(full.loaded);
    // Three of the five records come back: the first "A" wins over the later one, and "E" is
    // dropped for having no bytes. "B" stays, as an empty text alone does not drop a record.
    const decltype(full.entries) written{
        {"A", {"text of a", {0x01, 0x02, 0x03}}}, {"B", {"", {0xC4, 0x7E}}}, {"C", {"c", {0x00, 0xFF, 0x00, 0xFF}}}};
    ASSERT_EQ(full.entries, written);
    SweepKorvane("written.qelkorvane", file);
}

// Several bodies, a repeated body id, an empty id list and negative ids.
TEST_F(SideFileSweepTest, WrittenPersistentIdFile)
{
    QEL::EditableDataIdToPersistentIdMap first, second, repeated;
    // The lowest 32-bit value is spelled -2147483647 - 1 because the literal 2147483648 does not
    // fit an int, and negating it would give a wider type.
    QEL::PersistentIdSet empty, one = QEL::StandIn::Ids({5}), two = QEL::StandIn::Ids({7, -2}),
                                extremes = QEL::StandIn::Ids({2147483647, -2147483647 - 1});
    QEL::PersistentIdSetSet lists, more;
    lists.Add(empty);
    lists.Add(one);
    more.Add(two);
    more.Add(extremes);
    first.SetPersistentID(UTF8String("F1"), lists);
    first.SetPersistentID(UTF8String("E1"), more);
    first.SetPersistentID(UTF8String("F2"), QEL::PersistentIdSetSet());
    second.SetPersistentID(UTF8String("F9"), more);
    repeated.SetPersistentID(UTF8String("X"), lists);
    {
        QEL::SubObjectPersistentIdWriter writer(nullptr);
        // This writer is given the document's path and derives the side file's name from it:
        // written.xml leads to the written.qelid read below.
        const UTF16String document = U16(dir.File("written.xml"));
        writer.WriteToExternalFile(&first, UTF8String("B1"), document, nullptr);
        writer.WriteToExternalFile(&second, UTF8String("B2"), document, nullptr);
        writer.WriteToExternalFile(&repeated, UTF8String("B1"), document, nullptr);
        // The body count follows the last body and must precede the close, after which the file is
        // complete.
        writer.WriteBodyCountToExternalFile();
        ASSERT_TRUE(writer.CloseFile());
    }
    const Bytes file = ReadBytes(dir.File("written.qelid"));
    const PidContent full = DecodePid(file);
    ASSERT_TRUE(full.loaded);
    const IdLists pairs{{7, -2}, {2147483647, -2147483647 - 1}};
    // What is empty or repeated does not come back: "F1" keeps {5} without the empty list beside
    // it, "F2" with no lists is gone, and the first "B1" stays, so "X" from the second one is
    // absent.
    const decltype(full.bodies) written{{"B1", {{"F1", {{5}}}, {"E1", pairs}}}, {"B2", {{"F9", pairs}}}};
    ASSERT_EQ(full.bodies, written);
    SweepPid("written.qelid", file);
}
