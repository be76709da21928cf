// The replacing file itself: the descriptors it holds, the mode of the
// temporary while it is written, the file its rename moves, and the names
// and folders it is given.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "side_files/ReplacingFile.h"
#include "tests/support/TempDir.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#endif
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

using QEL::ReplacingFile;
using QEL::UTF16String;
using QEL::UTF8String;
using Bytes = std::vector<std::uint8_t>;

namespace {

UTF16String U16(const std::string& utf8)
{
    return UTF16String(UTF8String(utf8.c_str()));
}

#if !defined(_WIN32)
std::string Temporary(const ReplacingFile& file)
{
    return QEL::StandIn::Str(UTF8String(file.TemporaryPath()));
}

// The process's open descriptors.
std::vector<int> OpenDescriptors()
{
    std::vector<int> found;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) {
        // Without /proc: every descriptor up to a bound, asked directly.
        for (int fd = 0; fd < 1024; ++fd)
            if (fcntl(fd, F_GETFD) >= 0)
                found.push_back(fd);
        return found;
    }
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::stoi(entry->d_name);
        if (fd != own)
            found.push_back(fd);
    }
    closedir(folder);
    return found;
}

std::vector<int> NewSince(const std::vector<int>& before)
{
    std::vector<int> fresh;
    for (int fd : OpenDescriptors()) {
        bool known = false;
        for (int old : before)
            known = known || old == fd;
        if (!known)
            fresh.push_back(fd);
    }
    return fresh;
}
#endif

}  // namespace

#if !defined(_WIN32)
// The folder held open and the temporary are both close-on-exec: a program
// the host starts while a side file is written inherits neither. Once a
// writer is done (committed, discarded, or refused its target) nothing of
// it stays open, however many there were.
TEST(ReplacingFileTest, NoDescriptorReachesAChildOrOutlivesTheWriter)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("side.qelid");
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    {
        const std::vector<int> before = OpenDescriptors();
        ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        const std::vector<int> held = NewSince(before);
        EXPECT_EQ(held.size(), 2u) << "the folder and the temporary";
        for (int fd : held)
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd << " is inherited by a child";
    }
    struct Ending {
        const char* name;
        std::string target;
        bool (*end)(ReplacingFile&);
    };
    const std::string folder = dir.File("a folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const Ending endings[] = {
        {"committed", target, [](ReplacingFile& f) { return f.Append("new", 3) && f.Commit(); }},
        {"discarded", target,
         [](ReplacingFile& f) {
             f.Discard();
             return true;
         }},
        {"left without a commit", target, [](ReplacingFile& f) { return f.Append("new", 3); }},
        {"a folder at the name", folder, [](ReplacingFile& f) { return !f.IsOpen() && !f.Commit(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const std::vector<int> before = OpenDescriptors();
        for (int i = 0; i < 20; ++i) {
            ReplacingFile file(U16(ending.target));
            ASSERT_TRUE(ending.end(file));
        }
        EXPECT_EQ(NewSince(before), std::vector<int>{});
    }
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), (std::vector<std::string>{"a folder", "side.qelid"}));
}

// While it is written, the temporary is open to no more readers than the
// file it becomes: owner-only where it takes a previous file's bits (a 0600
// file's replacement is never readable by others, not even for a moment),
// the mode of any new file (0666 minus the umask) otherwise.
TEST(ReplacingFileTest, TheTemporaryIsNoMoreOpenThanTheResult)
{
    struct ModeCase {
        const char* name;
        int previous;  // -1: no previous file
        mode_t mask;
        mode_t whileWritten;
        mode_t result;
    };
    const ModeCase cases[] = {
        {"a 0600 file", 0600, 022, 0600, 0600},
        {"a 0644 file", 0644, 077, 0600, 0644},
        {"a new file under umask 002", -1, 002, 0664, 0664},
        {"a new file under umask 027", -1, 027, 0640, 0640},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::TempDir dir;
        const std::string target = dir.File("side.qelkorvane");
        if (c.previous >= 0) {
            qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
            ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.previous)), 0);
        }
        const int found = qeltest::InChild([&] {
            umask(c.mask);
            ReplacingFile file(U16(target));
            struct stat status;
            if (!file.Append("new", 3) || stat(Temporary(file).c_str(), &status) != 0)
                return 1;
            if ((status.st_mode & 07777) != c.whileWritten)
                return 2;
            return file.Commit() ? 0 : 3;
        });
        EXPECT_EQ(found, 0) << "1: not written, 2: the temporary's mode, 3: not committed";
        struct stat status;
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.result);
    }
}

// Another user who may write the folder (group-shared, no sticky bit)
// removes the temporary and puts a file of their own under its name: the
// rename would put their bytes in the target's place. The commit answers
// false, the target keeps its bytes and their file stays where it is; a
// writer discarded instead does not remove it either.
TEST(ReplacingFileTest, ASwappedTemporaryIsNeitherCommittedNorRemoved)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        qeltest::TempDir dir;
        const std::string target = dir.File("scene.qelid");
        const Bytes previous{'o', 'l', 'd'};
        const Bytes stranger{'B', 'A', 'D'};
        qeltest::WriteBytes(target, previous);
        std::string temporary;
        {
            ReplacingFile file(U16(target));
            ASSERT_TRUE(file.Append("new", 3));
            temporary = Temporary(file);
            ASSERT_EQ(unlink(temporary.c_str()), 0);
            qeltest::WriteBytes(temporary, stranger);
            if (commit) {
                EXPECT_FALSE(file.Commit());
                EXPECT_TRUE(file.Failed());
            }
        }
        EXPECT_EQ(qeltest::ReadBytes(target), previous);
        EXPECT_EQ(qeltest::ReadBytes(temporary), stranger) << "the other user's file is left alone";
        EXPECT_EQ(qeltest::FolderNames(dir.Path()).size(), 2u);
    }
    // Undisturbed, the same steps replace the file.
    qeltest::TempDir dir;
    ReplacingFile file(U16(dir.File("scene.qelid")));
    ASSERT_TRUE(file.Append("new", 3));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(dir.File("scene.qelid")), (Bytes{'n', 'e', 'w'}));
}

// A temporary removed before the commit (a cleaner of dot files) leaves
// nothing to rename: false, and the target keeps its old bytes.
TEST(ReplacingFileTest, ATemporaryRemovedBeforeTheCommitFailsIt)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("t.qelid");
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append("new", 3));
    ASSERT_EQ(unlink(Temporary(file).c_str()), 0);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"t.qelid"});
}

// A target that became read-only to the writer while it wrote (its owner
// took the write bit away) is looked at again at the commit and not
// replaced, as a truncating open then would not have written it; one left
// as it was is. Run as a user who is not root (root's test switches to
// "nobody" in a child process, as root may write any file).
TEST(ReplacingFileTest, ATargetMadeReadOnlyDuringTheWriteIsNotReplaced)
{
    qeltest::TempDir dir;
    const std::string folder = dir.File("shared");
    const std::string target = folder + "/side.qelid";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(target.c_str(), nobody, nobody), 0);
    }
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "made read-only" : "left as it was");
        const int found = qeltest::InChild([&] {
            if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
                return 64;
            ReplacingFile file(U16(target));
            if (!file.Append("new", 3))
                return 1;
            if (readOnly && chmod(target.c_str(), 0444) != 0)
                return 64;
            return file.Commit() ? 2 : 0;
        });
        EXPECT_EQ(found, readOnly ? 0 : 2) << "0: refused, 1: not written, 2: replaced, 64: set-up";
        EXPECT_EQ(qeltest::ReadBytes(target), readOnly ? (Bytes{'o', 'l', 'd'}) : (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(qeltest::FolderNames(folder), std::vector<std::string>{"side.qelid"});
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    }
}
#endif

#if defined(__linux__)
// A bare name ("t.qelid") lies in the current folder, which is held and
// checked like any other: an append-only one is refused before anything is
// written, and no temporary is made in it.
TEST(ReplacingFileTest, ABareNameInAnAppendOnlyCurrentFolderIsRefused)
{
    qeltest::TempDir dir;
    const int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const std::string folder = dir.Path();
    const int found = qeltest::InChild([&] {
        if (chdir(folder.c_str()) != 0)
            return 64;
        ReplacingFile file(U16("t.qelid"));
        return (file.IsOpen() ? 1 : 0) | (file.Commit() ? 2 : 0);
    });
    const std::vector<std::string> names = qeltest::FolderNames(dir.Path());
    ioctl(fd, FS_IOC_SETFLAGS, &plain);
    close(fd);
    EXPECT_EQ(found, 0) << "1: a temporary was made, 2: committed, 64: no such folder";
    EXPECT_EQ(names, std::vector<std::string>{});
}
#endif

// The temporary's name keeps at most 64 units of the target's name: where
// the cut falls inside a character outside the BMP, the whole character
// goes, never half of its surrogate pair (which names no file).
TEST(ReplacingFileTest, ACutNameNeverSplitsACharacter)
{
    qeltest::TempDir dir;
    for (int letters : {62, 63, 64}) {
        SCOPED_TRACE(letters);
        const std::string name = std::string(static_cast<std::size_t>(letters), 'a') + "\xF0\x9F\x98\x80.qelid";
        const std::string target = dir.File(name);
        ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Append("z", 1));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(qeltest::ReadBytes(target), Bytes{'z'});
        EXPECT_EQ(qeltest::FolderNames(dir.Path()).size(), 1u) << "no temporary left";
        qeltest::RemoveFile(target);
    }
}

#if defined(_WIN32)
// While the library holds the temporary, another program that opens it for
// writing is refused: what it would write would be committed as the
// library's.
TEST(ReplacingFileTest, NoOtherWriterGetsIntoTheTemporary)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("side.qelid");
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append("new", 3));
    const std::wstring temporary(file.TemporaryPath().Value());
    const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE writer = CreateFileW(temporary.c_str(), GENERIC_WRITE, everyone, nullptr, OPEN_EXISTING, 0, nullptr);
    if (writer != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(writer, "BAD", 3, &written, nullptr);
        CloseHandle(writer);
        ADD_FAILURE() << "another program opened the temporary for writing";
    }
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'n', 'e', 'w'}));
}
#endif
