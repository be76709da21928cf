// Opening a side file for reading: regular files only, without waiting on
// a FIFO or a device, the kind taken from the descriptor that was opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "side_files/InputFile.h"
#include "support/TempDir.h"

#if !defined(_WIN32)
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
    InputFile file(UTF16String(UTF8String(dir.File("side.qelid"))));
    ASSERT_NE(file.Get(), nullptr);
    EXPECT_EQ(file.Size(), bytes.size());
    std::vector<std::uint8_t> read(bytes.size() + 1, 0);
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), file.Get()), bytes.size());
    read.pop_back();
    EXPECT_EQ(read, bytes);

    qeltest::WriteBytes(dir.File("empty"), {});
    InputFile empty(UTF16String(UTF8String(dir.File("empty"))));
    EXPECT_NE(empty.Get(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(InputFileTest, MissingFilesAndFoldersGiveNoStream)
{
    qeltest::TempDir dir;
    for (const std::string& path : {dir.File("missing"), dir.Path(), std::string()}) {
        InputFile file{UTF16String(UTF8String(path))};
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
    auto opened =
        std::async(std::launch::async, [&] { return InputFile(UTF16String(UTF8String(fifo))).Get() != nullptr; });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "opening a FIFO without a writer waited";
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_FALSE(opened.get());
}
#endif
