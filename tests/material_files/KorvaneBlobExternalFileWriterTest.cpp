// The material asset file as the writer lays it out: lazy creation, record
// layout, header count, copies that share the file, and stream errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "tests/material_files/MaterialFileTestUtil.h"
#include "tests/support/TempDir.h"

using QEL::KorvaneBlobExternalFileReader;
using QEL::KorvaneBlobExternalFileWriter;
using QEL::UTF16String;
using namespace qeltest;

namespace {

// The tests hand styles to the writer and compare the finished file with bytes built independently
// by the shared helpers. A writer opens its output at the first style that has an asset, adds one
// record per such style, and puts the file at its name when it is closed; without the close
// nothing arrives there. Copies made after the opening share the output and the record count,
// while copies made before it are separate. False from WriteKorvaneInfo means that no record was
// written, be it for want of an asset or through an error.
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
    // Having nothing to write is no failure, so the close answers true although each style was
    // answered with false.
    EXPECT_TRUE(writer.CloseQELKorvaneFile());
    EXPECT_FALSE(FileExists(Path()));

    const Bytes existing = Hex("DE AD BE EF");
    // Catches a writer that opens or empties its file on construction or at a style without an
    // asset.
    WriteBytes(Path(), existing);
    KorvaneBlobExternalFileWriter second = NewWriter();
    EXPECT_FALSE(second.WriteKorvaneInfo(&noAsset));
    EXPECT_TRUE(second.CloseQELKorvaneFile());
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
    // The same style again gives a second record: the writer does not look for duplicate keys, and
    // the header counts them too. The asset without bytes is also counted, which makes four.
    EXPECT_TRUE(writer.WriteKorvaneInfo(&a));
    EXPECT_TRUE(writer.WriteKorvaneInfo(&empty));
    EXPECT_TRUE(writer.CloseQELKorvaneFile());

    EXPECT_EQ(ReadBytes(Path()), FileBytes(4, {RecordBytes("A", "t1", Hex("01")), RecordBytes("B", "", Hex("02 03")),
                                               RecordBytes("A", "t1", Hex("01")), RecordBytes("E", "x", Bytes())}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, AssetWithoutBytePointerIsWrittenWithDataLengthZero)
{
    std::unique_ptr<QEL::KorvaneSerializedAsset> asset = MakeAsset("t", Bytes());
    // The size is made to contradict the missing bytes. The writer has to go by the pointer and
    // store length 0, as trusting 4096 would read through null.
    asset->size = 4096;
    MaterialStyle style("M", std::move(asset));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    EXPECT_TRUE(writer.WriteKorvaneInfo(&style));
    EXPECT_TRUE(writer.CloseQELKorvaneFile());
    EXPECT_EQ(ReadBytes(Path()), FileBytes(1, {RecordBytes("M", "t", Bytes())}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, FileNameIsKeptAndTheSideFileNameCutsAtTheFileNamesLastDot)
{
    // The constructor's path is used as given; swapping the extension is left to the static
    // function tested below.
    EXPECT_EQ(NewWriter().KorvaneFileName(), U16(Path()));

    struct Case {
        const char* path;
        const char* expected;
    };
    // Only a dot in the last path component counts: "/a.b/model" keeps its folder and gets the
    // extension appended, and "model.part.xml" loses just ".xml". A leading dot counts as well, so
    // ".hidden" becomes ".qelkorvane".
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
    // This first record opens the output; the copies below share it because they are made
    // afterwards.
    ASSERT_TRUE(writer.WriteKorvaneInfo(&a));
    KorvaneBlobExternalFileWriter copy(writer);
    KorvaneBlobExternalFileWriter assigned(U16(dir.File("other.qelkorvane")));
    // The assigned writer gives up its own path, so other.qelkorvane is not created, as the last
    // check confirms.
    assigned = writer;
    EXPECT_TRUE(copy.WriteKorvaneInfo(&b));
    EXPECT_TRUE(assigned.WriteKorvaneInfo(&a));
    // Closing through one holder finishes the file for the three of them, with a count of 3 for
    // records that came from different objects.
    EXPECT_TRUE(copy.CloseQELKorvaneFile());

    const Bytes expected = FileBytes(
        3, {RecordBytes("A", "a", Hex("0A")), RecordBytes("B", "b", Hex("0B")), RecordBytes("A", "a", Hex("0A"))});
    EXPECT_EQ(ReadBytes(Path()), expected);

    // The stream is closed for every holder: nothing more reaches the file.
    EXPECT_FALSE(writer.WriteKorvaneInfo(&b));
    EXPECT_FALSE(assigned.WriteKorvaneInfo(&b));
    // Closing again, through whichever holder, answers true and leaves the finished file as it is.
    EXPECT_TRUE(writer.CloseQELKorvaneFile());
    EXPECT_TRUE(assigned.CloseQELKorvaneFile());
    EXPECT_TRUE(copy.CloseQELKorvaneFile());
    EXPECT_EQ(ReadBytes(Path()), expected);
    EXPECT_FALSE(FileExists(dir.File("other.qelkorvane")));
}

TEST_F(KorvaneBlobExternalFileWriterTest, CopyOfAFreshWriterIsIndependent)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    KorvaneBlobExternalFileWriter writer = NewWriter();
    // Copied before the first record, so there is no open output to share and the copy opens its
    // own.
    KorvaneBlobExternalFileWriter copy(writer);
    EXPECT_TRUE(copy.WriteKorvaneInfo(&a));
    EXPECT_TRUE(copy.CloseQELKorvaneFile());
    // This writer got no style, so its close has nothing to put in place and must not replace the
    // file the copy has just written to the same path.
    EXPECT_TRUE(writer.CloseQELKorvaneFile());
    EXPECT_EQ(ReadBytes(Path()), FileBytes(1, {RecordBytes("A", "a", Hex("0A"))}));
}

TEST_F(KorvaneBlobExternalFileWriterTest, LastHolderGoingAwayUnclosedLeavesThePreviousFileAndNoTemporary)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    // The round without a previous file comes first, since the other one leaves its file in the
    // folder.
    for (bool previous : {false, true}) {
        SCOPED_TRACE(previous ? "over a previous file" : "no file before");
        const Bytes before = FileBytes(1, {RecordBytes("P", "p", Hex("01 02"))});
        if (previous)
            WriteBytes(Path(), before);
        {
            // Both holders live in this inner block; its end destroys them unclosed, which has to
            // discard the records.
            KorvaneBlobExternalFileWriter writer = NewWriter();
            ASSERT_TRUE(writer.WriteKorvaneInfo(&a));
            KorvaneBlobExternalFileWriter copy(writer);
            EXPECT_TRUE(copy.WriteKorvaneInfo(&a));
            // Holds if the file is absent or still has its previous content, so one check serves
            // both rounds.
            EXPECT_FALSE(FileExists(Path()) && ReadBytes(Path()) != before)
                << "nothing reaches the file before the close";
        }
        // The complete listing is compared, so a leftover temporary under any name would show.
        EXPECT_EQ(FolderNames(dir.Path()),
                  previous ? std::vector<std::string>{"model.qelkorvane"} : std::vector<std::string>{});
        if (previous) {
            EXPECT_EQ(ReadBytes(Path()), before);
        }
    }
}

TEST_F(KorvaneBlobExternalFileWriterTest, FolderThatDoesNotExistAnswersFalseFromTheFirstStyleOn)
{
    MaterialStyle a("A", MakeAsset("a", Hex("0A")));
    KorvaneBlobExternalFileWriter writer(U16(dir.File("missing/model.qelkorvane")));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&a));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&a));
    // Unlike a writer that had nothing to write, one that failed to open its file reports the
    // failure at the close too.
    EXPECT_FALSE(writer.CloseQELKorvaneFile());
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

#if !defined(_WIN32)
// A device at the file's name is neither written to nor replaced by a file,
// and no temporary is left beside it.
TEST_F(KorvaneBlobExternalFileWriterTest, DeviceAtTheNameAnswersFalseAndStaysADevice)
{
    // One mebibyte, followed by a one-byte asset: after the refused large record a small one must
    // not be accepted either.
    MaterialStyle big("Big", MakeAsset("t", Bytes(1 << 20, 0x5A)));
    MaterialStyle small("S", MakeAsset("t", Hex("01")));
    KorvaneBlobExternalFileWriter writer(U16("/dev/full"));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&big));
    EXPECT_FALSE(writer.WriteKorvaneInfo(&small));
    EXPECT_FALSE(writer.CloseQELKorvaneFile());
    // A failure is not forgotten by closing: the second close answers false again, whereas
    // repeating a successful close answers true.
    EXPECT_FALSE(writer.CloseQELKorvaneFile());
    struct stat status;
    // lstat does not follow links, so a link put in the device's place would show as a link and
    // fail the next check.
    ASSERT_EQ(lstat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    // The device's own folder is searched, for the name part that marks the writer's temporaries.
    for (const std::string& name : FolderNames("/dev"))
        EXPECT_EQ(name.find(".qeltmp"), std::string::npos) << name;
}
#else
// Windows: a device name (NUL, here in the test's folder, where Windows
// still reads it as the device) is not replaced by a file, and no
// temporary is left beside it.
TEST_F(KorvaneBlobExternalFileWriterTest, DeviceAtTheNameAnswersFalseAndStaysADevice)
{
    MaterialStyle small("S", MakeAsset("t", Hex("01")));
    // The device is tried by its bare name and by a path in the test's folder.
    for (const std::string& device : {std::string("NUL"), dir.File("NUL")}) {
        SCOPED_TRACE(device);
        KorvaneBlobExternalFileWriter writer(U16(device));
        // It is enough that one of the two steps fails; if the write already answers false, the
        // close is not called.
        EXPECT_FALSE(writer.WriteKorvaneInfo(&small) && writer.CloseQELKorvaneFile());
        EXPECT_TRUE(FolderNames(dir.Path()).empty());
        // For the bare name the neighbouring folder is the current directory, so that is searched
        // as well.
        for (const std::string& name : FolderNames("."))
            EXPECT_EQ(name.find(".qeltmp"), std::string::npos) << name;
    }
}
#endif

}  // namespace
