// The side-file writers on a full device, into a missing folder, on a disk
// that fills up part-way (a file size limit at every byte of the file) or
// for a while (a limit lifted again mid-record), with the target turned
// into a folder or a FIFO (on Windows: made read-only or held open) before
// the close, and in an append-only folder: nothing crashes, the close
// answers false, and the file that was there before stays byte for byte,
// with no temporary left beside it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using namespace qeltest;

namespace {

UTF16String U16(const std::string& path)
{
    return UTF16String(QEL::StandIn::Utf8(path));
}

// Material styles with small assets, as most translators write them, and
// optionally one asset of `bigAt` larger than any stream buffer.
class Styles {
public:
    explicit Styles(int count, int bigAt = -1)
    {
        for (int i = 0; i < count; ++i) {
            m_styles.emplace_back(
                new QEL::XMLKorvaneStyle(UTF8String(("M" + std::to_string(i)).c_str()), UTF16String()));
            auto* asset = new QEL::KorvaneSerializedAsset;
            asset->text = UTF8String("asset text");
            asset->size = i == bigAt ? kBig : 5;
            asset->data = new unsigned char[asset->size]();
            asset->data[0] = static_cast<unsigned char>(i);
            m_styles.back()->SetSerializedAsset(asset);
        }
    }
    static constexpr std::size_t kBig = 600 * 1024;
    const std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>>& All() const { return m_styles; }

private:
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> m_styles;
};

// A body's ids; body `bigAt` gets more of them than two stream buffers
// hold (the output holds its first buffer to the close).
QEL::EditableDataIdToPersistentIdMap BodyMap(int body, int bigAt)
{
    QEL::EditableDataIdToPersistentIdMap map;
    QEL::PersistentIdSetSet lists;
    QEL::PersistentIdSet ids = QEL::StandIn::Ids({body, -body, 7});
    for (int i = 0; body == bigAt && i < 50000; ++i)
        ids.Add(i);
    lists.Add(ids);
    map.SetPersistentID(UTF8String("F1"), lists);
    map.SetPersistentID(UTF8String("E1"), lists);
    return map;
}

// Number of styles whose record the writer accepted; `closed` takes what
// the close answered.
int WriteMaterials(const std::string& path, const Styles& styles, bool* closed = nullptr)
{
    QEL::KorvaneBlobExternalFileWriter writer(U16(path));
    int accepted = 0;
    for (const auto& style : styles.All())
        accepted += writer.WriteKorvaneInfo(style.get()) ? 1 : 0;
    const bool whole = writer.CloseQELKorvaneFile();
    if (closed)
        *closed = whole;
    return accepted;
}

// What the close answered.
bool WriteBodies(const std::string& documentPath, int bodies, int bigAt = -1)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    for (int b = 1; b <= bodies; ++b) {
        QEL::EditableDataIdToPersistentIdMap map = BodyMap(b, bigAt);
        writer.WriteToExternalFile(&map, UTF8String(("B" + std::to_string(b)).c_str()), U16(documentPath), nullptr);
    }
    writer.WriteBodyCountToExternalFile();
    return writer.CloseFile();
}

// Runs `write` where its files cannot grow beyond `limit` bytes, as on a
// disk that fills up (tests/support/FullDisk.h); `write`'s answer, or -1
// when the limit could not be set.
template <typename Write>
int WithFileSizeLimit(std::uint64_t limit, Write write)
{
    const int answer = WithDiskRoom(
        [&](DiskRoom& room) { return room.Limit(limit) ? static_cast<int>(write()) : static_cast<int>(kSetUpFailed); });
    return answer == kSetUpFailed ? -1 : answer;
}

// File size limits to try for a file of `size` bytes: every byte of the
// header and the first records, then evenly spread ones, then every byte
// of the end.
std::vector<std::uint64_t> Limits(std::uint64_t size)
{
    std::vector<std::uint64_t> limits;
    for (std::uint64_t limit = 0; limit < size; ++limit) {
        if (limit < 160 || limit + 24 >= size || limit % (size / 64 + 1) == 0)
            limits.push_back(limit);
    }
    return limits;
}

// A writer whose file stays open from record to record: `between(i)` runs
// before record i and, with i == records, before the close; the answer is
// the close's.
struct OpenWriter {
    const char* name;
    const char* target;
    std::function<bool(const std::string& folder, int records, int bigAt, const std::function<void(int)>& between)>
        write;
};

bool MaterialsWithPauses(const std::string& folder, int records, int bigAt, const std::function<void(int)>& between)
{
    const Styles styles(records, bigAt);
    QEL::KorvaneBlobExternalFileWriter writer(U16(folder + "/doc.qelkorvane"));
    int i = 0;
    for (const auto& style : styles.All()) {
        between(i++);
        (void)writer.WriteKorvaneInfo(style.get());  // the close answers for every record
    }
    between(i);
    return writer.CloseQELKorvaneFile();
}

bool BodiesWithPauses(const std::string& folder, int records, int bigAt, const std::function<void(int)>& between)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    for (int b = 0; b < records; ++b) {
        between(b);
        QEL::EditableDataIdToPersistentIdMap map = BodyMap(b, bigAt);
        writer.WriteToExternalFile(&map, UTF8String(("B" + std::to_string(b)).c_str()), U16(folder + "/doc.xml"),
                                   nullptr);
    }
    between(records);
    writer.WriteBodyCountToExternalFile();
    return writer.CloseFile();
}

const std::vector<OpenWriter>& OpenWriters()
{
    static const std::vector<OpenWriter> writers{
        {"material asset file", "doc.qelkorvane", MaterialsWithPauses},
        {"persistent-id file", "doc.qelid", BodiesWithPauses},
    };
    return writers;
}

class WriterFaultTest : public ::testing::Test {
protected:
    // A fresh folder holding a previous side file `target` of four bytes.
    std::string FolderWithPrevious(const char* target)
    {
        const std::string folder = dir.File(std::string(target) + ".d");
        boost::filesystem::create_directory(folder);
        WriteBytes(folder + "/" + target, kPrevious);
        return folder;
    }

    const Bytes kPrevious = Hex("50 52 45 56");
    TempDir dir;
};

}  // namespace

// A disk that is full for a while, then has room again: the bytes refused
// in the meantime are lost, so the close answers false even though every
// write after it succeeded.
TEST_F(WriterFaultTest, ALimitLiftedMidRecordStillFailsTheClose)
{
    for (const OpenWriter& kind : OpenWriters()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = FolderWithPrevious(kind.target);
        const int found = WithDiskRoom([&](DiskRoom& room) {
            bool limited = true;
            // Record 1 is larger than two output buffers: written under the
            // limit, part of it is refused; the limit goes before record 2.
            const bool closed = kind.write(folder, 4, 1, [&](int i) {
                if (i == 1)
                    limited = room.Limit(64 * 1024);
                if (i == 2)
                    limited = limited && room.Lift();
            });
            if (!limited)
                return static_cast<int>(kSetUpFailed);
            return WriteOutcomeOf(closed, folder, kind.target, kPrevious);
        });
        EXPECT_EQ(found, 0) << "1: a file with a gap reported as written, 2: previous file changed, "
                               "4: temporary left, 64: limits not set";
    }
}

// The target's name taken by a folder or a FIFO while the writer is open:
// the close answers false and leaves it, with no temporary beside it.
// Windows has no FIFO at a file's name (a named pipe lives under \\.\pipe\).
TEST_F(WriterFaultTest, ATargetTurnedIntoAFolderOrFifoBeforeTheCloseStays)
{
#if defined(_WIN32)
    const bool fifos[] = {false};
#else
    const bool fifos[] = {false, true};
#endif
    for (const OpenWriter& kind : OpenWriters()) {
        for (bool fifo : fifos) {
            SCOPED_TRACE(std::string(kind.name) + (fifo ? ", FIFO" : ", folder"));
            const std::string folder = FolderWithPrevious(kind.target);
            const std::string target = folder + "/" + kind.target;
            const bool closed = kind.write(folder, 3, -1, [&](int i) {
                if (i != 3)
                    return;
                boost::filesystem::remove(target);
                if (fifo) {
#if !defined(_WIN32)
                    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
#endif
                } else {
                    boost::filesystem::create_directory(target);
                    WriteBytes(target + "/inside", Bytes{1});
                }
            });
            EXPECT_FALSE(closed);
            EXPECT_EQ(boost::filesystem::symlink_status(target).type(),
                      fifo ? boost::filesystem::fifo_file : boost::filesystem::directory_file);
            if (!fifo) {
                EXPECT_EQ(FolderNames(target), std::vector<std::string>{"inside"});
            }
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
            boost::filesystem::remove_all(folder);
        }
    }
}

#if defined(_WIN32)
// What Windows refuses to replace, arising while the writer is open: the
// target made read-only, or opened by another handle that does not share
// its deletion (another process reading it). The close answers false and
// the previous file stays, with no temporary; the same write succeeds once
// the target is free again.
TEST_F(WriterFaultTest, ATargetMadeReadOnlyOrHeldOpenBeforeTheCloseStays)
{
    for (const OpenWriter& kind : OpenWriters()) {
        for (bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (readOnly ? ", read-only" : ", held open"));
            const std::string folder = FolderWithPrevious(kind.target);
            const std::string target = folder + "/" + kind.target;
            std::unique_ptr<HeldOpen> held;
            const bool closed = kind.write(folder, 3, -1, [&](int i) {
                if (i != 3)
                    return;
                if (readOnly) {
                    ASSERT_TRUE(SetReadOnly(target, true));
                } else {
                    held.reset(new HeldOpen(target));
                    ASSERT_TRUE(held->IsOpen());
                }
            });
            held.reset();
            ASSERT_TRUE(SetReadOnly(target, false));
            EXPECT_EQ(WriteOutcomeOf(closed, folder, kind.target, kPrevious), 0)
                << "1: replaced, 2: previous file changed, 4: temporary left";
            EXPECT_TRUE(kind.write(folder, 3, -1, [](int) {})) << "the target is free again";
            boost::filesystem::remove_all(folder);
        }
    }
}
#endif

#if defined(__linux__)
// In an append-only folder a file can be made but neither renamed nor
// removed: the temporary could never take the target's place and would
// stay behind for good. Such a folder is refused before anything is made.
TEST_F(WriterFaultTest, AnAppendOnlyFolderIsRefusedWithoutATemporary)
{
    const std::string folder = FolderWithPrevious("doc.qelid");
    WriteBytes(folder + "/doc.qelkorvane", kPrevious);
    WriteBytes(folder + "/doc.qelkorvaneblob", kPrevious);
    const std::vector<std::string> names{"doc.qelid", "doc.qelkorvane", "doc.qelkorvaneblob"};
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        close(fd);
        GTEST_SKIP() << "no file attributes on this file system";
    }
    const int plain = flags;
    flags |= FS_APPEND_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
        close(fd);
        GTEST_SKIP() << "the append-only attribute needs root here";
    }
    for (const OpenWriter& kind : OpenWriters())
        EXPECT_FALSE(kind.write(folder, 2, -1, [](int) {})) << kind.name;
    EXPECT_FALSE(
        QEL::KorvaneBinaryDataExternalFileWriter(U16(folder + "/doc.xml"), UTF8String("VORMAssetReferencesBlob"))
            .Write("blob", 4));
    const std::vector<std::string> found = FolderNames(folder);
    ioctl(fd, FS_IOC_SETFLAGS, &plain);
    close(fd);
    EXPECT_EQ(found, names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(folder + "/" + name), kPrevious) << name;
}
#else
// Not on Windows: it has no append-only attribute for folders, and Wine
// does not hold renames to its nearest form (an access list that lets
// files be added but not deleted), so the case cannot be made there.
#endif

TEST_F(WriterFaultTest, MissingFolderLeavesNoTrace)
{
    const std::string missing = dir.File("missing");
    Styles styles(2);
    EXPECT_EQ(WriteMaterials(missing + "/m.qelkorvane", styles), 0);

    NewDocument document;
    QEL::SubObjectPersistentIdWriter writer(document.Doc());
    QEL::EditableDataIdToPersistentIdMap map = BodyMap(1, -1);
    writer.WriteToExternalFile(&map, UTF8String("B1"), U16(missing + "/doc.xml"), document.Root());
    writer.WriteToExternalFile(&map, UTF8String("B2"), U16(missing + "/doc.xml"), document.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_FALSE(writer.CloseFile());
    EXPECT_EQ(document.Root()->getFirstChild(), nullptr) << "no info element points to a file that is not there";
    EXPECT_FALSE(FileExists(missing));
}

#if !defined(_WIN32)
// A device at the side file's name is neither written nor replaced; a link
// to one is replaced by the new file and the device is not written.
TEST_F(WriterFaultTest, FullDevice)
{
    ASSERT_TRUE(FileExists("/dev/full"));
    Styles styles(3);
    bool closed = true;
    EXPECT_EQ(WriteMaterials("/dev/full", styles, &closed), 0) << "small records on a full device are not accepted";
    EXPECT_FALSE(closed);
    EXPECT_TRUE(boost::filesystem::is_other("/dev/full"));

    // The side file's name comes from the document's, so it is pointed at
    // the device by a link.
    boost::filesystem::create_symlink("/dev/full", dir.File("doc.qelid"));
    EXPECT_TRUE(WriteBodies(dir.File("doc.xml"), 3));
    EXPECT_TRUE(boost::filesystem::is_regular_file(boost::filesystem::symlink_status(dir.File("doc.qelid"))));
    EXPECT_EQ(DecodePid(ReadBytes(dir.File("doc.qelid"))).complete, 3u);
}

#else
// Not on Windows: it has no device that is always full (NUL takes every
// write) and Wine makes no symbolic links; device names at a side file's
// name are tried in SideFileReplaceTest.
#endif

TEST_F(WriterFaultTest, MaterialFileOnADiskThatFillsUp)
{
    const std::string path = dir.File("m.qelkorvane");
    const Styles small(4);
    const Styles withBig(4, 2);
    const Bytes previous = Hex("50 52 45 56");
    std::size_t tried = 0;
    for (const Styles* styles : {&small, &withBig}) {
        bool closed = false;
        ASSERT_EQ(WriteMaterials(path, *styles, &closed), 4);
        ASSERT_TRUE(closed);
        const Bytes whole = ReadBytes(path);
        ASSERT_EQ(DecodeKorvane(whole).complete, 4u);
        for (std::uint64_t limit : Limits(whole.size())) {
            WriteBytes(path, previous);
            const int answer = WithFileSizeLimit(limit, [&] {
                bool written = false;
                WriteMaterials(path, *styles, &written);
                return written ? 1 : 0;
            });
            ++tried;
            EXPECT_EQ(answer, 0) << "limit " << limit << " of " << whole.size() << ": a cut file reported as written";
            EXPECT_EQ(ReadBytes(path), previous) << "limit " << limit << " of " << whole.size();
            EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"m.qelkorvane"}) << "limit " << limit;
        }
    }
    std::printf("[ sweep    ] %zu file size limits tried on material asset files\n", tried);
}

TEST_F(WriterFaultTest, PersistentIdFileOnADiskThatFillsUp)
{
    const std::string document = dir.File("doc.xml");
    const std::string path = dir.File("doc.qelid");
    const Bytes previous = Hex("50 52 45 56");
    std::size_t tried = 0;
    for (int bigAt : {-1, 3}) {
        ASSERT_TRUE(WriteBodies(document, 4, bigAt));
        const Bytes whole = ReadBytes(path);
        ASSERT_EQ(DecodePid(whole).complete, 4u);
        for (std::uint64_t limit : Limits(whole.size())) {
            WriteBytes(path, previous);
            const int answer = WithFileSizeLimit(limit, [&] { return WriteBodies(document, 4, bigAt) ? 1 : 0; });
            ++tried;
            EXPECT_EQ(answer, 0) << "limit " << limit << " of " << whole.size() << ": a cut file reported as written";
            EXPECT_EQ(ReadBytes(path), previous) << "limit " << limit << " of " << whole.size();
            EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"}) << "limit " << limit;
        }
    }
    std::printf("[ sweep    ] %zu file size limits tried on persistent-id files\n", tried);
}
