// Byte layouts of the binary value encoders, both byte orders, and their
// behaviour on null, short and damaged streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif
#include <unistd.h>

#include <qel_api/IOUtil.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "side_files/FileExtent.h"
#include "tests/support/TempDir.h"

using QEL::BinaryReadWriteUtil;
using QEL::UTF8String;
using qeltest::Hex;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Flags that give little-endian and big-endian files on this host.
const bool kLittle = QEL::IOUtil::IsBigEndian();
// The flag asks for swapped bytes and does not name an order. On a little-endian host IsBigEndian
// is false, so kLittle is false and bytes go out as they lie in memory, while kBig is true and
// reverses them. On a big-endian host both turn round, so the expected bytes in the tests hold on
// either.
const bool kBig = !QEL::IOUtil::IsBigEndian();

// Gives each test a temporary file of its own, which the C library removes when it is closed. Load
// may exchange it in the middle of a test.
class BinaryReadWriteUtilTest : public ::testing::Test {
protected:
    BinaryReadWriteUtilTest() : file(std::tmpfile()) {}
    ~BinaryReadWriteUtilTest() override
    {
        if (file)
            std::fclose(file);
    }

    // Every byte of the stream; the position is kept.
    Bytes Contents()
    {
        // The stream is open for update, and C requires a flush or a repositioning between a write
        // and a following read. It also makes the size measured below include bytes that were
        // still buffered.
        std::fflush(file);
        long at = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        Bytes bytes(static_cast<std::size_t>(size));
        std::rewind(file);
        // An empty file is left out because the vector may have no storage to read into.
        if (size > 0) {
            EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        // Puts the position back, so tests can look at the bytes in the middle of a sequence of
        // writes. The seek also allows the next operation to be a write after the read above.
        std::fseek(file, at, SEEK_SET);
        return bytes;
    }

    // Replaces the stream's content by `bytes` and rewinds it for reading.
    void Load(const Bytes& bytes)
    {
        // Takes a new file instead of overwriting the old one, as a shorter content would
        // otherwise leave the end of a longer one behind.
        std::fclose(file);
        file = std::tmpfile();
        // An ASSERT returns from the function it stands in, which therefore has to return void. It
        // ends Load alone; the calling test goes on.
        ASSERT_NE(file, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::rewind(file);
    }

    // Owned by the fixture and closed in its destructor, so tests must not close it themselves.
    std::FILE* file;
};

TEST_F(BinaryReadWriteUtilTest, NumbersInBothByteOrders)
{
    ASSERT_NE(file, nullptr);
    // All bytes differ, so a swapped, shifted or repeated byte shows in the comparison.
    const std::uint64_t u64 = 0x0102030405060708ULL;
    const std::uint32_t u32 = 0x0A0B0C0DU;
    // The result is the number of values written, not of bytes: 1 for eight bytes as well as for
    // four. The type of the argument picks the width, so 1.0 takes eight bytes and 1.0f four.
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, u64, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, u64, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, u32, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, u32, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, 1.0, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, 1.0, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, 1.0f, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(file, -2.5f, kBig), 1u);
    // 48 bytes in all, with nothing between the values. -2.5 is -1.25 times 2, so as a float it
    // has the sign bit, exponent 128 and fraction 0.25, which is C0 20 00 00 in big-endian order.
    EXPECT_EQ(Contents(), Hex("08 07 06 05 04 03 02 01 | 01 02 03 04 05 06 07 08 |"
                              "0D 0C 0B 0A | 0A 0B 0C 0D |"
                              "00 00 00 00 00 00 F0 3F | 3F F0 00 00 00 00 00 00 |"
                              "00 00 80 3F | C0 20 00 00"));

    // Goes back to the start and allows reading after writing. The file holds no types or byte
    // orders, so the reads below must repeat the writes in the same sequence with the same flags.
    std::rewind(file);
    std::uint64_t a = 0, b = 0;
    std::uint32_t c = 0, d = 0;
    double e = 0, f = 0;
    float g = 0, h = 0;
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, a, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, b, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, c, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, d, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, e, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, f, kBig), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, g, kLittle), 1u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, h, kBig), 1u);
    EXPECT_EQ(a, u64);
    EXPECT_EQ(b, u64);
    EXPECT_EQ(c, u32);
    EXPECT_EQ(d, u32);
    EXPECT_EQ(e, 1.0);
    EXPECT_EQ(f, 1.0);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(h, -2.5f);
}

TEST_F(BinaryReadWriteUtilTest, ShortReadGivesZeroCountAndKeepsTarget)
{
    // Three bytes are fewer than the eight, four and eight that are asked for below, so none of
    // the reads can be completed.
    Load(Hex("01 02 03"));
    std::uint64_t wide = 0;
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, wide, kLittle), 0u);
    EXPECT_EQ(wide, 0u);
    // A start value other than zero shows that the target is left alone and not cleared; the same
    // goes for 4.5 below.
    std::uint32_t narrow = 77;
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, narrow, kLittle), 0u);
    EXPECT_EQ(narrow, 77u);
    double d = 4.5;
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, d, kBig), 0u);
    EXPECT_EQ(d, 4.5);
}

TEST_F(BinaryReadWriteUtilTest, PairsAndTriplesOfDoubles)
{
    BinaryReadWriteUtil::WriteFileData(file, 1.0, -2.0, 0.5, kLittle);
    BinaryReadWriteUtil::WriteFileData(file, 3.0, 4.0, kBig);
    Bytes bytes = Contents();
    // Three doubles and then two, at eight bytes each, without a count in front.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), Hex("00 00 00 00 00 00 F0 3F"));
    // -2.0 is C0 followed by seven zero bytes, so C0 comes last in little-endian order. The last
    // range checked starts at byte 24, after the triple, and has 3.0 in big-endian order.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), Hex("00 00 00 00 00 00 00 C0"));
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 32), Hex("40 08 00 00 00 00 00 00"));

    std::rewind(file);
    double x = 0, y = 0, z = 0;
    BinaryReadWriteUtil::ReadData(file, x, y, z, kLittle);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, -2.0);
    EXPECT_EQ(z, 0.5);
    double p = 0, q = 0, r = 9.0;
    // Asks for three values where two are left. The first two are filled and the third keeps its
    // start value; the call gives no result that would tell, so 9.0 is the only sign of it.
    BinaryReadWriteUtil::ReadData(file, p, q, r, kBig);
    EXPECT_EQ(p, 3.0);
    EXPECT_EQ(q, 4.0);
    EXPECT_EQ(r, 9.0);  // nothing left for the third
}

TEST_F(BinaryReadWriteUtilTest, StringLayoutBothOrders)
{
    // A string is an 8-byte length followed by its bytes, without a closing zero. The flag affects
    // the length word alone; the text keeps its order, as the big-endian C3 A9 shows.
    BinaryReadWriteUtil::WriteFileData(file, UTF8String("abc"), kLittle);
    BinaryReadWriteUtil::WriteFileData(file, UTF8String(""), kLittle);
    // One character but two bytes: the length word counts bytes, so it holds 2.
    BinaryReadWriteUtil::WriteFileData(file, UTF8String("\xC3\xA9"), kBig);
    EXPECT_EQ(Contents(), Hex("03 00 00 00 00 00 00 00 61 62 63 | 00 00 00 00 00 00 00 00 |"
                              "00 00 00 00 00 00 00 02 C3 A9"));

    std::rewind(file);
    UTF8String text("old");
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
    EXPECT_EQ(text, UTF8String("abc"));
    // The stored empty string must replace "abc" from the read before.
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kBig));
    EXPECT_EQ(text, UTF8String("\xC3\xA9"));
    // At the end of the file: the empty string, still true.
    text = "old";
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(BinaryReadWriteUtilTest, StringWithZeroByteIsCutButFullyConsumed)
{
    // Two records: length 3 with 61 00 62, then length 1 with 7A. The zero byte in the first ends
    // the text early, at "a".
    Load(Hex("03 00 00 00 00 00 00 00 61 00 62 | 01 00 00 00 00 00 00 00 7A"));
    UTF8String text;
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
    EXPECT_EQ(text, UTF8String("a"));
    // 8 bytes of length and 3 of text. The position has to follow the announced length and not the
    // shortened text, or the next read would take 62 as the start of a length word.
    EXPECT_EQ(std::ftell(file), 11);
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
    EXPECT_EQ(text, UTF8String("z"));
}

TEST_F(BinaryReadWriteUtilTest, OverlongLengthWordsReadNothingAndStopAtTheEnd)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The lengths run from one byte too many up to all 64 bits set. The large ones would fail or
    // wrap if they were used for an allocation or added to a position before being compared with
    // the bytes left.
    const Case cases[] = {
        {"one byte short", Hex("04 00 00 00 00 00 00 00 61 62 63")},
        {"huge", Hex("FF FF FF FF FF FF FF 7F 61 62 63")},
        {"all ones", Hex("FF FF FF FF FF FF FF FF 61")},
        {"nothing after the word", Hex("05 00 00 00 00 00 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.bytes);
        UTF8String text("old");
        EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, text, kLittle));
        EXPECT_TRUE(text.IsEmpty());
        // The position goes to the end of the file, so the leftover bytes 61 62 63 cannot be taken
        // for another record.
        EXPECT_EQ(std::ftell(file), static_cast<long>(c.bytes.size()));

        std::rewind(file);
        // Starts with a real block and a wrong size, since the read has to release the one and
        // reset the other even when it takes no data.
        unsigned char* data = new unsigned char[4];
        std::uint64_t size = 99;
        EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kLittle));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(std::ftell(file), static_cast<long>(c.bytes.size()));
        std::uint64_t next = 0;
        // Confirms the stop at the end from the reader's side: a further read finds no value.
        EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, next, kLittle), 0u);
    }
}

TEST_F(BinaryReadWriteUtilTest, ByteBlocks)
{
    const unsigned char block[] = {0xDE, 0xAD, 0x00, 0xBE};
    // The result counts the bytes of the block without the 8 bytes of its length word, so an empty
    // block gives 0 although its length is still written.
    EXPECT_EQ(BinaryReadWriteUtil::WriteFileData(file, block, 4, kLittle), 4u);
    EXPECT_EQ(BinaryReadWriteUtil::WriteFileData(file, block, 0, kLittle), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::WriteFileData(file, block, 2, kBig), 2u);
    // A null block is written as an empty one, whatever size is passed. The zero length word keeps
    // the records after it readable.
    EXPECT_EQ(BinaryReadWriteUtil::WriteFileData(file, nullptr, 5, kLittle), 0u);
    // Four records of 12, 8, 10 and 8 bytes. The byte order changes the length word but not the
    // block, which stays DE AD.
    EXPECT_EQ(Contents(), Hex("04 00 00 00 00 00 00 00 DE AD 00 BE | 00 00 00 00 00 00 00 00 |"
                              "00 00 00 00 00 00 00 02 DE AD | 00 00 00 00 00 00 00 00"));

    std::rewind(file);
    // A block the caller still holds is released before the read.
    unsigned char* data = new unsigned char[16];
    // The same two variables go through all the reads below. The block passed in must be null or
    // come from new[], because the read releases it before it stores the next one.
    std::uint64_t size = 0;
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kLittle));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(Bytes(data, data + 4), Bytes(block, block + 4));
    // An empty record releases the block of four bytes and leaves null, not an allocated block of
    // length zero.
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kLittle));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kBig));
    // Stops the test when the size is wrong, since the next check reads the second byte of the
    // block.
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(data[1], 0xAD);
    // Reads back the record written from the null block: it cannot be told from an empty one. Data
    // ends up null, so there is nothing left to delete at the end of the test.
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kLittle));
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(file, data, size, kLittle));  // end of file
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(BinaryReadWriteUtilTest, PairOfFlagsTablesAreKeptAsStored)
{
    EXPECT_EQ(BinaryReadWriteUtil::FormVaule(false, false), 1);
    EXPECT_EQ(BinaryReadWriteUtil::FormVaule(false, true), 2);
    EXPECT_EQ(BinaryReadWriteUtil::FormVaule(true, false), 3);
    EXPECT_EQ(BinaryReadWriteUtil::FormVaule(true, true), 3);

    struct Case {
        std::uint64_t code;
        bool first;
        bool second;
    };
    // Codes other than 1, 2 and 3 give two false flags. The last one is the word for 3 with its
    // bytes reversed, so it shows that the whole 64-bit value counts and not a single byte of it.
    const Case cases[] = {{1, false, false},
                          {2, true, false},
                          {3, true, true},
                          {0, false, false},
                          {4, false, false},
                          {7, false, false},
                          {0x0300000000000000ULL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts each case with an empty file, which holds exactly the one word written next.
        Load({});
        BinaryReadWriteUtil::BinaryWrite(file, c.code, kBig);
        std::rewind(file);
        // Both flags start as the opposite of what is expected, so a flag the read did not touch
        // makes the case fail.
        bool first = !c.first, second = !c.second;
        BinaryReadWriteUtil::ReadData(file, first, second, kBig);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    Load({});
    bool first = true, second = true;
    // An empty file sets the flags to false; the numeric reads differ, as they keep their target
    // at the end of the file.
    BinaryReadWriteUtil::ReadData(file, first, second, kLittle);  // nothing to read
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(BinaryReadWriteUtilTest, BlockAddressesInBothOrders)
{
    for (bool swap : {kLittle, kBig}) {
        SCOPED_TRACE(swap == kLittle ? "little-endian" : "big-endian");
        Load(Bytes(100, 0xAA));
        // Load leaves the position at the start; the address word is to go behind the 100 bytes.
        std::fseek(file, 0, SEEK_END);
        // Writes an 8-byte word at the current position and returns where it stands, here 100. The
        // caller keeps this number and passes it to UpdateNextBlockAddr once the block is
        // complete.
        long placeholder = BinaryReadWriteUtil::InitiNextBlockAddr(file, swap);
        EXPECT_EQ(placeholder, 100);
        EXPECT_EQ(std::ftell(file), 108);
        std::fwrite(Bytes(20, 0x55).data(), 1, 20, file);
        // Called with the position at the end of the block, as it is the current position that
        // gets stored: 100 + 8 + 20 = 128, or 0x80. The position is back at 128 afterwards, so
        // writing can go on.
        BinaryReadWriteUtil::UpdateNextBlockAddr(file, swap, placeholder);
        EXPECT_EQ(std::ftell(file), 128);
        Bytes bytes = Contents();
        ASSERT_EQ(bytes.size(), 128u);
        Bytes word(bytes.begin() + 100, bytes.begin() + 108);
        EXPECT_EQ(word, swap == kLittle ? Hex("80 00 00 00 00 00 00 00") : Hex("00 00 00 00 00 00 00 80"));
        // The last byte before the word and the first one after it must be unchanged, which shows
        // that the update wrote eight bytes at the right place.
        EXPECT_EQ(bytes[99], 0xAA);
        EXPECT_EQ(bytes[108], 0x55);
    }
}

// -1 is what InitiNextBlockAddr answers when it has no position: updating
// it writes nothing, the file keeps its size, its bytes and its position.
TEST_F(BinaryReadWriteUtilTest, UpdatingTheFailedBlockAddressWritesNothing)
{
    for (bool swap : {kLittle, kBig}) {
        SCOPED_TRACE(swap == kLittle ? "little-endian" : "big-endian");
        Load(Bytes(20, 0xAA));
        std::fseek(file, 0, SEEK_END);
        // If the word were written although no seek to -1 is possible, it would land at the
        // current position and the file would grow from 20 to 28 bytes.
        BinaryReadWriteUtil::UpdateNextBlockAddr(file, swap, -1);
        EXPECT_EQ(std::ftell(file), 20);
        EXPECT_EQ(Contents(), Bytes(20, 0xAA));
    }
}

// Positions past 2 GiB, in a sparse file: an address `long` can hold is
// written and updated; one it cannot (where it is 32-bit) is refused with
// nothing written, never wrapped. Updating an address below 2 GiB from past
// it writes the whole 64-bit position.
TEST(BinaryReadWriteUtilFarPositions, AddressesPastTwoGiBAreWrittenOrRefusedNeverWrapped)
{
    qeltest::TempDir dir;
    // Opened for update in binary mode, since the test reads the first address word back at the
    // end.
    std::FILE* file = std::fopen(dir.File("far.bin").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    // 3 GiB, or 3221225472, lies above 2147483647, the largest value of a 32-bit long. The LL is
    // needed because the shift would not fit an int.
    constexpr long long kFar = 3LL << 30;
    const long first = BinaryReadWriteUtil::InitiNextBlockAddr(file, kLittle);
    ASSERT_EQ(first, 0);
    // FileExtent takes the position as long long; fseek takes a long and could not be given this
    // value where long has 32 bits.
    ASSERT_TRUE(QEL::FileExtent::SeekTo(file, kFar));
    const long far = BinaryReadWriteUtil::InitiNextBlockAddr(file, kLittle);
    // The width of long decides the expected outcome: it is 8 bytes on 64-bit Linux and 4 on
    // Windows.
    if (sizeof(long) >= 8) {
        EXPECT_EQ(far, kFar);
        EXPECT_EQ(QEL::FileExtent::Position(file), kFar + 8);
    } else {
        EXPECT_EQ(far, -1);
        EXPECT_EQ(QEL::FileExtent::Position(file), kFar);
    }
    // Goes from beyond 3 GiB back to the word at 0, stores the position there and returns. This
    // has to work for both widths, as the address passed in is small.
    BinaryReadWriteUtil::UpdateNextBlockAddr(file, kLittle, first);
    const long long end = QEL::FileExtent::Position(file);
    EXPECT_EQ(end, sizeof(long) >= 8 ? kFar + 8 : kFar);
    ASSERT_TRUE(QEL::FileExtent::SeekTo(file, 0));
    std::uint64_t word = 0;
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(file, word, kLittle), 1u);
    // The stored value must be the full position. With a 32-bit long it is 0xC0000000, which would
    // turn into 0xFFFFFFFFC0000000 if it had passed through a signed 32-bit number on the way.
    EXPECT_EQ(word, static_cast<std::uint64_t>(end));
    std::fclose(file);
}

TEST(BinaryReadWriteUtilNullFile, TouchesNothing)
{
    std::uint64_t u64 = 5;
    std::uint32_t u32 = 6;
    double d = 7;
    float f = 8;
    // The counts are 0 and the targets keep their values, the same as for a stream that is too
    // short.
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(nullptr, u64, false), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(nullptr, u32, false), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(nullptr, d, true), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryRead(nullptr, f, true), 0u);
    EXPECT_EQ(u64, 5u);
    EXPECT_EQ(u32, 6u);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(f, 8.0f);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(nullptr, u64, false), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(nullptr, u32, false), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(nullptr, d, false), 0u);
    EXPECT_EQ(BinaryReadWriteUtil::BinaryWrite(nullptr, f, false), 0u);

    double x = 1, y = 2, z = 3;
    BinaryReadWriteUtil::ReadData(nullptr, x, y, z, false);
    EXPECT_EQ(x + y + z, 6.0);
    bool first = true, second = true;
    BinaryReadWriteUtil::ReadData(nullptr, first, second, false);
    // Unlike the numbers, the flags are set even without a stream.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    UTF8String text("kept");
    // The one read here that reports a failure, and it keeps the old text. At the end of a real
    // file the same call returns true and empties the text.
    EXPECT_FALSE(BinaryReadWriteUtil::ReadData(nullptr, text, false));
    EXPECT_EQ(text, UTF8String("kept"));
    unsigned char* data = new unsigned char[3];
    std::uint64_t size = 3;
    // The block is released and the result is true even without a stream, so the result does not
    // tell a null stream from an empty block.
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(nullptr, data, size, false));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    const unsigned char block[] = {1};
    EXPECT_EQ(BinaryReadWriteUtil::WriteFileData(nullptr, block, 1, false), 0u);
    // These calls return nothing; the test shows that they come back without using the null
    // stream.
    BinaryReadWriteUtil::WriteFileData(nullptr, UTF8String("a"), false);
    BinaryReadWriteUtil::WriteFileData(nullptr, 1.0, 2.0, false);
    BinaryReadWriteUtil::WriteFileData(nullptr, 1.0, 2.0, 3.0, false);
    EXPECT_EQ(BinaryReadWriteUtil::InitiNextBlockAddr(nullptr, false), -1);
    BinaryReadWriteUtil::UpdateNextBlockAddr(nullptr, false, 0);
}

// A pipe has no size to bound a length word by: the bytes that arrive are
// taken, and an announced length the stream cannot fill gives nothing.
TEST(BinaryReadWriteUtilPipe, ReadsWhatArrivesWithoutTrustingTheLength)
{
    int fds[2];
    // Three records: the text "hi", a block of three bytes, and a length of 0x100000000000, which
    // is 16 TiB, with two bytes behind it.
    Bytes bytes = Hex("02 00 00 00 00 00 00 00 68 69 | 03 00 00 00 00 00 00 00 01 02 03 |"
                      "00 00 00 00 00 10 00 00 61 62");
#if defined(_WIN32)
    // Binary mode keeps the C runtime on Windows from changing line ends and from treating a
    // certain byte as the end of the input.
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    ASSERT_EQ(_write(fds[1], bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    _close(fds[1]);
    std::FILE* in = _fdopen(fds[0], "rb");
#else
    ASSERT_EQ(pipe(fds), 0);
    // All 31 bytes are written before anything is read. This works in a single thread because they
    // fit into the pipe's buffer.
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader sees the end of the stream only when the writing side is closed. Left open, the
    // last record would make the read wait for bytes that do not come.
    close(fds[1]);
    std::FILE* in = fdopen(fds[0], "rb");
#endif
    ASSERT_NE(in, nullptr);

    UTF8String text;
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(in, text, kLittle));
    EXPECT_EQ(text, UTF8String("hi"));
    unsigned char* data = nullptr;
    std::uint64_t size = 0;
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(in, data, size, kLittle));
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(data[2], 3);
    // The announced length cannot be checked against a file size here, so the stream simply ends
    // after two bytes. The result is an empty block, not the two bytes, and the block of the
    // previous record is released.
    EXPECT_TRUE(BinaryReadWriteUtil::ReadData(in, data, size, kLittle));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // Closes the reading side of the pipe too, as the stream took over its descriptor.
    std::fclose(in);
}

TEST(BinaryReadWriteUtilShape, AssignmentsReturnTheObject)
{
    BinaryReadWriteUtil a;
    BinaryReadWriteUtil b;
    // Assigns once from a named object and once from a temporary, so both kinds of source must
    // compile and give back the left-hand object.
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = BinaryReadWriteUtil()), &a);
}

}  // namespace
