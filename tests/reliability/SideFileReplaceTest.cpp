// Every side-file writer replaces its file whole or not at all: on a small
// file system that fills up it answers false and leaves the previous file
// byte for byte; a symbolic link planted at the file's name is replaced,
// not written through; a folder, a FIFO or (on Windows) a device name there
// is not replaced; a target the process could not write is refused; and no
// temporary file is ever left beside the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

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
    /// The same, beside the document `document`.
    std::function<bool(const UTF16String& document, int records, bool close)> writeBeside;
    /// How many records (blob: bytes) read back from the side file.
    std::function<std::uint64_t(const std::string& folder)> readBack;
};

bool WriteMaterialsBeside(const UTF16String& document, int records, bool close)
{
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> styles;
    QEL::KorvaneBlobExternalFileWriter writer(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document));
    for (int i = 0; i < records; ++i) {
        styles.emplace_back(new QEL::XMLKorvaneStyle(UTF8String(("M" + std::to_string(i)).c_str()), UTF16String()));
        auto* asset = new QEL::KorvaneSerializedAsset;
        asset->text = UTF8String("t");
        asset->size = kRecordBytes;
        asset->data = new unsigned char[kRecordBytes]();
        asset->data[0] = static_cast<unsigned char>(i);
        styles.back()->SetSerializedAsset(asset);
        (void)writer.WriteKorvaneInfo(styles.back().get());  // the close answers for every record
    }
    return !close || writer.CloseQELKorvaneFile();
}

bool WriteMaterials(const std::string& folder, int records, bool close)
{
    return WriteMaterialsBeside(U16(folder + "/doc.xml"), records, close);
}

std::uint64_t ReadMaterials(const std::string& folder)
{
    std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
    (void)QEL::KorvaneBlobExternalFileReader(U16(folder + "/doc.qelkorvane")).LoadKorvaneFromExternalFile(assets);
    for (auto& entry : assets)
        delete entry.second;
    return assets.size();
}

bool WriteIdsBeside(const UTF16String& document, int records, bool close)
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
        writer.WriteToExternalFile(&map, UTF8String(("B" + std::to_string(b)).c_str()), document, nullptr);
    }
    writer.WriteBodyCountToExternalFile();
    return !close || writer.CloseFile();
}

bool WriteIds(const std::string& folder, int records, bool close)
{
    return WriteIdsBeside(U16(folder + "/doc.xml"), records, close);
}

std::uint64_t ReadIds(const std::string& folder)
{
    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    (void)QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(U16(folder + "/doc.qelid"), maps);
    for (auto& entry : maps)
        delete entry.second;
    return maps.size();
}

bool WriteBlobBeside(const UTF16String& document, int records, bool)
{
    const Bytes bytes(static_cast<std::size_t>(records) * kRecordBytes, static_cast<std::uint8_t>(records));
    return QEL::KorvaneBinaryDataExternalFileWriter(document, UTF8String("VORMAssetReferencesBlob"))
        .Write(bytes.data(), bytes.size());
}

bool WriteBlob(const std::string& folder, int records, bool close)
{
    return WriteBlobBeside(U16(folder + "/doc.xml"), records, close);
}

std::uint64_t ReadBlob(const std::string& folder)
{
    Bytes buffer(200 * kRecordBytes);
    return QEL::KorvaneBinaryDataExternalFileReader(U16(folder + "/doc.xml"), U16("doc.qelkorvaneblob"))
               .Read(buffer.data(), buffer.size()) /
           kRecordBytes;
}

// A document of `records` elements of about 1 KB, saved by SaveDocument.
bool SaveDocumentBeside(const UTF16String& document, int records, bool)
{
    NewDocument scene;
    const std::string text(kRecordBytes - 40, 'x');
    for (int i = 0; i < records; ++i) {
        xercesc::DOMElement* body = scene.AddElement(scene.Root(), "Body");
        body->setAttribute(QEL::XStr("Text").unicodeForm(), QEL::XStr(text.c_str()).unicodeForm());
    }
    return QEL::XMLUtils::SaveDocument(scene.Doc(), document);
}

bool SaveDocument(const std::string& folder, int records, bool close)
{
    return SaveDocumentBeside(U16(folder + "/doc.xml"), records, close);
}

std::uint64_t ReadDocument(const std::string& folder)
{
    const Bytes bytes = ReadBytes(folder + "/doc.xml");
    if (bytes.empty())
        return 0;
    try {
        ParsedDocument parsed(std::string(bytes.begin(), bytes.end()));
        std::uint64_t bodies = 0;
        for (const xercesc::DOMNode* n = parsed.Root()->getFirstChild(); n; n = n->getNextSibling())
            bodies += n->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ? 1 : 0;
        return bodies;
    } catch (const std::exception&) {
        return 0;  // not a document
    }
}

const std::vector<WriterKind>& Kinds()
{
    static const std::vector<WriterKind> kinds{
        {"material asset file", "doc.qelkorvane", WriteMaterials, WriteMaterialsBeside, ReadMaterials},
        {"persistent-id file", "doc.qelid", WriteIds, WriteIdsBeside, ReadIds},
        {"binary-data file", "doc.qelkorvaneblob", WriteBlob, WriteBlobBeside, ReadBlob},
        {"saved document", "doc.xml", SaveDocument, SaveDocumentBeside, ReadDocument},
    };
    return kinds;
}

bool IsLink(const std::string& path)
{
    return boost::filesystem::is_symlink(boost::filesystem::symlink_status(path));
}

// How a disk that fills up is made for the writer.
enum class FullDisk {
    SmallFileSystem,  // a 64 KiB tmpfs in a mount namespace of its own (Linux)
    FileSizeLimit,    // files cannot grow beyond 64 KiB (tests/support/FullDisk.h)
};

// The child's answer when no small file system could be mounted.
constexpr int kNoSmallFileSystem = 100;

// A previous side file of one record, then 100 records of about 1 KB on
// a disk with 64 KiB room (in a child process on POSIX hosts).
int OnAFullDisk(FullDisk disk, const WriterKind& kind, const std::string& folder)
{
    return WithDiskRoom([&](DiskRoom& room) {
        constexpr std::uint64_t kRoom = 64 * 1024;
        if (disk == FullDisk::SmallFileSystem) {
#if defined(_WIN32)
            return kNoSmallFileSystem;  // a Windows program mounts no volume of its own
#else
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
                return kNoSmallFileSystem;
#endif
        }
        if (!kind.write(folder, 1, true))
            return static_cast<int>(kSetUpFailed);
        const Bytes before = ReadBytes(folder + "/" + kind.target);
        if (disk == FullDisk::FileSizeLimit && !room.Limit(kRoom))
            return static_cast<int>(kSetUpFailed);
        const bool closed = kind.write(folder, 100, true);
        (void)room.Lift();
        return WriteOutcomeOf(closed, folder, kind.target, before) |
               (kind.readBack(folder) != 1 ? kPreviousUnreadable : 0);
    });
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
        if (!MakeSymbolicLink(victim, folder + "/" + kind.target)) {
#if defined(_WIN32)
            GTEST_SKIP() << kNoSymbolicLinks;
#else
            FAIL() << kNoSymbolicLinks;
#endif
        }

        EXPECT_TRUE(kind.write(folder, 3, true));
        EXPECT_EQ(ReadBytes(victim), victimBytes);
        EXPECT_FALSE(IsLink(folder + "/" + kind.target));
        EXPECT_EQ(kind.readBack(folder), 3u);
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});

        // A dangling link is replaced the same way; nothing is made where
        // it pointed.
        boost::filesystem::remove(folder + "/" + kind.target);
        ASSERT_TRUE(MakeSymbolicLink(dir.File("nowhere"), folder + "/" + kind.target));
        EXPECT_TRUE(kind.write(folder, 2, true));
        EXPECT_FALSE(FileExists(dir.File("nowhere")));
        EXPECT_EQ(kind.readBack(folder), 2u);
    }
}

TEST_F(SideFileReplaceTest, UnclosedWritersLeaveThePreviousFileAndNoTemporary)
{
    for (const WriterKind& kind : Kinds()) {
        if (std::string(kind.target) == "doc.qelkorvaneblob" || std::string(kind.target) == "doc.xml")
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
#if !defined(_WIN32)
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        EXPECT_FALSE(kind.write(folder, 2, true));
        EXPECT_EQ(boost::filesystem::symlink_status(target).type(), boost::filesystem::fifo_file);
        boost::filesystem::remove(target);
#endif

        boost::filesystem::create_directory(target);
        WriteBytes(target + "/inside", Bytes{1});
        EXPECT_FALSE(kind.write(folder, 2, true));
        EXPECT_TRUE(boost::filesystem::is_directory(target));
        EXPECT_EQ(FolderNames(target), std::vector<std::string>{"inside"});
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
    }
}

#if defined(_WIN32)
// Windows has no FIFO at a file's name; what stands there in its place is a
// device name, which Windows reads as the device in every folder and with
// any extension: the side files of a document "NUL.xml" are the device NUL.
// Every writer answers false and makes neither a file nor a temporary.
TEST_F(SideFileReplaceTest, DeviceNamesAtTheNameAreNotReplaced)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        for (const char* device : {"NUL", "nul", "CON", "AUX", "PRN", "COM1", "LPT1"}) {
            SCOPED_TRACE(device);
            EXPECT_FALSE(kind.writeBeside(U16(folder + "/" + device + ".xml"), 2, true));
            EXPECT_TRUE(FolderNames(folder).empty());
        }
    }
}
#endif

// A document path holding U+0000 or a lone surrogate names no file: the
// system would read another name (cut at the zero: "notes\0.xml" would
// replace "notes"; U+FFFD for each half pair, which several names share).
// Every writer answers false and touches nothing.
TEST_F(SideFileReplaceTest, PathsWithoutAFileSystemNameAreRefused)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const Bytes notes{'k', 'e', 'e', 'p'};
        WriteBytes(folder + "/notes", notes);
        const qeltest::XmlString base = QEL::StandIn::Str(U16(folder));
        for (const qeltest::XmlString& name :
             {qeltest::XmlString(QEL_XML("/notes\0.xml"), 11), qeltest::XmlString(QEL_XML("/c\xD800.xml")),
              qeltest::XmlString(QEL_XML("/c\xDC00.xml")), qeltest::XmlString(QEL_XML("/c\xDBFF\x0041.xml"))}) {
            EXPECT_FALSE(kind.writeBeside(QEL::StandIn::MakeUtf16(base + name), 2, true));
            EXPECT_EQ(ReadBytes(folder + "/notes"), notes);
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"notes"});
        }
        EXPECT_TRUE(kind.writeBeside(QEL::StandIn::MakeUtf16(base + QEL_XML("/c\xD83D\xDE00.xml")), 2, true))
            << "a pair is a character";
    }
}

#if !defined(_WIN32)
// A new file gets the mode of any new file under the process's umask; a
// replacement of the process's own file keeps its permission bits, and its
// owner and group where the process may give them (as root); never a
// set-user-id or set-group-id bit.
TEST_F(SideFileReplaceTest, NewFileHonoursTheUmaskAndAReplacementKeepsModeAndOwner)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string target = folder + "/" + kind.target;
        struct stat status;
        for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
            boost::filesystem::remove(target);
            const mode_t previous = umask(mask);
            const bool written = kind.write(folder, 1, true);
            umask(previous);
            ASSERT_TRUE(written);
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
        }
        for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0755}, mode_t{02770}, mode_t{04755}}) {
            ASSERT_EQ(chmod(target.c_str(), mode), 0);
            const mode_t previous = umask(022);
            EXPECT_TRUE(kind.write(folder, 2, true)) << std::oct << mode;
            umask(previous);
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, mode & 0777) << std::oct << mode;
            EXPECT_EQ(kind.readBack(folder), 2u);
        }
        if (geteuid() == 0) {
            ASSERT_EQ(chown(target.c_str(), 4321, 8765), 0);
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
            EXPECT_TRUE(kind.write(folder, 3, true));
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 8765u);
            EXPECT_EQ(status.st_mode & 07777, 0640u);
        }
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
    }
}

#else
// Not on Windows: its files have no mode bits or owner for a replacement to
// keep; a new file gets the security any new file in the folder gets.
#endif

#if defined(_WIN32)
// What Windows refuses to replace: a read-only target (FILE_ATTRIBUTE_READONLY)
// and a target another handle holds open without sharing its deletion
// (another process reading it). Every writer answers false, the file stays
// as it was, no temporary; writable and free again, the same write replaces
// it.
TEST_F(SideFileReplaceTest, ATargetTheProcessCouldNotWriteIsRefused)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string target = folder + "/" + kind.target;
        ASSERT_TRUE(kind.write(folder, 1, true));
        const Bytes before = ReadBytes(target);

        ASSERT_TRUE(SetReadOnly(target, true));
        EXPECT_EQ(WriteOutcomeOf(kind.write(folder, 2, true), folder, kind.target, before), 0)
            << "read-only; 1: replaced, 2: changed, 4: temporary left";
        EXPECT_EQ(boost::filesystem::status(target).permissions() & boost::filesystem::owner_write,
                  boost::filesystem::no_perms)
            << "still read-only";
        ASSERT_TRUE(SetReadOnly(target, false));

        HeldOpen held(target);
        ASSERT_TRUE(held.IsOpen());
        const int found = WriteOutcomeOf(kind.write(folder, 2, true), folder, kind.target, before);
        held.Close();
        EXPECT_EQ(found, 0) << "held open; 1: replaced, 2: changed, 4: temporary left";

        EXPECT_TRUE(kind.write(folder, 2, true)) << "writable and free again";
        EXPECT_EQ(kind.readBack(folder), 2u);
    }
}
#else
// A file its owner made read-only is not replaced by the owner, as a
// truncating open would not have written it: false, the file stays as it
// was, no temporary. Root may write it, as it could open it. Run as a user
// who is not root (root's test switches to "nobody" in a child process).
TEST_F(SideFileReplaceTest, ATargetTheProcessCouldNotWriteIsRefused)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string target = folder + "/" + kind.target;
        ASSERT_TRUE(kind.write(folder, 1, true));
        const Bytes before = ReadBytes(target);
        const uid_t nobody = 65534;
        if (geteuid() == 0) {
            ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
            ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
            ASSERT_EQ(chown(target.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        const int found = InChild([&] {
            if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
                return static_cast<int>(kSetUpFailed);
            return WriteOutcomeOf(kind.write(folder, 2, true), folder, kind.target, before);
        });
        EXPECT_EQ(found, 0) << "1: replaced, 2: changed, 4: temporary left, 64: no such user";
        struct stat info;
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);

        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
        EXPECT_TRUE(kind.write(folder, 2, true)) << "writable again";
        EXPECT_EQ(kind.readBack(folder), 2u);
    }
}

#endif

#if !defined(_WIN32)
namespace {

// Who replaces a file in a shared folder, what stands at its name, and
// what the new file gets (see ReplacingFile.h for the rule).
struct OwnerCase {
    const char* name;
    uid_t writer;  // 0: root
    bool inGroup;  // the writer is a member of kGroup
    uid_t owner;   // of the previous file
    gid_t group;
    mode_t mode;
    mode_t mask;  // the writer's umask
    uid_t newOwner;
    gid_t newGroup;
    mode_t newMode;
};

constexpr uid_t kUser = 4321;   // the writer, when not root
constexpr uid_t kOther = 4322;  // another user of the folder
constexpr gid_t kGroup = 8765;  // a group they share

const OwnerCase kOwnerCases[] = {
    {"root, another user's file", 0, false, kOther, kGroup, 06750, 022, kOther, kGroup, 0750},
    {"root, only the owner differs", 0, false, kOther, 0, 0640, 022, kOther, 0, 0640},
    {"root, only the group differs", 0, false, 0, kGroup, 02660, 077, 0, kGroup, 0660},
    {"own file, a group of the writer's", kUser, true, kUser, kGroup, 06770, 022, kUser, kGroup, 0770},
    {"own 0600 file", kUser, false, kUser, kUser, 0600, 002, kUser, kUser, 0600},
    {"own file, writer not in its group", kUser, false, kUser, kGroup, 02775, 022, kUser, kUser, 0705},
    {"another user's file, a group of the writer's", kUser, true, kOther, kGroup, 06666, 002, kUser, kGroup, 0664},
    {"another user's 0666 file planted at the name", kUser, false, kOther, kOther, 0666, 077, kUser, kUser, 0600},
};

// Runs `write` in a child as `writer` (root stays root), with `mask`.
int AsWriter(uid_t writer, bool inGroup, mode_t mask, const std::function<bool()>& write)
{
    return InChild([&] {
        umask(mask);
        if (writer != 0) {
            const gid_t groups[] = {static_cast<gid_t>(writer), kGroup};
            if (setgroups(inGroup ? 2 : 1, groups) != 0 || setgid(writer) != 0 || setuid(writer) != 0)
                return static_cast<int>(kSetUpFailed);
        }
        return write() ? 0 : 1;
    });
}

}  // namespace

// Owner, group and mode of a replacement in a folder that others write
// too (0777, no sticky bit): what the writer may keep, it keeps; another
// user's mode is never taken over (planted 0666 files do not make the
// victim's files 0666); set-id bits never come along.
TEST_F(SideFileReplaceTest, AReplacementKeepsOnlyWhatIsTheWritersToKeep)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "other users' files are made by root";
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    for (const WriterKind& kind : Kinds()) {
        for (const OwnerCase& c : kOwnerCases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            const std::string folder = Folder(kind);
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
            const std::string target = folder + "/" + kind.target;
            ASSERT_TRUE(kind.write(folder, 1, true));
            ASSERT_EQ(chown(target.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
            EXPECT_EQ(AsWriter(c.writer, c.inGroup, c.mask, [&] { return kind.write(folder, 2, true); }), 0);
            struct stat status;
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, c.newOwner);
            EXPECT_EQ(status.st_gid, c.newGroup);
            EXPECT_EQ(status.st_mode & 07777, c.newMode) << std::oct << (status.st_mode & 07777);
            EXPECT_EQ(kind.readBack(folder), 2u);
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{kind.target});
            boost::filesystem::remove_all(folder);
        }
    }
}

// A name that is one of several for a file (a hard link planted there, to
// a set-user-id root program, or to the writer's own) stands for no file
// the replacement should resemble: the new file is a new file, the mode of
// any new file under the umask, the writer's; the linked file keeps its
// bytes and its mode.
TEST_F(SideFileReplaceTest, AHardLinkAtTheNameLendsTheNewFileNothing)
{
    for (const WriterKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Folder(kind);
        const std::string program = dir.File(std::string("program for ") + kind.target);
        const Bytes programBytes{'\x7f', 'E', 'L', 'F'};
        WriteBytes(program, programBytes);
        ASSERT_EQ(chmod(program.c_str(), 04755), 0);
        const std::string target = folder + "/" + kind.target;
        ASSERT_EQ(link(program.c_str(), target.c_str()), 0);
        const mode_t previous = umask(022);
        const bool written = kind.write(folder, 2, true);
        umask(previous);
        EXPECT_TRUE(written);
        struct stat status;
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0644u) << std::oct << (status.st_mode & 07777);
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_EQ(kind.readBack(folder), 2u);
        ASSERT_EQ(stat(program.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 04755u);
        EXPECT_EQ(ReadBytes(program), programBytes);
    }
}
#endif
