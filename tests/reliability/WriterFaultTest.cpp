// The side-file writers on a full device, into a missing folder, on a disk
// that fills up part-way (a file size limit at every byte of the file) or
// for a while (a limit lifted again mid-record), with the target turned
// into a folder or a FIFO before the close, and in an append-only folder:
// nothing crashes, the close answers false, and the file that was there
// before stays byte for byte, with no temporary left beside it.
#include <gtest/gtest.h>

// POSIX hosts: devices, symbolic links, fork and file size limits.
#if !defined(_WIN32)

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using namespace qeltest;

namespace {

UTF16String U16(const std::string& path)
{
    return UTF16String(UTF8String(path));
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

// A body's ids; body `bigAt` gets more of them than a stream buffer holds.
QEL::EditableDataIdToPersistentIdMap BodyMap(int body, int bigAt)
{
    QEL::EditableDataIdToPersistentIdMap map;
    QEL::PersistentIdSetSet lists;
    QEL::PersistentIdSet ids{body, -body, 7};
    for (int i = 0; body == bigAt && i < 20000; ++i)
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

// Runs `write` in a child process whose files cannot grow beyond `limit`
// bytes, as on a disk that fills up; the child's exit code is its answer.
template <typename Write>
int WithFileSizeLimit(std::uint64_t limit, Write write)
{
    const int answer = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            return 255;
        return static_cast<int>(write());
    });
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
        const int found = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit unlimited{};
            if (getrlimit(RLIMIT_FSIZE, &unlimited) != 0)
                return static_cast<int>(kSetUpFailed);
            const rlimit full{64 * 1024, unlimited.rlim_max};
            bool limited = true;
            // Record 1 is larger than the output buffer: written under the
            // limit, part of it is refused; the limit goes before record 2.
            const bool closed = kind.write(folder, 4, 1, [&](int i) {
                if (i == 1)
                    limited = setrlimit(RLIMIT_FSIZE, &full) == 0;
                if (i == 2)
                    limited = limited && setrlimit(RLIMIT_FSIZE, &unlimited) == 0;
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
TEST_F(WriterFaultTest, ATargetTurnedIntoAFolderOrFifoBeforeTheCloseStays)
{
    for (const OpenWriter& kind : OpenWriters()) {
        for (bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (fifo ? ", FIFO" : ", folder"));
            const std::string folder = FolderWithPrevious(kind.target);
            const std::string target = folder + "/" + kind.target;
            const bool closed = kind.write(folder, 3, -1, [&](int i) {
                if (i != 3)
                    return;
                boost::filesystem::remove(target);
                if (fifo) {
                    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
                } else {
                    boost::filesystem::create_directory(target);
                    WriteBytes(target + "/inside", Bytes{1});
                }
            });
            EXPECT_FALSE(closed);
            struct stat status;
            ASSERT_EQ(lstat(target.c_str(), &status), 0);
            EXPECT_TRUE(fifo ? S_ISFIFO(status.st_mode) : S_ISDIR(status.st_mode));
            if (!fifo) {
                EXPECT_EQ(FolderNames(target), std::vector<std::string>{"inside"});
            }
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
            boost::filesystem::remove_all(folder);
        }
    }
}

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

#endif  // !defined(_WIN32)
