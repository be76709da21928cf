// How far a stream can be trusted to reach: the size of a regular file and
// the bytes left from the stream's position, nothing for anything else.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "side_files/FileExtent.h"
#include "tests/support/TempDir.h"

using QEL::FileExtent;

namespace {

struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Close>;

#if defined(_WIN32)
const char* const kNullDevice = "NUL";
#else
const char* const kNullDevice = "/dev/null";
#endif

}  // namespace

// The bytes left follow the position: all of them at the start, fewer after
// a read, none at the end, and none (not a wrapped count) past the end.
TEST(FileExtentTest, BytesLeftFollowThePositionAndStopAtTheEnd)
{
    qeltest::TempDir dir;
    qeltest::WriteBytes(dir.File("side"), std::vector<std::uint8_t>(100, 0x2A));
    File file(std::fopen(dir.File("side").c_str(), "rb"));
    ASSERT_NE(file, nullptr);
    std::uint64_t size = 0;
    ASSERT_TRUE(FileExtent::RegularFileSize(file.get(), size));
    EXPECT_EQ(size, 100u);

    const struct {
        long position;
        std::uint64_t left;
    } cases[] = {{0, 100}, {37, 63}, {100, 0}, {101, 0}, {1 << 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        ASSERT_EQ(std::fseek(file.get(), c.position, SEEK_SET), 0);
        std::uint64_t left = 12345;
        ASSERT_TRUE(FileExtent::BytesLeft(file.get(), left));
        EXPECT_EQ(left, c.left);
    }
    std::uint8_t byte = 0;
    ASSERT_EQ(std::fseek(file.get(), 10, SEEK_SET), 0);
    ASSERT_EQ(std::fread(&byte, 1, 1, file.get()), 1u);
    std::uint64_t left = 0;
    ASSERT_TRUE(FileExtent::BytesLeft(file.get(), left));
    EXPECT_EQ(left, 89u);
}

// A device has no size a count could be bounded by: it is "not a regular
// file", not a file of size 0, and the value passed in is left alone.
TEST(FileExtentTest, ADeviceHasNoSize)
{
    File file(std::fopen(kNullDevice, "rb"));
    ASSERT_NE(file, nullptr);
    std::uint64_t size = 77;
    EXPECT_FALSE(FileExtent::RegularFileSize(file.get(), size));
    EXPECT_EQ(size, 77u);
    std::uint64_t left = 77;
    EXPECT_FALSE(FileExtent::BytesLeft(file.get(), left));
    EXPECT_EQ(left, 77u);
    EXPECT_FALSE(FileExtent::RegularFileSize(nullptr, size));
    EXPECT_FALSE(FileExtent::BytesLeft(nullptr, left));
}
