// Every side-file writer replaces its file whole or not at all: on a small
// file system that fills up it answers false and leaves the previous file
// byte for byte; a symbolic link planted at the file's name is replaced,
// not written through; a folder or FIFO there is not replaced; and no
// temporary file is ever left beside the target.
#include <gtest/gtest.h>

// POSIX hosts: links, FIFOs, fork, mount namespaces and file size limits.
#if !defined(_WIN32)

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using Bytes = std::vector<std::uint8_t>;
using namespace qeltest;

namespace {

UTF16String U16(const std::string& path)
{
    return UTF16String(UTF8String(path.c_str()));
}

// Bytes of one record, about 1 KB in every format.
constexpr int kRecordBytes = 1000;

// One writer of the library, driven the same way for every format: write
// `records` records of about 1 KB into the side file of `folder`, close
// unless told not to, and answer what the close answered.
struct WriterKind {
    const char* name;
    /// The side file's name in its folder.
    const char* target;
    std::function<bool(const std::string& folder, int records, bool close)> write;
    /// How many records (blob: bytes) read back from the side file.
    std::function<std::uint64_t(const std::string& folder)> readBack;
};

bool WriteMaterials(const std::string& folder, int records, bool close)
{
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> styles;
    QEL::KorvaneBlobExternalFileWriter writer(U16(folder + "/doc.qelkorvane"));
    for (int i = 0; i < records; ++i) {
        styles.emplace_back(new QEL::XMLKorvaneStyle(UTF8String(("M" + std::to_string(i)).c_str()), UTF16String()));
        auto* asset = new QEL::KorvaneSerializedAsset;
        asset->text = UTF8String("t");
        asset->size = kRecordBytes;
        asset->data = new unsigned char[kRecordBytes]();
        asset->data[0] = static_cast<unsigned char>(i);
        styles.back()->SetSerializedAsset(asset);
        writer.WriteKorvaneInfo(styles.back().get());
    }
    return !close || writer.CloseQELKorvaneFile();
}

std::uint64_t ReadMaterials(const std::string& folder)
{
    std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
    QEL::KorvaneBlobExternalFileReader(U16(folder + "/doc.qelkorvane")).LoadKorvaneFromExternalFile(assets);
    for (auto& entry : assets)
        delete entry.second;
    return assets.size();
}

bool WriteIds(const std::string& folder, int records, bool close)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    for (int b = 0; b < records; ++b) {
        QEL::PersistentIdSet ids;
        for (int i = 0; i < kRecordBytes / 8 - 6; ++i)
            ids.Add(b * 1000 + i);
        QEL::PersistentIdSetSet lists;
        lists.Add(ids);
        QEL::EditableDataIdToPersistentIdMap map;
        map.SetPersistentID(UTF8String("F1"), lists);
        writer.WriteToExternalFile(&map, UTF8String(("B" + std::to_string(b)).c_str()), U16(folder + "/doc.xml"),
                                   nullptr);
    }
    writer.WriteBodyCountToExternalFile();
    return !close || writer.CloseFile();
}

std::uint64_t ReadIds(const std::string& folder)
{
    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(U16(folder + "/doc.qelid"), maps);
    for (auto& entry : maps)
        delete entry.second;
    return maps.size();
}

bool WriteBlob(const std::string& folder, int records, bool)
{
    const Bytes bytes(static_cast<std::size_t>(records) * kRecordBytes, static_cast<std::uint8_t>(records));
    return QEL::KorvaneBinaryDataExternalFileWriter(U16(folder + "/doc.xml"), UTF8String("VORMAssetReferencesBlob"))
        .Write(bytes.data(), bytes.size());
}

std::uint64_t ReadBlob(const std::string& folder)
{
    Bytes buffer(200 * kRecordBytes);
    return QEL::KorvaneBinaryDataExternalFileReader(U16(folder + "/doc.xml"), U16("doc.qelkorvaneblob"))
               .Read(buffer.data(), buffer.size()) /
           kRecordBytes;
}

const std::vector<WriterKind>& Kinds()
{
    static const std::vector<WriterKind> kinds{
        {"material asset file", "doc.qelkorvane", WriteMaterials, ReadMaterials},
        {"persistent-id file", "doc.qelid", WriteIds, ReadIds},
        {"binary-data file", "doc.qelkorvaneblob", WriteBlob, ReadBlob},
    };
    return kinds;
}

bool IsLink(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// How a disk that fills up is made for the writer.
enum class FullDisk {
    SmallFileSystem,  // a 64 KiB tmpfs in a mount namespace of its own
    FileSizeLimit,    // RLIMIT_FSIZE of 64 KiB, SIGXFSZ ignored
};

// What the child found, one bit each; 0 is the sound outcome.
enum : int {
    kCloseAnsweredTrue = 1,
    kPreviousChanged = 2,
    kTemporaryLeft = 4,
    kPreviousUnreadable = 8,
    kSetUpFailed = 64,
    kNoSmallFileSystem = 100,
};

// In a child process: a previous side file of one record, then 100
// records of about 1 KB on a disk with 64 KiB room.
int OnAFullDisk(FullDisk disk, const WriterKind& kind, const std::string& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        constexpr rlim_t kRoom = 64 * 1024;
        if (disk == FullDisk::SmallFileSystem &&
            (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0))
            _exit(kNoSmallFileSystem);
        if (!kind.write(folder, 1, true))
            _exit(kSetUpFailed);
        const Bytes before = ReadBytes(folder + "/" + kind.target);
        if (disk == FullDisk::FileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kRoom, kRoom};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(kSetUpFailed);
        }
        int found = kind.write(folder, 100, true) ? kCloseAnsweredTrue : 0;
        if (ReadBytes(folder + "/" + kind.target) != before)
            found |= kPreviousChanged;
        if (FolderNames(folder) != std::vector<std::string>{kind.target})
            found |= kTemporaryLeft;
        if (kind.readBack(folder) != 1)
            found |= kPreviousUnreadable;
        _exit(found);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSetUpFailed;
}

class SideFileReplaceTest : public ::testing::Test {
protected:
    // A fresh folder for each writer.
    std::string Folder(const WriterKind& kind)
    {
        const std::string folder = dir.File(std::string(kind.target) + ".d");
        boost::filesystem::create_directory(folder);
        return folder;
    }

    TempDir dir;
};

}  // namespace

TEST_F(SideFileReplaceTest, LossOnAFullDiskIsToldAndThePreviousFileStays)
{
    bool smallFileSystem = true;
    for (FullDisk disk : {FullDisk::SmallFileSystem, FullDisk::FileSizeLimit}) {
        for (const WriterKind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.name) +
                         (disk == FullDisk::SmallFileSystem ? " on a 64 KiB file system" : " under a 64 KiB limit"));
            const int found = OnAFullDisk(disk, kind, Folder(kind));
            if (found == kNoSmallFileSystem) {
                smallFileSystem = false;
                continue;
            }
            EXPECT_EQ(found & kSetUpFailed, 0);
            EXPECT_EQ(found & kCloseAnsweredTrue, 0) << "100 records of 1 KB in 64 KiB reported as written";
            EXPECT_EQ(found & kPreviousChanged, 0) << "the previous file was touched";
            EXPECT_EQ(found & kTemporaryLeft, 0) << "a temporary file was left beside the target";
            EXPECT_EQ(found & kPreviousUnreadable, 0) << "the previous file no longer reads back";
        }
    }
    if (!smallFileSystem)
        std::printf("[ note     ] no tmpfs could be mounted here: the full disk was a file size limit only\n");
}

TEST_F(SideFileReplaceTest, PlantedLinkIsReplacedAndWhatItPointsToStaysUntouched)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string victim = dir.File(std::string("victim of ") + kind.target);
        const Bytes victimBytes{'k', 'e', 'e', 'p'};
        WriteBytes(victim, victimBytes);
        boost::filesystem::create_symlink(victim, folder + "/" + kind.target);

        EXPECT_TRUE(kind.write(folder, 3, true));
        EXPECT_EQ(ReadBytes(victim), victimBytes);
        EXPECT_FALSE(IsLink(folder + "/" + kind.target));
        EXPECT_EQ(kind.readBack(folder), 3u);
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});

        // A dangling link is replaced the same way; nothing is made where
        // it pointed.
        boost::filesystem::remove(folder + "/" + kind.target);
        boost::filesystem::create_symlink(dir.File("nowhere"), folder + "/" + kind.target);
        EXPECT_TRUE(kind.write(folder, 2, true));
        EXPECT_FALSE(FileExists(dir.File("nowhere")));
        EXPECT_EQ(kind.readBack(folder), 2u);
    }
}

TEST_F(SideFileReplaceTest, UnclosedWritersLeaveThePreviousFileAndNoTemporary)
{
    for (const WriterKind& kind : Kinds()) {
        if (std::string(kind.target) == "doc.qelkorvaneblob")
            continue;  // one call writes and closes: there is no unclosed state
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        ASSERT_TRUE(kind.write(folder, 2, true));
        const Bytes before = ReadBytes(folder + "/" + kind.target);
        EXPECT_TRUE(kind.write(folder, 5, false));
        EXPECT_EQ(ReadBytes(folder + "/" + kind.target), before);
        EXPECT_EQ(kind.readBack(folder), 2u);
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
    }
}

TEST_F(SideFileReplaceTest, FolderOrFifoAtTheNameIsNotReplaced)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string target = folder + "/" + kind.target;
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        EXPECT_FALSE(kind.write(folder, 2, true));
        struct stat status;
        ASSERT_EQ(lstat(target.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        boost::filesystem::remove(target);

        boost::filesystem::create_directory(target);
        WriteBytes(target + "/inside", Bytes{1});
        EXPECT_FALSE(kind.write(folder, 2, true));
        EXPECT_TRUE(boost::filesystem::is_directory(target));
        EXPECT_EQ(FolderNames(target), std::vector<std::string>{"inside"});
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
    }
}

// The new file gets the mode of any new file under the process's umask,
// whatever mode the file it replaces had.
TEST_F(SideFileReplaceTest, NewFileHonoursTheUmask)
{
    const WriterKind& kind = Kinds().back();
    const std::string folder = Folder(kind);
    const std::string target = folder + "/" + kind.target;
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t previous = umask(mask);
        const bool written = kind.write(folder, 1, true);
        umask(previous);
        ASSERT_TRUE(written);
        struct stat status;
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }
}

#endif  // !defined(_WIN32)
