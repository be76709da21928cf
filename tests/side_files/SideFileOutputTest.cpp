// The one output of the side-file writers: what is put reaches the file in
// order whatever the sizes of the pieces, patches land wherever the bytes
// they cover are (still buffered, already written, or split between the
// two), numbers take the byte order asked for, and the target appears only
// on a successful close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "side_files/ByteOrder.h"
#include "side_files/ReplacingFile.h"
#include "side_files/SideFileOutput.h"
#include "tests/support/TempDir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#endif

using QEL::SideFileOutput;
using QEL::UTF16String;
using QEL::UTF8String;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t kBuffer = SideFileOutput::kBufferSize;

UTF16String U16(const std::string& utf8)
{
    return UTF16String(UTF8String(utf8.c_str()));
}

Bytes Pattern(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + seed * 7) >> 3);
    return bytes;
}

void StoreLittle(Bytes& bytes, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct PieceCase {
    const char* name;
    std::vector<std::size_t> pieces;
    /// Patched after every piece has been put: offsets into the whole.
    std::vector<std::size_t> patches;
};

}  // namespace

TEST(SideFileOutputTest, PiecesAndPatchesReachTheFileInOrder)
{
    const bool little = QEL::ByteOrder::SideFileSwap();
    const PieceCase cases[] = {
        {"small pieces, patches in the buffer", {8, 3, 0, 17, 8}, {0, 8, 28}},
        {"pieces that fill the buffer exactly", {kBuffer - 8, 8, 8}, {0, kBuffer - 8, kBuffer}},
        // After the large block the file holds 3 * kBuffer + 29 bytes.
        {"a block larger than the buffer between small ones",
         {24, 3 * kBuffer + 5, 16},
         {0, 16, 3 * kBuffer + 30, 3 * kBuffer + 25}},
        // The file holds kBuffer - 4 bytes, the buffer the rest: the patch
        // at kBuffer - 8 covers 4 of each.
        {"a patch split between file and buffer", {kBuffer - 4, 100}, {kBuffer + 50, kBuffer - 8, 0}},
        {"many pieces over several flushes", std::vector<std::size_t>(1000, 1000), {0, 123456, 999992, 262140}},
        // The first full buffer is held, the second goes to the file when
        // the 100 bytes do not fit: the patch at 2 * kBuffer - 8 covers 4
        // bytes of the file and 4 of the buffer, the one at 0 the head.
        {"a patch split between file and buffer behind the held head",
         {8, kBuffer - 8, kBuffer - 4, 100},
         {2 * kBuffer - 8, 0, kBuffer - 4}},
    };
    // Each piece put whole, or filled into room the output hands out (a
    // piece larger than the buffer gets none and is put whole).
    for (const PieceCase& c : cases) {
        for (const bool intoRoom : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (intoRoom ? ", into room" : ", put whole"));
            qeltest::TempDir dir;
            const std::string path = dir.File("out.bin");
            Bytes expected;
            SideFileOutput out(U16(path));
            ASSERT_TRUE(out.IsOpen());
            unsigned seed = 0;
            for (std::size_t size : c.pieces) {
                const Bytes piece = Pattern(size, ++seed);
                unsigned char* room = intoRoom && size != 0 ? out.Room(size) : nullptr;
                if (room) {
                    std::copy(piece.begin(), piece.end(), room);
                } else {
                    EXPECT_FALSE(intoRoom && size != 0 && size <= kBuffer) << "no room for " << size << " bytes";
                    ASSERT_TRUE(out.Put(piece.data(), piece.size()));
                }
                expected.insert(expected.end(), piece.begin(), piece.end());
                ASSERT_EQ(out.Position(), expected.size());
            }
            std::uint64_t value = 0x0102030405060708ull;
            for (std::size_t at : c.patches) {
                ASSERT_TRUE(out.PatchU64(at, value, little));
                StoreLittle(expected, at, value);
                value += 0x1111111111111111ull;
            }
            EXPECT_FALSE(qeltest::FileExists(path)) << "the target appears only on close";
            ASSERT_TRUE(out.Close());
            EXPECT_EQ(qeltest::ReadBytes(path), expected);
            EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"out.bin"});
        }
    }
}

TEST(SideFileOutputTest, NumbersAndStringsTakeTheByteOrderAskedFor)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("out.bin");
    const bool little = QEL::ByteOrder::SideFileSwap();
    SideFileOutput out(U16(path));
    ASSERT_TRUE(out.PutU64(0x0102030405060708ull, little));
    ASSERT_TRUE(out.PutU64(0x0102030405060708ull, !little));
    ASSERT_TRUE(out.PutString(UTF8String("ab"), little));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(qeltest::ReadBytes(path), qeltest::Hex("08 07 06 05 04 03 02 01 | 01 02 03 04 05 06 07 08 |"
                                                     "02 00 00 00 00 00 00 00 61 62"));
}

// Room is handed out for what the buffer can hold, never more: a larger
// piece gets none and nothing is put for it; room that does not fit what
// the buffer has left sends the buffer to the file first.
TEST(SideFileOutputTest, RoomIsAtMostTheBuffer)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("out.bin");
    SideFileOutput out(U16(path));
    EXPECT_EQ(out.Room(kBuffer + 1), nullptr);
    EXPECT_EQ(out.Position(), 0u);
    EXPECT_FALSE(out.Failed());
    ASSERT_TRUE(out.Put("ab", 2));
    unsigned char* whole = out.Room(kBuffer);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(out.Position(), kBuffer + 2);
    std::fill(whole, whole + kBuffer, 0x5A);
    unsigned char* next = out.Room(8);
    ASSERT_NE(next, nullptr);
    std::fill(next, next + 8, 0x33);
    ASSERT_TRUE(out.Close());
    Bytes expected{'a', 'b'};
    expected.resize(kBuffer + 2, 0x5A);
    expected.resize(kBuffer + 10, 0x33);
    EXPECT_EQ(qeltest::ReadBytes(path), expected);
}

TEST(SideFileOutputTest, PatchOutsideWhatWasPutIsRefusedAndSticks)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("out.bin");
    qeltest::WriteBytes(path, qeltest::Hex("AA"));
    SideFileOutput out(U16(path));
    ASSERT_TRUE(out.Put("0123456789", 10));
    EXPECT_FALSE(out.PatchU64(3, 1, false)) << "8 bytes from offset 3 reach past what was put";
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(out.Put("x", 1));
    EXPECT_FALSE(out.Put("", 0));
    EXPECT_FALSE(out.PutU64(1, false));
    EXPECT_EQ(out.Room(8), nullptr);
    EXPECT_EQ(out.Room(0), nullptr);
    EXPECT_EQ(out.Position(), 10u);
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(qeltest::ReadBytes(path), qeltest::Hex("AA"));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"out.bin"});
}

TEST(ReplacingFileTest, TemporaryBesideTheTargetGoesAwayUnlessCommitted)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("side.qelid");
    std::string temporary;
    {
        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        temporary = QEL::StandIn::Str(UTF8String(file.TemporaryPath()));
        EXPECT_EQ(temporary.rfind(dir.Path() + "/.side.qelid.", 0), 0u) << temporary;
        EXPECT_EQ(temporary.substr(temporary.size() - 7), ".qeltmp");
        EXPECT_TRUE(qeltest::FileExists(temporary));
        ASSERT_TRUE(file.Append("abc", 3));
    }
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{});

    QEL::ReplacingFile first(U16(target));
    QEL::ReplacingFile second(U16(target));
    ASSERT_TRUE(first.IsOpen() && second.IsOpen());
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath()) << "each writer has a temporary of its own";
    ASSERT_TRUE(first.Append("first", 5) && second.Append("second", 6));
    ASSERT_TRUE(first.WriteAt(0, "F", 1));
    EXPECT_TRUE(second.Commit());
    EXPECT_TRUE(first.Commit());
    EXPECT_FALSE(first.Commit()) << "a committed file is done";
    EXPECT_FALSE(first.Append("x", 1));
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'F', 'i', 'r', 's', 't'})) << "the last commit wins, whole";
    EXPECT_EQ(qeltest::FolderNames(dir.Path()), std::vector<std::string>{"side.qelid"});
}

// Names near the file system's limit of 255 bytes, in characters of one to
// four bytes: the temporary's name stays within it too.
TEST(ReplacingFileTest, LongAndNonAsciiNamesKeepTheTemporaryWithinNameLimits)
{
    qeltest::TempDir dir;
    auto repeat = [](const char* character, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += character;
        return text;
    };
    for (const std::string& name : {repeat("\xE6\xA8\xA1", 60) + ".qelkorvaneblob3",  // 196 bytes
                                    repeat("n", 224) + ".qelkorvaneblob3",            // 240 bytes
                                    repeat("\xE6\xA8\xA1", 75) + ".qelkorvaneblob",   // 240 bytes
                                    repeat("\xC3\xA9", 120) + ".qelid",               // 246 bytes
                                    repeat("\xF0\x9F\x98\x80", 60) + ".qelid",        // 246 bytes
                                    repeat("n", 255)}) {
        const std::string target = dir.File(name);
        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen()) << name.size();
        ASSERT_TRUE(file.Append("z", 1));
        ASSERT_TRUE(file.Commit()) << name.size();
        EXPECT_EQ(qeltest::ReadBytes(target), Bytes{'z'});
        qeltest::RemoveFile(target);
    }
    EXPECT_TRUE(qeltest::FolderNames(dir.Path()).empty());

    // A path that names a folder, not a file, makes no temporary.
    QEL::ReplacingFile folder(U16(dir.Path() + "/"));
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_FALSE(folder.Commit());
}

#if defined(_WIN32)
// What Windows refuses to replace: a read-only target, and a target another
// handle holds open without sharing its deletion (another process's open
// file). The replacement answers false, the previous file keeps its bytes
// and no temporary is left beside it; once the target is free again, the
// same replacement succeeds.
TEST(ReplacingFileTest, ReplacementsWindowsRefusesKeepThePreviousFileAndNoTemporary)
{
    qeltest::TempDir dir;
    const std::string target = dir.File("side \xC3\xA9.qelid");
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});

    ASSERT_TRUE(qeltest::SetReadOnly(target, true));
    {
        QEL::ReplacingFile file(U16(target));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Append("new", 3));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()).size(), 1u);
    ASSERT_TRUE(qeltest::SetReadOnly(target, false));

    qeltest::HeldOpen held(target);
    ASSERT_TRUE(held.IsOpen());
    {
        QEL::ReplacingFile file(U16(target));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Append("new", 3));
        EXPECT_FALSE(file.Commit());
        EXPECT_TRUE(file.Failed());
    }
    held.Close();
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()).size(), 1u);

    QEL::ReplacingFile file(U16(target));
    ASSERT_TRUE(file.Append("new", 3));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(qeltest::FolderNames(dir.Path()).size(), 1u);
}
#endif

#if !defined(_WIN32)
// The target's folder is held from the start: a folder moved away while the
// temporary is written takes the replacement with it, and the temporary
// never stays behind in it (it could not be found again under the old path).
TEST(ReplacingFileTest, AFolderMovedWhileWritingKeepsItsReplacementAndNoTemporary)
{
    qeltest::TempDir dir;
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        const std::string before = dir.File("before");
        const std::string after = dir.File("after");
        ASSERT_EQ(mkdir(before.c_str(), 0700), 0);
        qeltest::WriteBytes(before + "/side.qelid", Bytes{'o', 'l', 'd'});
        {
            QEL::ReplacingFile file(U16(before + "/side.qelid"));
            ASSERT_TRUE(file.IsOpen());
            ASSERT_TRUE(file.Append("new", 3));
            ASSERT_EQ(std::rename(before.c_str(), after.c_str()), 0);
            if (commit) {
                EXPECT_TRUE(file.Commit());
            }
        }
        EXPECT_FALSE(qeltest::FileExists(before));
        EXPECT_EQ(qeltest::ReadBytes(after + "/side.qelid"), commit ? (Bytes{'n', 'e', 'w'}) : (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(qeltest::FolderNames(after), std::vector<std::string>{"side.qelid"});
        qeltest::RemoveFile(after + "/side.qelid");
        ASSERT_EQ(rmdir(after.c_str()), 0);
    }
}

// A folder the process may search and write but not read cannot be held
// open: the files in it are named by their full paths, and the replacement
// works as anywhere else. Run as a user who is not root (root's test
// switches to "nobody" in a child process, as root reads every folder).
TEST(ReplacingFileTest, AFolderThatCannotBeReadIsStillReplacedIn)
{
    qeltest::TempDir dir;
    const std::string folder = dir.File("write-only");
    const std::string target = folder + "/side.qelid";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    qeltest::WriteBytes(target, Bytes{'o', 'l', 'd'});
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(target.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0300), 0);
    const int found = qeltest::InChild([&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            return 64;
        QEL::ReplacingFile file(U16(target));
        if (!file.IsOpen())
            return 1;
        return file.Append("new", 3) && file.Commit() ? 0 : 2;
    });
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(found, 0) << "1: no temporary made, 2: not replaced, 64: no such user";
    EXPECT_EQ(qeltest::ReadBytes(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(qeltest::FolderNames(folder), std::vector<std::string>{"side.qelid"});
}
#endif
