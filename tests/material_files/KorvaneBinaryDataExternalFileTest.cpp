// Binary-data side files: naming, round trips, replacement, short and
// missing files, and names from a document that try to leave the folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <qel_api/AssertOption.h>
#include <qel_api/Exception.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "tests/material_files/MaterialFileTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::KorvaneBinaryDataExternalFileReader;
using QEL::KorvaneBinaryDataExternalFileWriter;
using QEL::UTF8String;
using namespace qeltest;

namespace {

const char* const kAssetReferences = "VORMAssetReferencesBlob";

// gtest builds a new fixture for each test, so each starts with its own TempDir and the same blob
// names can recur from test to test.
class KorvaneBinaryDataExternalFileTest : public ::testing::Test {
protected:
    std::string Base() const { return dir.File("model.xml"); }

    // Reads through a reader based on other.xml, a document that no test here creates: the base
    // path gives the folder, and the document itself is not needed. The count that Read returns is
    // dropped, so the caller sees how far the file reached from the fill bytes that are left: a
    // two-byte file read into three bytes gives the two and then EE.
    Bytes ReadBack(const std::string& name, std::size_t size, std::uint8_t fill = 0xEE)
    {
        Bytes buffer(size, fill);
        (void)KorvaneBinaryDataExternalFileReader(U16(dir.File("other.xml")), U16(name))
            .Read(buffer.data(), buffer.size());
        return buffer;
    }

    TempDir dir;
};

// The blob type is compared exactly: the same letters in lower case already get the other
// extension, as an unrelated type does.
TEST_F(KorvaneBinaryDataExternalFileTest, BlobTypeChoosesTheExtension)
{
    struct Case {
        const char* blobType;
        const char* name;
    };
    const Case cases[] = {
        {kAssetReferences, "model.qelkorvaneblob"},
        {"vormassetreferencesblob", "model.qelkorvaneblob3"},
        {"X", "model.qelkorvaneblob3"},
        {"", "model.qelkorvaneblob3"},
    };
    for (const Case& c : cases) {
        KorvaneBinaryDataExternalFileWriter writer(U16(Base()), c.blobType);
        EXPECT_EQ(writer.KorvaneBlobFileName(), U16(c.name)) << c.blobType;
        EXPECT_TRUE(writer.Write("z", 1));
        EXPECT_TRUE(FileExists(dir.File(c.name))) << c.blobType;
    }
    // A base without an extension has nothing to cut off, so the blob's extension is added to the
    // whole name.
    EXPECT_EQ(KorvaneBinaryDataExternalFileWriter(U16(dir.File("model")), kAssetReferences).KorvaneBlobFileName(),
              U16("model.qelkorvaneblob"));
}

TEST_F(KorvaneBinaryDataExternalFileTest, BytesComeBackThroughTheBareNameFromAnyFileOfTheFolder)
{
    Bytes data(100000);
    // 131 is odd, so 256 neighbouring bytes all differ (the first three are 07, 8A and 0D), and a
    // byte that is lost, doubled or out of place shows in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    KorvaneBinaryDataExternalFileWriter writer(U16(Base()), kAssetReferences);
    EXPECT_TRUE(writer.Write(data.data(), data.size()));
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob")), data);
    EXPECT_EQ(ReadBack(QEL::StandIn::Str(UTF8String(writer.KorvaneBlobFileName())), data.size()), data);
}

TEST_F(KorvaneBinaryDataExternalFileTest, BaseWithSpacesAndNonAsciiCharacters)
{
    KorvaneBinaryDataExternalFileWriter writer(U16(dir.File("Scène 3D 模型.xml")), "X");
    EXPECT_EQ(writer.KorvaneBlobFileName(), U16("Scène 3D 模型.qelkorvaneblob3"));
    EXPECT_TRUE(writer.Write("\x01\x02", 2));
    EXPECT_EQ(ReadBytes(dir.File("Scène 3D 模型.qelkorvaneblob3")), Hex("01 02"));
    // One byte more is asked for than the file holds; the EE at the end shows that the read
    // stopped after two.
    EXPECT_EQ(ReadBack("Scène 3D 模型.qelkorvaneblob3", 3), Hex("01 02 EE"));
}

TEST_F(KorvaneBinaryDataExternalFileTest, WriteReplacesTheContentAndSizeZeroLeavesAnEmptyFile)
{
    // The types differ, but both lead to the same extension, so x and y write one and the same
    // file and the last write stands.
    KorvaneBinaryDataExternalFileWriter x(U16(Base()), "X");
    KorvaneBinaryDataExternalFileWriter y(U16(Base()), "Y");
    EXPECT_TRUE(x.Write("first call", 10));
    EXPECT_TRUE(x.Write("2nd", 3));
    // The second text is shorter than the first: writing over the old bytes without cutting the
    // file would leave "2ndst call".
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob3")), Bytes({'2', 'n', 'd'}));
    EXPECT_TRUE(y.Write("from y", 6));
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob3")), Bytes({'f', 'r', 'o', 'm', ' ', 'y'}));

    // A null pointer with a size is refused and the old content stays. With size 0 the null
    // pointer is accepted, and the call empties the file.
    EXPECT_FALSE(x.Write(nullptr, 5));
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob3")), Bytes({'f', 'r', 'o', 'm', ' ', 'y'}));
    EXPECT_TRUE(x.Write(nullptr, 0));
    EXPECT_TRUE(FileExists(dir.File("model.qelkorvaneblob3")));
    EXPECT_TRUE(ReadBytes(dir.File("model.qelkorvaneblob3")).empty());
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"model.qelkorvaneblob3"}) << "no temporary is left";
}

// Read answers how many bytes it filled; Write whether the file took them.
TEST_F(KorvaneBinaryDataExternalFileTest, ShortAndMissingFilesLeaveTheRestOfTheBufferUnchanged)
{
    WriteBytes(dir.File("short.bin"), Hex("01 02 03 04"));
    const Bytes expected = Hex("01 02 03 04 EE EE EE EE EE EE");
    EXPECT_EQ(ReadBack("short.bin", 10), expected);
    KorvaneBinaryDataExternalFileReader reader(U16(Base()), U16("short.bin"));
    Bytes buffer(10, 0xEE);
    // Each Read starts again at the beginning of the file: the second call puts 01 02 into
    // positions 2 and 3, not 03 04.
    EXPECT_EQ(reader.Read(buffer.data(), 2), 2u);
    EXPECT_EQ(reader.Read(buffer.data() + 2, 2), 2u);
    EXPECT_EQ(buffer, Hex("01 02 01 02 EE EE EE EE EE EE"));
    // Asking for more than the file holds is no error; the answer 4 is how the caller learns that
    // the other 6 bytes were not filled.
    EXPECT_EQ(reader.Read(buffer.data(), 10), 4u);
    EXPECT_EQ(reader.Read(buffer.data(), 0), 0u);

    EXPECT_EQ(ReadBack("missing.bin", 4), Bytes(4, 0xEE));
    EXPECT_EQ(KorvaneBinaryDataExternalFileReader(U16(Base()), U16("missing.bin")).Read(buffer.data(), 4), 0u);
    // The name is looked up in the folder of the base path: short.bin exists in dir, but not
    // beside this base.
    EXPECT_EQ(KorvaneBinaryDataExternalFileReader(U16(dir.File("no/such/folder/model.xml")), U16("short.bin"))
                  .Read(buffer.data(), 4),
              0u);
    // The writer does not create the folders of its base path; the check below finds not even the
    // first of them.
    EXPECT_FALSE(KorvaneBinaryDataExternalFileWriter(U16(dir.File("no/such/folder/model.xml")), "X").Write("abc", 3));
    EXPECT_FALSE(FileExists(dir.File("no")));
}

TEST_F(KorvaneBinaryDataExternalFileTest, NullBufferThrowsWithItsMessageBeforeAnyFileIsOpened)
{
    // The null check comes first, so a present or a missing file, with size 0 or 8, gives the same
    // exception in all four combinations. Size 0 does not excuse the null pointer here, unlike in
    // Write.
    WriteBytes(dir.File("present.bin"), Hex("01"));
    for (const char* name : {"present.bin", "missing.bin"}) {
        for (std::uint64_t size : {std::uint64_t{0}, std::uint64_t{8}}) {
            KorvaneBinaryDataExternalFileReader reader(U16(Base()), U16(name));
            // Taken just before the call and compared as a difference, so queries made earlier do
            // not matter: Read must add exactly one.
            const unsigned long asked = QEL::StandIn::AssertQueryCount();
            try {
                (void)reader.Read(nullptr, size);
                ADD_FAILURE() << "no exception for " << name;
            } catch (const QEL::GeneralException& e) {
                EXPECT_EQ(QEL::StandIn::MessageOf(e), UTF8String("The data cannot be nullptr!"));
            }
            EXPECT_EQ(QEL::StandIn::AssertQueryCount(), asked + 1);
        }
    }
}

TEST_F(KorvaneBinaryDataExternalFileTest, NamesThatAreNotBareFileNamesReadNothing)
{
    // The document's folder is inner, and secret lies one level above it. Its bytes differ from
    // the EE fill, so a name that climbed out of the folder would show in the buffer.
    TempDir outer;
    const std::string inner = outer.File("inner");
    EXPECT_FALSE(KorvaneBinaryDataExternalFileWriter(U16(inner + "/x.xml"), "X").Write("", 0));  // folder missing
    ASSERT_TRUE(std::filesystem::create_directory(inner));
    WriteBytes(outer.File("secret"), Hex("5E 5E"));
    WriteBytes(inner + "/sub", Hex("51"));

    // The names stand for the folder itself, its parent, a climb with either slash, a climb behind
    // an existing name, an absolute path and a drive prefix. Each gives 0 and an unchanged buffer,
    // the same answer as a missing file.
    for (const char* name :
         {"", ".", "..", "../secret", "..\\secret", "sub/../../secret", "/etc/hostname", "C:secret"}) {
        Bytes buffer(2, 0xEE);
        EXPECT_EQ(
            KorvaneBinaryDataExternalFileReader(U16(inner + "/doc.xml"), U16(name)).Read(buffer.data(), buffer.size()),
            0u);
        EXPECT_EQ(buffer, Bytes(2, 0xEE)) << name;
    }
    Bytes buffer(2, 0xEE);
    // The length 17 keeps the zero after sub, and what follows it, inside the name. A reader that
    // stopped at the zero would open sub and return its byte 51, so the answer 0 shows that the
    // whole name is judged.
    EXPECT_EQ(KorvaneBinaryDataExternalFileReader(U16(inner + "/doc.xml"), QEL::StandIn::MakeUtf16(qeltest::XmlString(
                                                                               QEL_XML("sub\0/../../secret"), 17)))
                  .Read(buffer.data(), buffer.size()),
              0u);
    EXPECT_EQ(buffer, Bytes(2, 0xEE));
    // The bare name sub does read from the same folder, which shows that the setup works and that
    // the refusals above come from the form of the names.
    EXPECT_EQ(
        KorvaneBinaryDataExternalFileReader(U16(inner + "/doc.xml"), U16("sub")).Read(buffer.data(), buffer.size()),
        1u);
    EXPECT_EQ(buffer, Hex("51 EE"));
}

#if !defined(_WIN32)  // making a symbolic link needs a privilege there
// A bare name may still be a link that the folder's owner (or anyone who
// can write there) pointed anywhere: it is not followed. The folder itself
// is the caller's and may be reached through a link.
TEST_F(KorvaneBinaryDataExternalFileTest, ALinkInTheFolderIsNotFollowed)
{
    TempDir outside;
    WriteBytes(outside.File("secret"), Hex("5E 5E"));
    WriteBytes(dir.File("inside.bin"), Hex("51"));
    // One link leads out of the folder, the other to a regular file beside it. Both read nothing:
    // what counts is that the name is a link, not where it leads.
    ASSERT_EQ(::symlink(outside.File("secret").c_str(), dir.File("to-secret").c_str()), 0);
    ASSERT_EQ(::symlink("inside.bin", dir.File("to-inside").c_str()), 0);
    // This link is part of the base path instead. inside.bin is a regular file in the folder it
    // leads to, so its one byte is read below.
    ASSERT_EQ(::symlink(dir.Path().c_str(), outside.File("doc-folder").c_str()), 0);
    EXPECT_EQ(ReadBack("to-secret", 2), Bytes(2, 0xEE));
    EXPECT_EQ(ReadBack("to-inside", 2), Bytes(2, 0xEE));
    Bytes buffer(2, 0xEE);
    EXPECT_EQ(KorvaneBinaryDataExternalFileReader(U16(outside.File("doc-folder/doc.xml")), U16("inside.bin"))
                  .Read(buffer.data(), buffer.size()),
              1u);
    EXPECT_EQ(buffer, Hex("51 EE"));
}
#endif

// Whatever the base path's file name holds, the name the writer reports
// reads back through a reader made from that base path. ('\\' and ':' are
// characters of a file name on POSIX hosts.)
TEST_F(KorvaneBinaryDataExternalFileTest, EveryReportedNameReadsBackFromTheSameBasePath)
{
#if defined(_WIN32)
    // There '\\' separates folders and ':' names a stream: no such names.
    const char* const names[] = {"model.xml", "x.y.z", "plain", ".hidden"};
#else
    // These names make the cuts for folder and extension hard: in dir.v2\scene the last dot comes
    // before the backslash, and .hidden has its one dot in front. Writer and reader must agree on
    // where the folder ends and the name begins.
    const char* const names[] = {"model.xml", "a\\b.xml", "dir.v2\\scene", "C:model.xml", "x.y.z", "plain", ".hidden"};
#endif
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QEL::UTF16String base = U16(dir.File(name));
        KorvaneBinaryDataExternalFileWriter writer(base, kAssetReferences);
        ASSERT_TRUE(writer.Write("\x01\x02\x03", 3));
        Bytes buffer(4, 0xEE);
        // The blob's name is not spelled out; what matters is that the reader accepts the name the
        // writer reports. The buffer is one byte larger than the file, so a byte too many would
        // show.
        EXPECT_EQ(
            KorvaneBinaryDataExternalFileReader(base, writer.KorvaneBlobFileName()).Read(buffer.data(), buffer.size()),
            3u);
        EXPECT_EQ(buffer, Hex("01 02 03 EE"));
    }
}

TEST_F(KorvaneBinaryDataExternalFileTest, BaseWithoutFolderKeepsTheBlobInTheCurrentDirectory)
{
    // The current directory belongs to the whole process, so it is saved here and restored below.
    // Between the two chdir calls stand EXPECT checks, which go on after a failure; a failed
    // ASSERT there would return and leave later tests in this folder.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    KorvaneBinaryDataExternalFileWriter writer(U16("model.xml"), kAssetReferences);
    EXPECT_TRUE(writer.Write("cwd", 3));
    Bytes buffer(3, 0);
    // Neither base names a folder, so writer and reader both work in the current directory,
    // although their documents differ.
    EXPECT_EQ(KorvaneBinaryDataExternalFileReader(U16("doc.xml"), writer.KorvaneBlobFileName())
                  .Read(buffer.data(), buffer.size()),
              3u);
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob")), Bytes({'c', 'w', 'd'}));
    EXPECT_EQ(buffer, Bytes({'c', 'w', 'd'}));
}

TEST_F(KorvaneBinaryDataExternalFileTest, CopiesAndMovedFromObjectsNameTheSameBlob)
{
    KorvaneBinaryDataExternalFileWriter writer(U16(Base()), kAssetReferences);
    KorvaneBinaryDataExternalFileWriter copy(writer);
    KorvaneBinaryDataExternalFileWriter moved(std::move(writer));
    // Begins with another base and another type, so the assignment has to replace what both gave:
    // left as it is, it would report a.qelkorvaneblob3.
    KorvaneBinaryDataExternalFileWriter assigned(U16(dir.File("a.xml")), "X");
    assigned = std::move(copy);
    // writer and copy have been moved from by now and must still report the name; a move leaves
    // its source as usable as a copy would. The Write below goes through such a source as well.
    for (const KorvaneBinaryDataExternalFileWriter* w :
         {&writer, &copy, &moved, &assigned})  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(w->KorvaneBlobFileName(), U16("model.qelkorvaneblob"));
    EXPECT_TRUE(writer.Write("w", 1));  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(ReadBytes(dir.File("model.qelkorvaneblob")), Bytes({'w'}));

    KorvaneBinaryDataExternalFileReader reader(U16(Base()), U16("model.qelkorvaneblob"));
    KorvaneBinaryDataExternalFileReader movedReader(std::move(reader));
    // No file is called other here, so the byte read through assignedReader shows that the
    // assignment took over the file name.
    KorvaneBinaryDataExternalFileReader assignedReader(U16(Base()), U16("other"));
    assignedReader = std::move(movedReader);
    for (KorvaneBinaryDataExternalFileReader* r :
         {&reader, &movedReader, &assignedReader}) {  // NOLINT(bugprone-use-after-move)
        Bytes buffer(1, 0);
        EXPECT_EQ(r->Read(buffer.data(), 1), 1u);
        EXPECT_EQ(buffer, Bytes({'w'}));
    }
}

}  // namespace
