// A close of the temporary that fails (a delayed write error, a quota met
// at close, NFS), a rename that fails, another program acting between the
// close and the rename, a folder whose flags cannot be read: the
// replacement answers false where it did not put its own bytes in place,
// and the previous file stays, with no temporary of its own beside it. The program links its own copy of
// the side-file rules with the calls that close and write files wrapped
// (tests/support/FileCallFaults.h), so that a test can make them fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "side_files/ReplacingFile.h"
#include "side_files/SideFileOutput.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qeltest::AfterNextClose;
using qeltest::FailingCloses;
using qeltest::FailingRenames;

QEL::UTF16String U16(const std::string& path)
{
    return QEL::UTF16String(QEL::StandIn::Utf8(path));
}

// What a close can report: an I/O error, a full disk and an interrupted
// close; a quota, too, where the host has its own error for it.
const int kCloseErrors[] = {
    EIO,
    ENOSPC,
    EINTR,
#if defined(EDQUOT)
    EDQUOT,
#endif
};

}  // namespace

TEST(ReplacingFileFaultTest, AFailedCloseKeepsThePreviousFileAndLeavesNoTemporary)
{
    for (int error : kCloseErrors) {
        SCOPED_TRACE(error);
        qeltest::TempDir dir;
        const std::string target = dir.File("doc.qelid");
        const Bytes previous{'o', 'l', 'd'};
        qeltest::WriteBytes(target, previous);

        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Append("new bytes", 9));
        {
            FailingCloses failing(1, error);
            EXPECT_FALSE(file.Commit());
        }
        EXPECT_TRUE(file.Failed());
        EXPECT_EQ(qeltest::ReadBytes(target), previous);
        EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"});

        // The writers' buffered output answers the same through its close.
        QEL::SideFileOutput output(U16(target));
        ASSERT_TRUE(output.PutU64(1, false));
        {
            FailingCloses failing(1, error);
            EXPECT_FALSE(output.Close());
        }
        EXPECT_EQ(qeltest::ReadBytes(target), previous);
        EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"});
    }
}

// The fault lifted: the same steps replace the file.
TEST(ReplacingFileFaultTest, WithoutTheFaultTheSameStepsReplaceTheFile)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("doc.qelid");
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    QEL::ReplacingFile refused(U16(target));
    ASSERT_TRUE(refused.Append("x", 1));
    {
        FailingCloses failing(1, EIO);
        EXPECT_FALSE(refused.Commit());
    }
    QEL::ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append("new", 3));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"});
}

// A write refused while the disk was full (here: a file size limit) is
// lost even when the later ones succeed after room was made: the first
// failure sticks and the commit answers false.
TEST(ReplacingFileFaultTest, AWriteRefusedBeforeTheDiskHadRoomAgainFailsTheCommit)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("doc.qelkorvane");
    const Bytes previous{'o', 'l', 'd'};
    qeltest::WriteBytes(target, previous);
    const std::vector<char> block(8192, 'b');

    QEL::ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append(block.data(), 1024));
#if defined(_WIN32)
    qeltest::FileSizeLimit full(4096);
    const bool refused = !file.Append(block.data(), block.size());
    full.Lift();
#else
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const rlimit full{4096, unlimited.rlim_max};
    void (*const previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool refused = !file.Append(block.data(), block.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    std::signal(SIGXFSZ, previousHandler);
#endif
    EXPECT_TRUE(refused);
    EXPECT_FALSE(file.Append(block.data(), 16)) << "room again, but the bytes refused before are missing";
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(target), previous);
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"doc.qelkorvane"});
}

// The rename is the step that puts the new file in place: when it fails,
// the commit answers false and the target keeps its old bytes; lifted, the
// same steps replace it.
TEST(ReplacingFileFaultTest, AFailedRenameFailsTheCommit)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("doc.qelid");
    const Bytes previous{'o', 'l', 'd'};
    qeltest::WriteBytes(target, previous);
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the rename fails" : "lifted");
        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.Append("new", 3));
        FailingRenames failing(fails ? 1 : 0, EIO);
        EXPECT_EQ(file.Commit(), !fails);
        EXPECT_EQ(qeltest::ReadBytes(target), fails ? previous : (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"});
    }
}

// Between the temporary's close and its rename another program removes it
// and puts its own file under its name: the name is no longer the file
// written, so nothing is renamed, the commit answers false and the other
// program's file is left alone. (Windows keeps a removed file's name while
// the library holds the file, so there the other file cannot be made; what
// is put in place is then the library's own, or nothing.)
TEST(ReplacingFileFaultTest, ATemporarySwappedAfterItsCloseIsNotCommitted)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("scene.qelid");
    const Bytes previous{'o', 'l', 'd'};
    const Bytes stranger{'B', 'A', 'D'};
    qeltest::WriteBytes(target, previous);
    QEL::ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append("new", 3));
    const std::string temporary = QEL::StandIn::Str(QEL::UTF8String(file.TemporaryPath()));
    bool made = false;
    bool committed = false;
    {
        AfterNextClose swap([&] {
            qeltest::RemoveFile(temporary);
            try {
                qeltest::WriteBytes(temporary, stranger);
                made = true;
            } catch (const std::exception&) {}
        });
        committed = file.Commit();
    }
#if !defined(_WIN32)
    EXPECT_TRUE(made);
#endif
    const Bytes now = qeltest::ReadBytes(target);
    EXPECT_NE(now, stranger) << "the other program's bytes were put in place";
    EXPECT_EQ(now, committed ? (Bytes{'n', 'e', 'w'}) : previous);
    if (made) {
        EXPECT_FALSE(committed);
        EXPECT_EQ(qeltest::ReadBytes(temporary), stranger);
    }
}

#if defined(__linux__)
// A file system without file flags answers the flags call with ENOTTY: the
// folder is not refused for that, and the replacement goes through, while
// the flags are unreadable and after.
TEST(ReplacingFileFaultTest, AFolderWhoseFlagsCannotBeReadIsWrittenIn)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("doc.qelkorvaneblob");
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "flags unreadable" : "flags readable");
        std::unique_ptr<qeltest::UnreadableFlags> flags(unreadable ? new qeltest::UnreadableFlags : nullptr);
        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Append(unreadable ? "one" : "two", 3));
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(qeltest::ReadBytes(target), unreadable ? (Bytes{'o', 'n', 'e'}) : (Bytes{'t', 'w', 'o'}));
    }
}
#endif
