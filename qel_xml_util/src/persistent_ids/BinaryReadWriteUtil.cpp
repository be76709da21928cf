/*
 * Reads and writes numbers, strings and byte blocks on a C stream, reversing the byte order when
 * swapBytes asks for it. The typed overloads go through two templates, and the composite ones are
 * built from those calls, with strings and blocks preceded by a 64-bit byte count. Announced
 * lengths are checked against the stream before a block of that size is handed out. A link to a
 * later block is made in two steps: InitiNextBlockAddr reserves the place and UpdateNextBlockAddr
 * fills it in.
 */
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "side_files/ByteOrder.h"
#include "side_files/FileExtent.h"

namespace QEL {

namespace {

// Returns the number of values read, 1 or 0, in the manner of fread.
template <typename T>
std::size_t ReadValue(std::FILE* file, T& value, bool swapBytes)
{
    if (!file)
        return 0;
    // Read into a local first, so that a failed or partial read leaves the caller's value
    // untouched.
    T read;
    if (std::fread(&read, sizeof(T), 1, file) != 1)
        return 0;
    value = ByteOrder::Ordered(read, swapBytes);
    return 1;
}

template <typename T>
std::size_t WriteValue(std::FILE* file, T value, bool swapBytes)
{
    if (!file)
        return 0;
    // The parameter is a copy, so reordering its bytes does not affect the caller.
    value = ByteOrder::Ordered(value, swapBytes);
    return std::fwrite(&value, sizeof(T), 1, file);
}

// Reads `length` bytes into `out` (which must hold them), or reports that
// the stream ends before them; then the stream is at its end.
bool ReadExactly(std::FILE* file, unsigned char* out, std::uint64_t length)
{
    if (length == 0)
        return true;
    if (std::fread(out, 1, static_cast<std::size_t>(length), file) == length)
        return true;
    // Moving to the end makes the reads that follow fail too, rather than take leftover bytes for
    // numbers.
    std::fseek(file, 0, SEEK_END);
    return false;
}

// Brings `length` announced bytes into `bytes` without trusting the length:
// a regular file bounds it by the bytes left, any other stream grows the
// buffer only as data arrives. False, with the stream at its end, when the
// stream cannot hold them all.
bool ReadAnnounced(std::FILE* file, std::uint64_t length, std::unique_ptr<unsigned char[]>& bytes)
{
    std::uint64_t left = 0;
    if (FileExtent::BytesLeft(file, left)) {
        if (length > left) {
            std::fseek(file, 0, SEEK_END);
            return false;
        }
        // The extra byte is room for the terminator that the string overload of ReadData adds. The
        // length is already bounded by the bytes left, so adding 1 cannot wrap.
        bytes.reset(new unsigned char[static_cast<std::size_t>(length) + 1]);
        return ReadExactly(file, bytes.get(), length);
    }
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<unsigned char> staged;
    while (staged.size() < length) {
        // Takes at most 64 KiB a step: 150000 announced bytes come as 65536, 65536 and 18928. A
        // huge length on a short pipe thus costs one chunk beyond the data that really arrives.
        std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - staged.size()));
        std::size_t at = staged.size();
        staged.resize(at + step);
        if (std::fread(staged.data() + at, 1, step, file) != step) {
            std::fseek(file, 0, SEEK_END);
            return false;
        }
    }
    // Copied into a block of the same shape as in the regular-file case, spare byte included, so
    // callers need not know which way was taken.
    bytes.reset(new unsigned char[staged.size() + 1]);
    if (!staged.empty())
        std::memcpy(bytes.get(), staged.data(), staged.size());
    return true;
}

}  // namespace

// Assignment copies nothing and returns this object as it is; the move form below does the same.
BinaryReadWriteUtil& BinaryReadWriteUtil::operator=(const BinaryReadWriteUtil&)
{
    return *this;
}

BinaryReadWriteUtil& BinaryReadWriteUtil::operator=(BinaryReadWriteUtil&&)
{
    return *this;
}

// The type of the out parameter picks the overload and with it the number of bytes consumed, so it
// must match the type that was written.
std::size_t BinaryReadWriteUtil::BinaryRead(std::FILE* file, std::uint32_t& value, bool swapBytes)
{
    return ReadValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryRead(std::FILE* file, float& value, bool swapBytes)
{
    return ReadValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryRead(std::FILE* file, double& value, bool swapBytes)
{
    return ReadValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryRead(std::FILE* file, std::uint64_t& value, bool swapBytes)
{
    return ReadValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryWrite(std::FILE* file, std::uint32_t value, bool swapBytes)
{
    return WriteValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryWrite(std::FILE* file, float value, bool swapBytes)
{
    return WriteValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryWrite(std::FILE* file, double value, bool swapBytes)
{
    return WriteValue(file, value, swapBytes);
}

std::size_t BinaryReadWriteUtil::BinaryWrite(std::FILE* file, std::uint64_t value, bool swapBytes)
{
    return WriteValue(file, value, swapBytes);
}

unsigned short BinaryReadWriteUtil::FormVaule(bool first, bool second)
{
    if (first)
        return 3;
    return second ? 2 : 1;
}

long BinaryReadWriteUtil::InitiNextBlockAddr(std::FILE* file, bool swapBytes)
{
    if (!file)
        return -1;
    // An address `long` cannot hold (past 2 GiB where it is 32-bit) is no
    // address: nothing is written, as for a stream without a position.
    const long long position = FileExtent::Position(file);
    if (position < 0 || position > std::numeric_limits<long>::max())
        return -1;
    // Reserves eight bytes with a zero. The position returned is where they start, which is what
    // UpdateNextBlockAddr needs later.
    BinaryWrite(file, std::uint64_t{0}, swapBytes);
    return static_cast<long>(position);
}

// Writes the current position into the reserved place and comes back. With the place at 100 and
// the stream now at 500, 500 is written at 100 and the stream returns to 500. A negative address,
// such as the -1 of a failed InitiNextBlockAddr, does nothing.
void BinaryReadWriteUtil::UpdateNextBlockAddr(std::FILE* file, bool swapBytes, long blockAddress)
{
    if (!file || blockAddress < 0)
        return;
    const long long current = FileExtent::Position(file);
    if (current < 0 || !FileExtent::SeekTo(file, blockAddress))
        return;
    BinaryWrite(file, static_cast<std::uint64_t>(current), swapBytes);
    FileExtent::SeekTo(file, current);
}

// The reads are not checked: a coordinate that cannot be read keeps the value the caller gave it.
void BinaryReadWriteUtil::ReadData(std::FILE* file, double& x, double& y, double& z, bool swapBytes)
{
    if (!file)
        return;
    BinaryRead(file, x, swapBytes);
    BinaryRead(file, y, swapBytes);
    BinaryRead(file, z, swapBytes);
}

void BinaryReadWriteUtil::ReadData(std::FILE* file, bool& first, bool& second, bool swapBytes)
{
    // Stays 0 when nothing can be read, which gives false for both flags.
    std::uint64_t code = 0;
    BinaryRead(file, code, swapBytes);
    first = code == 3 || code == 2;
    second = code == 3;
}

bool BinaryReadWriteUtil::ReadData(std::FILE* file, unsigned char*& data, std::uint64_t& size, bool swapBytes)
{
    // The old block is freed first, so data must be null or come from new[]. The caller owns the
    // new block and frees it with delete[].
    delete[] data;
    data = nullptr;
    size = 0;
    if (!file)
        return true;
    std::uint64_t length = 0;
    BinaryRead(file, length, swapBytes);
    if (length == 0)
        return true;
    // Stored before the block is made: when it cannot be allocated, the
    // caller has the size and a null block.
    size = length;
    std::unique_ptr<unsigned char[]> bytes;
    if (!ReadAnnounced(file, length, bytes)) {
        // A truncated block is reported as empty, with a null pointer and size 0, and the result
        // is still true.
        size = 0;
        return true;
    }
    data = bytes.release();
    return true;
}

bool BinaryReadWriteUtil::ReadData(std::FILE* file, UTF8String& text, bool swapBytes)
{
    if (!file)
        return false;
    std::uint64_t length = 0;
    BinaryRead(file, length, swapBytes);
    std::unique_ptr<unsigned char[]> bytes;
    // A length that cannot be read stays 0, so it gives an empty text just as a stored empty
    // string does. False is returned only for a null stream.
    if (length == 0 || !ReadAnnounced(file, length, bytes)) {
        text = UTF8String();
        return true;
    }
    bytes[static_cast<std::size_t>(length)] = 0;
    // Taken as a C string, so the text ends at the first zero byte even if more bytes were
    // announced.
    text = reinterpret_cast<const char*>(bytes.get());
    return true;
}

void BinaryReadWriteUtil::WriteFileData(std::FILE* file, const UTF8String& text, bool swapBytes)
{
    if (!file)
        return;
    // The count is in bytes, not characters, and no terminator is written.
    BinaryWrite(file, static_cast<std::uint64_t>(text.Bytes()), swapBytes);
    if (text.Bytes() != 0)
        std::fwrite(text.Value(), 1, text.Bytes(), file);
}

void BinaryReadWriteUtil::WriteFileData(std::FILE* file, double x, double y, double z, bool swapBytes)
{
    if (!file)
        return;
    BinaryWrite(file, x, swapBytes);
    BinaryWrite(file, y, swapBytes);
    BinaryWrite(file, z, swapBytes);
}

void BinaryReadWriteUtil::WriteFileData(std::FILE* file, double x, double y, bool swapBytes)
{
    if (!file)
        return;
    BinaryWrite(file, x, swapBytes);
    BinaryWrite(file, y, swapBytes);
}

// Returns the data bytes written, without the eight of the count. Null data is written as an empty
// block, so a reader still finds a count.
std::uint64_t BinaryReadWriteUtil::WriteFileData(std::FILE* file, const unsigned char* data, std::uint64_t size,
                                                 bool swapBytes)
{
    if (!file)
        return 0;
    if (!data)
        size = 0;
    BinaryWrite(file, size, swapBytes);
    if (size == 0)
        return 0;
    return std::fwrite(data, 1, static_cast<std::size_t>(size), file);
}

}  // namespace QEL
