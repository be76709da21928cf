// The material asset file as the writer lays it out: lazy creation, record
// layout, header count, copies that share the file, and stream errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MaterialFileTestUtil.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "support/TempDir.h"

using QEL::KorvaneBlobExternalFileReader;
using QEL::KorvaneBlobExternalFileWriter;
using QEL::UTF16String;
using namespace qeltest;

namespace {

class KorvaneBlobExternalFileWriterTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("model.qelkorvane"); }
    KorvaneBlobExternalFileWriter NewWriter() const { return KorvaneBlobExternalFileWriter(U16(Path())); }

    TempDir dir;
};

TEST_F(KorvaneBlobExternalFileWriterTest, StylesWithoutAssetCreateNoFileAndLeaveAnExistingOneAlone)
{
    PlainStyle plain("P1");
    MaterialStyle noAsset("M1", nullptr);
    KorvaneBlobExternalFileWriter writer = NewWriter();
    EXPECT_FALSE(writer.WriteKorvaneInfo(nullptr));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&plain));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&noAsset));
    writer.CloseQELKorvaneFile();
    EXPECT_FALSE(FileExists(Path()));

    const Bytes existing = Hex("DE AD BE EF");
    WriteBytes(Path(), existing);
    KorvaneBlobExternalFileWriter second = NewWriter();
    EXPECT_FALSE(second.WriteKorvaneInfo(&noAsset));
    second.CloseQELKorvaneFile();
    EXPECT_EQ(ReadBytes(Path()), existing);
}

TEST_F(KorvaneBlobExternalFileWriterTest, RecordsFollowTheCallsAndTheHeaderCountsThemAll)
{
    MaterialStyle a("A", MakeAsset("t1", Hex("01")));
    MaterialStyle b("B", MakeAsset("", Hex("02 03")));
    MaterialStyle empty("E", MakeAsset("x", Bytes()));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    EXPECT_TRUE(writer.WriteKorvaneInfo(&a));
    EXPECT_TRUE(writer.WriteKorvaneInfo(&b));
    EXPECT_TRUE(writer.WriteKorvaneInfo(&a));
    EXPECT_TRUE(writer.WriteKorvaneInfo(&empty));
    writer.CloseQELKorvaneFile();

    EXPECT_EQ(ReadBytes(Path()), FileBytes(4, {RecordBytes("A", "t1", Hex("01")), RecordBytes("B", "", Hex("02 03")),
                                               RecordBytes("A", "t1", Hex("01")), RecordBytes("E", "x", Bytes())}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, AssetWithoutBytePointerIsWrittenWithDataLengthZero)
{
    std::unique_ptr<QEL::KorvaneSerializedAsset> asset = MakeAsset("t", Bytes());
    asset->size = 4096;
    MaterialStyle style("M", std::move(asset));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    EXPECT_TRUE(writer.WriteKorvaneInfo(&style));
    writer.CloseQELKorvaneFile();
    EXPECT_EQ(ReadBytes(Path()), FileBytes(1, {RecordBytes("M", "t", Bytes())}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, FileNameIsKeptAndTheSideFileNameCutsAtTheFileNamesLastDot)
{
    EXPECT_EQ(NewWriter().KorvaneFileName(), U16(Path()));

    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"D:\\out\\model.xml", "D:\\out\\model.qelkorvane"},
        {"model.part.xml", "model.part.qelkorvane"},
        {"/out/model.xml", "/out/model.qelkorvane"},
#if defined(_WIN32)
        {"D:\\a.b\\model", "D:\\a.b\\model.qelkorvane"},
#else
        // '\\' is a character of a file name here, not a separator.
        {"D:\\a.b\\model", "D:\\a.qelkorvane"},
#endif
        {"/a.b/model", "/a.b/model.qelkorvane"},
        {"model", "model.qelkorvane"},
        {"dir.v2/.hidden", "dir.v2/.qelkorvane"},
        {"", ".qelkorvane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(U16(c.path)), U16(c.expected)) << c.path;
}

TEST_F(KorvaneBlobExternalFileWriterTest, CopiesOfAnOpenWriterShareTheFileAndTheCount)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    MaterialStyle b("B", MakeAsset("b", Hex("0B")));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    ASSERT_TRUE(writer.WriteKorvaneInfo(&a));
    KorvaneBlobExternalFileWriter copy(writer);
    KorvaneBlobExternalFileWriter assigned(U16(dir.File("other.qelkorvane")));
    assigned = writer;
    EXPECT_TRUE(copy.WriteKorvaneInfo(&b));
    EXPECT_TRUE(assigned.WriteKorvaneInfo(&a));
    copy.CloseQELKorvaneFile();

    const Bytes expected = FileBytes(
        3, {RecordBytes("A", "a", Hex("0A")), RecordBytes("B", "b", Hex("0B")), RecordBytes("A", "a", Hex("0A"))});
    EXPECT_EQ(ReadBytes(Path()), expected);

    // The stream is closed for every holder: nothing more reaches the file.
    EXPECT_FALSE(writer.WriteKorvaneInfo(&b));
    EXPECT_FALSE(assigned.WriteKorvaneInfo(&b));
    writer.CloseQELKorvaneFile();
    assigned.CloseQELKorvaneFile();
    copy.CloseQELKorvaneFile();
    EXPECT_EQ(ReadBytes(Path()), expected);
    EXPECT_FALSE(FileExists(dir.File("other.qelkorvane")));
}

TEST_F(KorvaneBlobExternalFileWriterTest, CopyOfAFreshWriterIsIndependent)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    KorvaneBlobExternalFileWriter copy(writer);
    EXPECT_TRUE(copy.WriteKorvaneInfo(&a));
    copy.CloseQELKorvaneFile();
    writer.CloseQELKorvaneFile();
    EXPECT_EQ(ReadBytes(Path()), FileBytes(1, {RecordBytes("A", "a", Hex("0A"))}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, LastHolderGoingAwayUnclosedLeavesAFileThatReadsAsEmpty)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    {
        KorvaneBlobExternalFileWriter writer = NewWriter();
        ASSERT_TRUE(writer.WriteKorvaneInfo(&a));
        KorvaneBlobExternalFileWriter copy(writer);
        EXPECT_TRUE(copy.WriteKorvaneInfo(&a));
    }
    EXPECT_EQ(ReadBytes(Path()), FileBytes(0, {RecordBytes("A", "a", Hex("0A")), RecordBytes("A", "a", Hex("0A"))}));

    AssetMap assets;
    EXPECT_FALSE(KorvaneBlobExternalFileReader(U16(Path())).LoadKorvaneFromExternalFile(assets));
    EXPECT_TRUE(assets.empty());
}

TEST_F(KorvaneBlobExternalFileWriterTest, FolderThatDoesNotExistAnswersFalseFromTheFirstStyleOn)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    KorvaneBlobExternalFileWriter writer(U16(dir.File("missing/model.qelkorvane")));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&a));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&a));
    writer.CloseQELKorvaneFile();
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

#if !defined(_WIN32)
TEST_F(KorvaneBlobExternalFileWriterTest, FullDeviceAnswersFalse)
{
    // Larger than any stream buffer, so that the write reaches the device.
    MaterialStyle big("Big", MakeAsset("t", Bytes(1 << 20, 0x5A)));
    MaterialStyle small("S", MakeAsset("t", Hex("01")));
    KorvaneBlobExternalFileWriter writer(U16("/dev/full"));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&big));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&small));
    writer.CloseQELKorvaneFile();
    writer.CloseQELKorvaneFile();
}
#endif

}  // namespace
