// Bounded windowed reading of side-file values: both byte orders on any
// host, runs across the window's refills, and lengths that the bytes left
// cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "side_files/WindowedInput.h"
#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"

using QEL::UTF8String;
using QEL::WindowedInput;

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the flag means depends on the host, so the file orders are named here instead of being
// taken as true and false.
const bool kLittleFile = qeltest::LittleEndianFileFlag();
const bool kBigFile = !kLittleFile;

using qeltest::PutText;
using qeltest::PutU64;

// The flag goes to the byte writers and to the input alike, so what was written in one order is
// read back in that order.
class WindowedInputTest : public ::testing::TestWithParam<bool> {
protected:
    bool Swap() const { return GetParam(); }

    // Puts the bytes in a file and builds an input told its true size. The reference lasts until
    // the next call, which replaces both stream and input. EXPECT is used because gtest's ASSERT
    // macros do not compile in a function that returns a value.
    WindowedInput& Open(const Bytes& bytes)
    {
        qeltest::WriteBytes(dir.File("in"), bytes);
        file.reset(std::fopen(dir.File("in").c_str(), "rb"));
        EXPECT_NE(file.get(), nullptr);
        input.reset(new WindowedInput(file.get(), bytes.size(), Swap()));
        return *input;
    }

    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Members are destroyed in reverse order: the input goes before the stream it reads, and the
    // stream is closed before the directory object goes.
    qeltest::TempDir dir;
    std::unique_ptr<std::FILE, Close> file;
    std::unique_ptr<WindowedInput> input;
};

// Names the instances by file order, not by flag value, so a test keeps its name on hosts where
// the flag is the other way round.
std::string OrderName(const ::testing::TestParamInfo<bool>& flag)
{
    return flag.param == kLittleFile ? "LittleEndianFile" : "BigEndianFile";
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, WindowedInputTest, ::testing::Values(kLittleFile, kBigFile), OrderName);

TEST_P(WindowedInputTest, NumbersInTheFlagsByteOrder)
{
    // Two numbers and one byte make 17 bytes, so after two reads one byte is left and a third read
    // must fail. The first number has eight different bytes, which shows up any misplaced one.
    Bytes bytes;
    PutU64(bytes, 0x0102030405060708u, Swap());
    PutU64(bytes, 0xFFFFFFFFFFFFFFFEu, Swap());
    bytes.push_back(0x2A);  // not a whole number
    WindowedInput& in = Open(bytes);
    std::uint64_t value = 0;
    ASSERT_TRUE(in.ReadU64(value));
    EXPECT_EQ(value, 0x0102030405060708u);
    ASSERT_TRUE(in.ReadU64(value));
    EXPECT_EQ(value, 0xFFFFFFFFFFFFFFFEu);
    EXPECT_EQ(in.Left(), 1u);
    EXPECT_FALSE(in.ReadU64(value));
}

TEST_P(WindowedInputTest, LittleEndianBytesAreReadOnlyUnderTheLittleEndianFlag)
{
    // These bytes are spelled out rather than written by PutU64: a mistake shared by writer and
    // reader would cancel out in a round trip.
    const Bytes bytes = qeltest::Hex("08 07 06 05 04 03 02 01");
    std::uint64_t value = 0;
    ASSERT_TRUE(Open(bytes).ReadU64(value));
    EXPECT_EQ(value, Swap() == kLittleFile ? 0x0102030405060708u : 0x0807060504030201u);
}

TEST_P(WindowedInputTest, StringsAreCutAtTheirFirstZeroByteAndConsumedWhole)
{
    Bytes bytes;
    PutText(bytes, std::string("a\0b", 3), Swap());
    PutText(bytes, "", Swap());
    PutText(bytes, "F1", Swap());
    WindowedInput& in = Open(bytes);
    UTF8String text("unchanged");
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), "a");
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), "");
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), "F1");
    EXPECT_EQ(in.Left(), 0u);
}

// Strings, blocks and runs longer than the window, and ones that begin
// near its end, come through whole.
TEST_P(WindowedInputTest, ValuesAcrossTheWindowsEnd)
{
    const std::string longText(WindowedInput::kWindow + 1000, 'x');
    const std::string straddling(100, 'y');
    Bytes block(WindowedInput::kWindow * 2 + 3);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7);
    const std::uint64_t runLength = WindowedInput::kWindow / 8 + 100;

    Bytes bytes;
    PutText(bytes, longText, Swap());
    bytes.resize(bytes.size() + (WindowedInput::kWindow - bytes.size() % WindowedInput::kWindow) - 50, 0);
    PutText(bytes, straddling, Swap());
    PutU64(bytes, block.size(), Swap());
    bytes.insert(bytes.end(), block.begin(), block.end());
    for (std::uint64_t i = 0; i < runLength; ++i)
        PutU64(bytes, i * 0x0101010101u, Swap());

    WindowedInput& in = Open(bytes);
    UTF8String text;
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), longText);
    std::vector<std::uint8_t> padding(WindowedInput::kWindow - (8 + longText.size()) % WindowedInput::kWindow - 50);
    ASSERT_TRUE(in.ReadBytes(padding.data(), padding.size()));
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), straddling);
    std::unique_ptr<unsigned char[]> data;
    std::uint64_t size = 0;
    ASSERT_TRUE(in.ReadBlock(data, size));
    ASSERT_EQ(size, block.size());
    EXPECT_EQ(Bytes(data.get(), data.get() + size), block);
    std::uint64_t expected = 0;
    bool inOrder = true;
    ASSERT_TRUE(in.ReadU64Run(runLength, [&](std::uint64_t value) {
        inOrder = inOrder && value == expected * 0x0101010101u;
        ++expected;
    }));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, runLength);
    EXPECT_EQ(in.Left(), 0u);
}

// A run of bytes at or above the window's size goes past the window, straight
// from the stream: the offset and the bytes left count it all the same, and
// the value after it is read from the right place. Runs below, at and above
// the window, read first (the window empty) and after a number (the window
// holding the run's start).
TEST_P(WindowedInputTest, LongReadsAreCountedInOffsetAndLeft)
{
    enum class Kind { Run, Block, String, Skip };
    const struct {
        const char* what;
        Kind kind;
    } kinds[] = {{"bytes", Kind::Run}, {"block", Kind::Block}, {"string", Kind::String}, {"skip", Kind::Skip}};
    const std::uint64_t lengths[] = {WindowedInput::kWindow - 1, WindowedInput::kWindow, WindowedInput::kWindow + 1,
                                     2 * WindowedInput::kWindow + 3};
    const std::uint64_t kMarker = 0xC0FFEE;
    for (const auto& kind : kinds) {
        for (const std::uint64_t length : lengths) {
            for (const bool prefixed : {false, true}) {
                SCOPED_TRACE(std::string(kind.what) + " of " + std::to_string(length) +
                             (prefixed ? " after a number" : " first"));
                const bool counted = kind.kind == Kind::Block || kind.kind == Kind::String;
                Bytes bytes;
                if (prefixed)
                    PutU64(bytes, 1, Swap());
                const std::uint64_t start = bytes.size();
                if (counted)
                    PutU64(bytes, length, Swap());
                for (std::uint64_t i = 0; i < length; ++i)
                    bytes.push_back(static_cast<std::uint8_t>('a' + i % 26));
                const std::uint64_t end = bytes.size();
                PutU64(bytes, kMarker, Swap());
                bytes.insert(bytes.end(), 5, 0x2A);

                WindowedInput& in = Open(bytes);
                std::uint64_t value = 0;
                if (prefixed) {
                    ASSERT_TRUE(in.ReadU64(value));
                }
                ASSERT_EQ(in.Offset(), start);
                switch (kind.kind) {
                case Kind::Run: {
                    Bytes out(length);
                    ASSERT_TRUE(in.ReadBytes(out.data(), length));
                    EXPECT_EQ(out, Bytes(bytes.begin() + start, bytes.begin() + end));
                    break;
                }
                case Kind::Block: {
                    std::unique_ptr<unsigned char[]> data;
                    std::uint64_t size = 0;
                    ASSERT_TRUE(in.ReadBlock(data, size));
                    ASSERT_EQ(size, length);
                    EXPECT_EQ(Bytes(data.get(), data.get() + size),
                              Bytes(bytes.begin() + start + 8, bytes.begin() + end));
                    break;
                }
                case Kind::String: {
                    UTF8String text;
                    ASSERT_TRUE(in.ReadString(text));
                    EXPECT_EQ(QEL::StandIn::Str(text), std::string(bytes.begin() + start + 8, bytes.begin() + end));
                    break;
                }
                case Kind::Skip: ASSERT_TRUE(in.Skip(length)); break;
                }
                EXPECT_EQ(in.Offset(), end);
                EXPECT_EQ(in.Left(), bytes.size() - end);
                ASSERT_TRUE(in.ReadU64(value));
                EXPECT_EQ(value, kMarker);
                EXPECT_EQ(in.Offset(), end + 8);
                EXPECT_EQ(in.Left(), 5u);
            }
        }
    }
}

// Going back to an offset read before gives the same values again, from
// inside the window and from before it (the stream is sought).
TEST_P(WindowedInputTest, RewindingReadsTheSameValuesAgain)
{
    const std::uint64_t count = 3 * WindowedInput::kWindow / 8;
    Bytes bytes;
    PutText(bytes, "head", Swap());
    for (std::uint64_t i = 0; i < count; ++i)
        PutU64(bytes, i, Swap());
    WindowedInput& in = Open(bytes);
    UTF8String text;
    ASSERT_TRUE(in.ReadString(text));
    const std::uint64_t start = in.Offset();
    EXPECT_EQ(start, 12u);
    std::uint64_t value = 0;
    ASSERT_TRUE(in.ReadU64(value));
    ASSERT_TRUE(in.ReadU64(value));
    ASSERT_TRUE(in.RewindTo(start));  // still in the window
    ASSERT_TRUE(in.ReadU64(value));
    EXPECT_EQ(value, 0u);
    // One number has been read again, so skipping count - 3 more makes count - 2 the next value
    // and leaves just the last one unread.
    ASSERT_TRUE(in.Skip((count - 3) * 8));
    ASSERT_TRUE(in.ReadU64(value));
    EXPECT_EQ(value, count - 2);
    EXPECT_EQ(in.Offset(), start + (count - 1) * 8);
    ASSERT_TRUE(in.RewindTo(start));  // sought
    EXPECT_EQ(in.Left(), count * 8);
    std::uint64_t expected = 0;
    bool same = true;
    ASSERT_TRUE(in.ReadU64Run(count, [&](std::uint64_t v) { same = same && v == expected++; }));
    EXPECT_TRUE(same);
    EXPECT_FALSE(in.RewindTo(in.Offset() + 1));  // only back
    EXPECT_FALSE(in.Skip(1));
}

// What Hold() kept is read again from memory: the file's bytes are changed
// behind the input after the first pass, and the second pass still gives
// the first pass's values, with Offset() and Left() as when reading the
// stream; the values after what the first pass read come from the stream.
TEST_P(WindowedInputTest, HeldBytesAreReadAgainWithoutTheFile)
{
    const std::uint64_t count = 4 * WindowedInput::kWindow / 8;
    Bytes bytes;
    for (std::uint64_t i = 0; i < count; ++i)
        PutU64(bytes, i, Swap());
    WindowedInput& in = Open(bytes);
    in.Hold();
    ASSERT_TRUE(in.Skip(3));
    ASSERT_TRUE(in.Skip(2 * WindowedInput::kWindow + 100 - 3));
    // Three windows read; every number changed on disk.
    const std::uint64_t read = in.Offset() + in.ReadyBytes();
    ASSERT_EQ(read, 3 * WindowedInput::kWindow);
    Bytes changed;
    for (std::uint64_t i = 0; i < count; ++i)
        PutU64(changed, i + 1000000, Swap());
    std::FILE* other = std::fopen(dir.File("in").c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(std::fwrite(changed.data(), 1, changed.size(), other), changed.size());
    std::fclose(other);
    ASSERT_TRUE(in.RewindTo(0));
    EXPECT_EQ(in.Offset(), 0u);
    EXPECT_EQ(in.Left(), count * 8);
    std::vector<std::uint64_t> values;
    ASSERT_TRUE(in.ReadU64Run(count, [&](std::uint64_t v) { values.push_back(v); }));
    ASSERT_EQ(values.size(), count);
    bool same = true;
    for (std::uint64_t i = 0; i < count; ++i)
        same = same && values[i] == (i < read / 8 ? i : i + 1000000);
    EXPECT_TRUE(same);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_FALSE(in.Failed());
    // Nothing is kept after the rewind: a second one seeks.
    ASSERT_TRUE(in.RewindTo(0));
    std::uint64_t value = 0;
    ASSERT_TRUE(in.ReadU64(value));
    EXPECT_EQ(value, 1000000u);
}

// Read again in pieces that do not fall where the first pass's refills
// fell, the kept windows give way to the stream where a piece spans two of
// them, and every value is still the file's; so does a long read straight
// into the caller's memory, which ends the holding.
TEST_P(WindowedInputTest, HeldBytesReadInOtherPiecesAreTheSame)
{
    const std::uint64_t count = 3 * WindowedInput::kWindow / 8;
    Bytes bytes;
    for (std::uint64_t i = 0; i < count; ++i)
        PutU64(bytes, i, Swap());
    {
        WindowedInput& in = Open(bytes);
        in.Hold();
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < count; ++i)
            ASSERT_TRUE(in.ReadU64(value));
        EXPECT_EQ(value, count - 1);
        ASSERT_TRUE(in.RewindTo(4));
        std::vector<unsigned char> piece(12);
        bool same = true;
        for (std::uint64_t at = 4; at + 12 <= count * 8; at += 12) {
            ASSERT_EQ(in.Offset(), at);
            ASSERT_TRUE(in.ReadBytes(piece.data(), piece.size()));
            for (std::size_t k = 0; k < piece.size(); ++k)
                same = same && piece[k] == bytes[at + k];
        }
        EXPECT_TRUE(same);
        EXPECT_FALSE(in.Failed());
    }
    {
        WindowedInput& in = Open(bytes);
        in.Hold();
        ASSERT_TRUE(in.Skip(WindowedInput::kWindow + 16));
        std::vector<unsigned char> whole(WindowedInput::kWindow);
        ASSERT_TRUE(in.ReadBytes(whole.data(), whole.size()));
        ASSERT_TRUE(in.RewindTo(8));
        std::uint64_t value = 0;
        ASSERT_TRUE(in.ReadU64(value));
        EXPECT_EQ(value, 1u);
        ASSERT_TRUE(in.Skip(WindowedInput::kWindow + 8));
        ASSERT_TRUE(in.ReadU64(value));
        EXPECT_EQ(value, WindowedInput::kWindow / 8 + 3);
    }
}

// A length or count that the bytes left cannot hold is refused before
// anything is made for it.
TEST_P(WindowedInputTest, LengthsBeyondTheBytesLeftAreRefused)
{
    struct Case {
        const char* what;
        std::uint64_t length;
    };
    const Case cases[] = {{"one byte more", 9}, {"huge", std::uint64_t{1} << 40}, {"all bits", ~std::uint64_t{0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        PutU64(bytes, c.length, Swap());
        PutU64(bytes, 7, Swap());
        {
            UTF8String text("unchanged");
            EXPECT_FALSE(Open(bytes).ReadString(text));
            EXPECT_EQ(QEL::StandIn::Str(text), "unchanged");
        }
        {
            std::unique_ptr<unsigned char[]> data(new unsigned char[1]);
            std::uint64_t size = 0;
            EXPECT_FALSE(Open(bytes).ReadBlock(data, size));
            EXPECT_EQ(data, nullptr);
        }
        {
            WindowedInput& in = Open(bytes);
            std::uint64_t count = 0;
            ASSERT_TRUE(in.ReadU64(count));
            int taken = 0;
            EXPECT_FALSE(in.ReadU64Run(count, [&](std::uint64_t) { ++taken; }));
            EXPECT_EQ(taken, 0);
            EXPECT_EQ(in.Left(), 8u);
        }
    }
}

// The stream holds fewer bytes than the input was told (the file shrank):
// reads fail at the real end instead of handing out what is not there.
TEST_P(WindowedInputTest, AStreamShorterThanItsSizeEndsTheInput)
{
    Bytes bytes;
    PutText(bytes, "abc", Swap());
    qeltest::WriteBytes(dir.File("in"), bytes);
    file.reset(std::fopen(dir.File("in").c_str(), "rb"));
    ASSERT_NE(file.get(), nullptr);
    WindowedInput in(file.get(), bytes.size() + 100, Swap());
    UTF8String text;
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(QEL::StandIn::Str(text), "abc");
    std::uint64_t value = 0;
    EXPECT_FALSE(in.ReadU64(value));
    EXPECT_EQ(in.Left(), 0u);
}

// The first refill taking a few hundred bytes: a field longer than that
// still comes whole, a long block after it goes straight to its buffer, and
// a file cut inside that block ends the input there.
TEST_P(WindowedInputTest, ASmallFirstRefillReadsLongFieldsAndStopsWhereTheFileIsCut)
{
    const std::string key(1000, 'k');
    // Longer than two windows: what the window does not hold of it is read
    // straight into the block.
    const std::uint64_t length = 2 * WindowedInput::kWindow + 10;
    Bytes whole;
    PutText(whole, key.c_str(), Swap());
    PutU64(whole, length, Swap());
    for (std::uint64_t i = 0; i < length; ++i)
        whole.push_back(static_cast<std::uint8_t>(i * 7));
    PutU64(whole, 42, Swap());
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut inside the block" : "whole");
        // Cut 5 bytes before the block's end: the window's reads see all
        // they ask for, the read straight into the block does not.
        const Bytes bytes = cut ? Bytes(whole.begin(), whole.end() - 8 - 5) : whole;
        qeltest::WriteBytes(dir.File("in"), bytes);
        file.reset(std::fopen(dir.File("in").c_str(), "rb"));
        ASSERT_NE(file.get(), nullptr);
        // The size the file had when it was opened: all of it.
        WindowedInput in(file.get(), whole.size(), Swap());
        in.SmallFirstRefill();
        UTF8String text;
        ASSERT_TRUE(in.ReadString(text));
        EXPECT_EQ(QEL::StandIn::Str(text), key);
        std::uint64_t size = 0;
        ASSERT_TRUE(in.ReadU64(size));
        ASSERT_EQ(size, length);
        std::vector<unsigned char> block(static_cast<std::size_t>(length));
        std::uint64_t value = 0;
        if (cut) {
            EXPECT_FALSE(in.ReadBytes(block.data(), length));
            EXPECT_TRUE(in.Failed());
            EXPECT_EQ(in.Left(), 0u);
            EXPECT_FALSE(in.ReadU64(value));
            continue;
        }
        ASSERT_TRUE(in.ReadBytes(block.data(), length));
        EXPECT_TRUE(std::equal(block.begin(), block.end(), whole.begin() + 8 + 1000 + 8));
        ASSERT_TRUE(in.ReadU64(value));
        EXPECT_EQ(value, 42u);
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_FALSE(in.Failed());
    }
}

}  // namespace
