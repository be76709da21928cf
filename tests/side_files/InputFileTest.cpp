// Opening a side file for reading: regular files only, without waiting on
// a FIFO or a device, the kind taken from the descriptor that was opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "side_files/InputFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

#if defined(_WIN32)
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
