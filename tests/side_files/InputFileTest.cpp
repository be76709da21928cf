// Opening a side file for reading: regular files only, without waiting on
// a FIFO or a device, the kind taken from the descriptor that was opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "side_files/InputFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#endif

using QEL::InputFile;
using QEL::UTF16String;
using QEL::UTF8String;

TEST(InputFileTest, ARegularFileOpensWithItsSizeAndReads)
{
    qeltest::TempDir dir;
    const std::vector<std::uint8_t> bytes = qeltest::Hex("01 02 03 04 05");
    qeltest::WriteBytes(dir.File("side.qelid"), bytes);
    InputFile file(UTF16String(QEL::StandIn::Utf8(dir.File("side.qelid"))));
    ASSERT_NE(file.Get(), nullptr);
    EXPECT_EQ(file.Size(), bytes.size());
    std::vector<std::uint8_t> read(bytes.size() + 1, 0);
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), file.Get()), bytes.size());
    read.pop_back();
    EXPECT_EQ(read, bytes);

    qeltest::WriteBytes(dir.File("empty"), {});
    InputFile empty(UTF16String(QEL::StandIn::Utf8(dir.File("empty"))));
    EXPECT_NE(empty.Get(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(InputFileTest, MissingFilesAndFoldersGiveNoStream)
{
    qeltest::TempDir dir;
    for (const std::string& path : {dir.File("missing"), dir.Path(), std::string()}) {
        InputFile file{UTF16String(QEL::StandIn::Utf8(path))};
        EXPECT_EQ(file.Get(), nullptr) << path;
        EXPECT_EQ(file.Size(), 0u) << path;
    }
}

#if !defined(_WIN32)
TEST(InputFileTest, DevicesGiveNoStream)
{
    for (const char* path : {"/dev/null", "/dev/zero", "/dev/full", "/dev/tty"}) {
        InputFile file{UTF16String(UTF8String(path))};
        EXPECT_EQ(file.Get(), nullptr) << path;
    }
}

// A FIFO without a writer would hold a blocking open for ever; the open
// must answer at once. Should it wait after all, the test opens the other
// end, so that it fails instead of hanging.
TEST(InputFileTest, AFifoWithoutWriterGivesNoStreamAtOnce)
{
    qeltest::TempDir dir;
    const std::string fifo = dir.File("side.qelid");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opened = std::async(std::launch::async,
                             [&] { return InputFile(UTF16String(QEL::StandIn::Utf8(fifo))).Get() != nullptr; });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "opening a FIFO without a writer waited";
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_FALSE(opened.get());
}
#else
// Windows: device names and a named pipe in place of a file give no
// stream, at once, whether the link-refusing open is asked for or not.
TEST(InputFileTest, DevicesAndNamedPipesGiveNoStream)
{
    const std::wstring pipe = L"\\\\.\\pipe\\qel-input-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::wstring names[] = {L"NUL", L"\\\\.\\NUL", L"nul.qelid", L"COM1", pipe};
    for (const std::wstring& name : names) {
        for (InputFile::Links links : {InputFile::Links::Follow, InputFile::Links::Refuse}) {
            InputFile file{UTF16String(name.c_str()), links};
            EXPECT_EQ(file.Get(), nullptr) << QEL::StandIn::Str(UTF8String(UTF16String(name.c_str())));
        }
    }
    CloseHandle(server);
}
#endif

// A path that the file system would read as another one opens nothing:
// cut at a zero, or a lone surrogate that becomes U+FFFD.
TEST(InputFileTest, PathsWithoutAFileSystemNameGiveNoStream)
{
    qeltest::TempDir dir;
    qeltest::WriteBytes(dir.File("side"), {1});
    qeltest::WriteBytes(dir.File("c\xef\xbf\xbd"), {2});
    const qeltest::XmlString folder = QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(dir.Path())));
    for (const qeltest::XmlString& name :
         {qeltest::XmlString(QEL_XML("/side\0.qelid"), 12), qeltest::XmlString(QEL_XML("/c\xD800")),
          qeltest::XmlString(QEL_XML("/c\xDC00")), qeltest::XmlString(QEL_XML("/c\xDBFF\x0041"))}) {
        InputFile file{QEL::StandIn::MakeUtf16(folder + name)};
        EXPECT_EQ(file.Get(), nullptr);
        EXPECT_EQ(file.Error(), "not a valid file name (a zero character or a lone surrogate)");
    }
    EXPECT_EQ(InputFile(dir.File("side") + std::string("\0.qelid", 7)).Get(), nullptr);
    EXPECT_NE(InputFile(QEL::StandIn::MakeUtf16(folder + QEL_XML("/side"))).Get(), nullptr);
}

// POSIX only: Wine makes no symbolic links to try this with.
#if !defined(_WIN32)
// Each way of treating links, on a link as the file itself and on a link
// among the folders.
TEST(InputFileTest, LinksAreFollowedOnlyWhereAsked)
{
    qeltest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    qeltest::WriteBytes(dir.File("real/side"), {1});
    ASSERT_EQ(::symlink("side", dir.File("real/link").c_str()), 0);
    ASSERT_EQ(::symlink("real", dir.File("folder-link").c_str()), 0);
    using Links = InputFile::Links;
    struct Case {
        const char* path;
        Links links;
        const char* error;
    };
    const char* const kNotFollowed = "is a symbolic link, not followed";
    const Case cases[] = {
        {"real/side", Links::Follow, ""},
        {"real/side", Links::RefuseLast, ""},
        {"real/side", Links::Refuse, ""},
        {"real/link", Links::Follow, ""},
        {"real/link", Links::RefuseLast, kNotFollowed},
        {"real/link", Links::Refuse, kNotFollowed},
        {"folder-link/side", Links::Follow, ""},
        {"folder-link/side", Links::RefuseLast, ""},
        {"folder-link/side", Links::Refuse, kNotFollowed},
        {"real", Links::Refuse, "is a directory"},
        {"real/side/x", Links::Refuse, "a folder on its path is not a folder"},
    };
    for (const Case& c : cases) {
        // The temporary folder itself may lie behind a link: resolved first.
        char resolved[4096];
        ASSERT_NE(::realpath(dir.Path().c_str(), resolved), nullptr);
        InputFile file(std::string(resolved) + "/" + c.path, c.links);
        EXPECT_EQ(file.Error(), c.error) << c.path << " " << static_cast<int>(c.links);
        EXPECT_EQ(file.IsOpen(), *c.error == 0) << c.path << " " << static_cast<int>(c.links);
    }
    EXPECT_EQ(InputFile(std::string("relative/side"), Links::Refuse).Error(), "not an absolute path");
}
#endif

#if !defined(_WIN32)
namespace {

// The folder of a test as the no-links open wants it: absolute, its own
// links resolved (the temporary folder itself may lie behind one).
std::string Resolved(const qeltest::TempDir& dir)
{
    char resolved[4096];
    return ::realpath(dir.Path().c_str(), resolved) ? std::string(resolved) : dir.Path();
}

// Descriptors open in this process.
int OpenDescriptors()
{
    int open = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            ++open;
    return open;
}

}  // namespace

// Every way of opening hands back a descriptor that no child program
// inherits across exec.
TEST(InputFileTest, NoDescriptorReachesAChild)
{
    qeltest::TempDir dir;
    const std::string folder = Resolved(dir);
    ASSERT_EQ(::mkdir((folder + "/a").c_str(), 0700), 0);
    qeltest::WriteBytes(folder + "/a/side.qelid", {1, 2, 3});
    using Links = InputFile::Links;
    for (Links links : {Links::Follow, Links::RefuseLast, Links::Refuse}) {
        InputFile file(folder + "/a/side.qelid", links);
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        const int flags = ::fcntl(::fileno(file.Get()), F_GETFD);
        ASSERT_NE(flags, -1);
        EXPECT_NE(flags & FD_CLOEXEC, 0) << static_cast<int>(links);
    }
}

// An open refused for what it found (a folder, a FIFO, a device, a link, a
// folder that is a file) and an open that succeeded leave no descriptor
// behind, the folders of the no-links open included.
TEST(InputFileTest, NoDescriptorIsLeftBehind)
{
    qeltest::TempDir dir;
    const std::string folder = Resolved(dir);
    ASSERT_EQ(::mkdir((folder + "/a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/a/b").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/a/b/c").c_str(), 0700), 0);
    qeltest::WriteBytes(folder + "/a/b/c/side.qelid", {1});
    ASSERT_EQ(::mkfifo((folder + "/a/b/c/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("side.qelid", (folder + "/a/b/c/link").c_str()), 0);
    ASSERT_EQ(::symlink("c", (folder + "/a/b/to-c").c_str()), 0);
    using Links = InputFile::Links;
    struct Case {
        std::string path;
        Links links;
        bool opens;
    };
    const std::string deep = folder + "/a/b/c/";
    std::vector<Case> cases;
    for (Links links : {Links::Follow, Links::RefuseLast, Links::Refuse}) {
        cases.push_back({deep + "side.qelid", links, true});
        cases.push_back({deep.substr(0, deep.size() - 1), links, false});  // a folder
        cases.push_back({deep + "fifo", links, false});
        cases.push_back({"/dev/null", links, false});
        cases.push_back({deep + "missing", links, false});
        cases.push_back({deep + "side.qelid/x", links, false});
    }
    cases.push_back({deep + "link", Links::RefuseLast, false});
    cases.push_back({deep + "link", Links::Refuse, false});
    cases.push_back({folder + "/a/b/to-c/side.qelid", Links::Refuse, false});
    const int before = OpenDescriptors();
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            InputFile file(c.path, c.links);
            ASSERT_EQ(file.IsOpen(), c.opens) << c.path << " " << static_cast<int>(c.links) << ": " << file.Error();
        }
        EXPECT_EQ(OpenDescriptors(), before) << c.path << " " << static_cast<int>(c.links);
    }
}
#endif

#if defined(__linux__)
// A second reader given SameFilePath() reads the file the first one opened
// (as qelxml ids hands the library the file it checked), not the one that
// has taken its name since.
TEST(InputFileTest, ASecondReaderReadsTheFileOpenedFirst)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("scene.qelid");
    const std::vector<std::uint8_t> first =
        qeltest::ReadBytes(std::string(QEL_TEST_DATA_DIR) + "/persistent_ids/one_body.qelid");
    std::vector<std::uint8_t> second = first;
    second[17] = '2';  // the body id B1 becomes B2
    qeltest::WriteBytes(path, first);
    InputFile held(path);
    ASSERT_TRUE(held.IsOpen());
    qeltest::WriteBytes(dir.File("new.qelid"), second);
    ASSERT_EQ(std::rename(dir.File("new.qelid").c_str(), path.c_str()), 0);

    InputFile again(held.SameFilePath());
    ASSERT_TRUE(again.IsOpen()) << again.Error();
    std::vector<std::uint8_t> read(first.size() + 1, 0);
    read.resize(std::fread(read.data(), 1, read.size(), again.Get()));
    EXPECT_EQ(read, first);

    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    EXPECT_TRUE(QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(
        UTF16String(UTF8String(held.SameFilePath().c_str())), maps));
    EXPECT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps.count(UTF8String("B1")), 1u);
    for (auto& entry : maps)
        delete entry.second;
}
#endif

#if defined(_WIN32)
namespace {

std::wstring Wide(const std::string& path)
{
    const UTF16String wide(UTF8String(path.c_str()));
    return std::wstring(wide.Value());
}

}  // namespace

// Every way of opening hands back a handle that no child process inherits.
TEST(InputFileTest, NoHandleReachesAChild)
{
    qeltest::TempDir dir;
    qeltest::WriteBytes(dir.File("side.qelid"), {1, 2, 3});
    using Links = InputFile::Links;
    for (Links links : {Links::Follow, Links::RefuseLast, Links::Refuse}) {
        InputFile file(dir.File("side.qelid"), links);
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        DWORD flags = 0;
        ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.Get()))), &flags));
        EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u) << static_cast<int>(links);
    }
}

// A side file that another program holds open for writing (sharing reading
// and writing, as a C stream opened for writing does) is read all the same,
// whichever way it is opened.
TEST(InputFileTest, AFileHeldOpenForWritingIsRead)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("side.qelid");
    qeltest::WriteBytes(path, {1, 2, 3});
    HANDLE writer = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    using Links = InputFile::Links;
    for (Links links : {Links::Follow, Links::RefuseLast, Links::Refuse}) {
        InputFile file(path, links);
        EXPECT_TRUE(file.IsOpen()) << static_cast<int>(links) << ": " << file.Error();
        EXPECT_EQ(file.Size(), 3u) << static_cast<int>(links);
    }
    CloseHandle(writer);
}

// Opens refused for a folder hold nothing of it: the folder can be removed
// and made again at once.
TEST(InputFileTest, RefusedFolderOpensHoldNothing)
{
    qeltest::TempDir dir;
    const std::wstring folder = Wide(dir.File("folder"));
    using Links = InputFile::Links;
    for (Links links : {Links::Follow, Links::RefuseLast, Links::Refuse}) {
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (int i = 0; i < 100; ++i) {
            InputFile file(dir.File("folder"), links);
            ASSERT_FALSE(file.IsOpen());
            ASSERT_EQ(file.Error(), "is a directory");
        }
        EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << static_cast<int>(links);
        // A folder still held open would only be marked for removal.
        EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << static_cast<int>(links) << ": " << GetLastError();
        RemoveDirectoryW(folder.c_str());
    }
}

// A link at the file itself (a reparse point) is followed only when asked.
// Links need developer mode or the privilege on Windows; Wine makes none.
TEST(InputFileTest, ALinkAtTheFileIsRefusedWhereAsked)
{
    qeltest::TempDir dir;
    qeltest::WriteBytes(dir.File("side.qelid"), {1, 2});
    if (!qeltest::MakeSymbolicLink(dir.File("side.qelid"), dir.File("link.qelid")) ||
        (GetFileAttributesW(Wide(dir.File("link.qelid")).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << qeltest::kNoSymbolicLinks;
    using Links = InputFile::Links;
    const struct {
        Links links;
        const char* error;
    } cases[] = {{Links::Follow, ""},
                 {Links::RefuseLast, "is a symbolic link, not followed"},
                 {Links::Refuse, "is a symbolic link, not followed"}};
    for (const auto& c : cases) {
        InputFile file(dir.File("link.qelid"), c.links);
        EXPECT_EQ(file.Error(), c.error) << static_cast<int>(c.links);
        EXPECT_EQ(file.IsOpen(), *c.error == 0) << static_cast<int>(c.links);
        EXPECT_EQ(file.Size(), *c.error == 0 ? 2u : 0u) << static_cast<int>(c.links);
    }
}
#endif
