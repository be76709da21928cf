// BinaryReadWriteUtil's reads driven by the input: the first byte picks the
// byte order and the stream (a regular file, or a memory stream whose size
// cannot be asked), the second the number of reads, then one byte per read
// picks its kind; the rest is the stream. Every result is checked against
// the bytes themselves, then written back inside a block whose address word
// is patched, and read again.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"

#include "FuzzSupport.h"

using QEL::BinaryReadWriteUtil;
using QEL::UTF8String;

namespace {

// The order matters: the four plain numbers come first, so that `kind <= kU64` picks out the reads
// that carry a count. kKinds is the modulus that turns an input byte into a kind, so byte 14 gives
// 14 % 8 = 6, kBlock. Moving an entry changes what existing inputs mean.
enum Kind { kU32, kFloat, kDouble, kU64, kTriple, kFlags, kBlock, kText, kKinds };

// One value as read, in a form that compares bit for bit.
struct Value {
    explicit Value(Kind k) : kind(k) {}
    Kind kind;
    // Set by ReadNumber alone; the other kinds leave it at 0.
    std::size_t count = 0;
    std::vector<unsigned char> bytes;  // numbers as stored in memory, block or text bytes
    // Both flags are used by kFlags alone and stay false for the other kinds.
    bool first = false;
    bool second = false;
};

// A model of the stream: a cursor over the same bytes the file holds. It stays in step only if
// Check runs exactly once per read, in the order of the reads.
class Expect {
public:
    Expect(const std::uint8_t* data, std::size_t size, bool swap) : m_data(data), m_size(size), m_swap(swap) {}

    // The next `width` bytes as a number in memory order; false at the end,
    // which also leaves the stream at the end.
    bool Number(std::size_t width, unsigned char* out)
    {
        // m_at never passes m_size, so the subtraction cannot wrap. A number cut short still uses
        // up what is left, as a short fread does: with 5 bytes left and a width of 8, the cursor
        // goes to the end and later reads find nothing.
        if (m_size - m_at < width) {
            m_at = m_size;
            return false;
        }
        std::memcpy(out, m_data + m_at, width);
        // Swapped, the bytes 00 00 00 2A become 2A 00 00 00, which a little-endian host holds as
        // 42.
        if (m_swap)
            std::reverse(out, out + width);
        m_at += width;
        return true;
    }

    std::uint64_t Word(bool& ok)
    {
        std::uint64_t value = 0;
        ok = Number(8, reinterpret_cast<unsigned char*>(&value));
        return ok ? value : 0;
    }

    // The bytes announced by a length word, or nothing when they are not all
    // there (the stream then stands at its end).
    std::vector<unsigned char> Announced()
    {
        bool ok = false;
        std::uint64_t length = Word(ok);
        // A zero length uses up its own 8 bytes and nothing more.
        if (!ok || length == 0)
            return {};
        // The length comes from the input and may be close to 2^64, so it is compared with what
        // remains; adding it to m_at could wrap. Past this test it also fits std::size_t.
        if (length > m_size - m_at) {
            m_at = m_size;
            return {};
        }
        std::vector<unsigned char> bytes(m_data + m_at, m_data + m_at + length);
        m_at += static_cast<std::size_t>(length);
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_swap;
    std::size_t m_at = 0;
};

// T may be an array: for double[3] the result has 24 bytes. Working on the bytes lets NaNs compare
// equal, which == on floating-point values would not.
template <typename T>
std::vector<unsigned char> BytesOf(const T& value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    return std::vector<unsigned char>(p, p + sizeof(T));
}

template <typename T>
Value ReadNumber(std::FILE* file, Kind kind, bool swap)
{
    T value;
    // A known pattern in place of an uninitialised value, so that a read that fails can be shown
    // to have left its target alone.
    std::memset(&value, 0xA5, sizeof value);
    const std::vector<unsigned char> untouched = BytesOf(value);
    Value v(kind);
    v.count = BinaryReadWriteUtil::BinaryRead(file, value, swap);
    QEL_FUZZ_CHECK(v.count == 1 || BytesOf(value) == untouched);
    v.bytes = BytesOf(value);
    return v;
}

Value Read(std::FILE* file, Kind kind, bool swap)
{
    switch (kind) {
    case kU32: return ReadNumber<std::uint32_t>(file, kind, swap);
    case kFloat: return ReadNumber<float>(file, kind, swap);
    case kDouble: return ReadNumber<double>(file, kind, swap);
    case kU64: return ReadNumber<std::uint64_t>(file, kind, swap);
    case kTriple: {
        // This call gives no count to check, so the pattern alone shows which of the three doubles
        // were not read.
        double xyz[3];
        std::memset(xyz, 0xA5, sizeof xyz);
        BinaryReadWriteUtil::ReadData(file, xyz[0], xyz[1], xyz[2], swap);
        Value v(kind);
        v.bytes = BytesOf(xyz);
        return v;
    }
    case kFlags: {
        Value v(kind);
        BinaryReadWriteUtil::ReadData(file, v.first, v.second, swap);
        return v;
    }
    case kBlock: {
        // Pointer and size start with stale values, so a read that finds no block has to reset
        // both to pass the next check. Whatever pointer comes back is released with delete[]
        // below, so it must be null or come from new[].
        unsigned char* data = new unsigned char[3];
        std::uint64_t size = 77;
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::ReadData(file, data, size, swap));
        QEL_FUZZ_CHECK((size == 0) == (data == nullptr));
        Value v(kind);
        v.bytes.assign(data, data + size);
        delete[] data;
        return v;
    }
    default: {
        // The old content would show up in Check if the read left it in place when the stream has
        // no text to give.
        UTF8String text("previous");
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::ReadData(file, text, swap));
        Value v(kind);
        const std::string bytes = QEL::StandIn::Str(text);
        v.bytes.assign(bytes.begin(), bytes.end());
        return v;
    }
    }
}

// What a read of `kind` must give at the model's position.
void Check(const Value& got, Expect& expect)
{
    switch (got.kind) {
    case kU32:
    case kFloat:
    case kDouble:
    case kU64: {
        // The width is taken from the value itself: 4 for kU32 and kFloat, 8 for the others.
        std::vector<unsigned char> bytes(got.bytes.size());
        bool ok = expect.Number(bytes.size(), bytes.data());
        QEL_FUZZ_CHECK(got.count == (ok ? 1u : 0u));
        if (ok)
            QEL_FUZZ_CHECK(got.bytes == bytes);
        break;
    }
    case kTriple:
        for (std::size_t i = 0; i < 3; ++i) {
            // Each double is judged on its own. With 20 bytes left, the first two are read, and
            // the third finds only 4 and must still hold the pattern.
            unsigned char bytes[8];
            if (!expect.Number(8, bytes))
                std::memset(bytes, 0xA5, sizeof bytes);
            QEL_FUZZ_CHECK(std::memcmp(got.bytes.data() + 8 * i, bytes, 8) == 0);
        }
        break;
    case kFlags: {
        bool ok = false;
        std::uint64_t code = expect.Word(ok);
        // Code 2 sets the first flag, 3 sets both, and any other code sets neither. A missing word
        // counts as code 0, and the second flag never comes without the first.
        QEL_FUZZ_CHECK(got.first == (code == 2 || code == 3));
        QEL_FUZZ_CHECK(got.second == (code == 3));
        break;
    }
    case kBlock: QEL_FUZZ_CHECK(got.bytes == expect.Announced()); break;
    default: {
        std::vector<unsigned char> bytes = expect.Announced();
        // Text ends at its first zero byte, yet the whole announced length is used up: 61 62 00 63
        // must read as "ab" with the cursor past all four bytes.
        bytes.erase(std::find(bytes.begin(), bytes.end(), 0), bytes.end());
        QEL_FUZZ_CHECK(got.bytes == bytes);
        break;
    }
    }
}

// The copies take a fixed 4, 8 or 24 bytes from `bytes`, so the value must hold its full width.
// Each case has to write the form that Read takes for the same kind, or the second pass loses its
// place.
void Write(std::FILE* file, const Value& v, bool swap)
{
    switch (v.kind) {
    case kU32: {
        std::uint32_t x;
        std::memcpy(&x, v.bytes.data(), 4);
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryWrite(file, x, swap) == 1);
        break;
    }
    case kFloat: {
        float x;
        std::memcpy(&x, v.bytes.data(), 4);
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryWrite(file, x, swap) == 1);
        break;
    }
    case kDouble: {
        double x;
        std::memcpy(&x, v.bytes.data(), 8);
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryWrite(file, x, swap) == 1);
        break;
    }
    case kU64: {
        std::uint64_t x;
        std::memcpy(&x, v.bytes.data(), 8);
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryWrite(file, x, swap) == 1);
        break;
    }
    case kTriple: {
        double xyz[3];
        std::memcpy(xyz, v.bytes.data(), sizeof xyz);
        BinaryReadWriteUtil::WriteFileData(file, xyz[0], xyz[1], xyz[2], swap);
        break;
    }
    case kFlags: {
        // The code that ReadData decodes back to the same pair.
        std::uint64_t code = v.second ? 3 : v.first ? 2 : 1;
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryWrite(file, code, swap) == 1);
        break;
    }
    // The returned count covers the block's bytes without the length word, so an empty block must
    // give 0.
    case kBlock:
        QEL_FUZZ_CHECK(BinaryReadWriteUtil::WriteFileData(file, v.bytes.data(), v.bytes.size(), swap) ==
                       v.bytes.size());
        break;
    default:
        BinaryReadWriteUtil::WriteFileData(
            file, QEL::StandIn::MakeUtf8(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size()), swap);
        break;
    }
}

// Compares stored bytes, so a NaN equals itself. The count is left out.
bool Same(const Value& a, const Value& b)
{
    return a.kind == b.kind && a.bytes == b.bytes && a.first == b.first && a.second == b.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string input = qelfuzz::ScratchFile("input.bin");
    static const std::string output = qelfuzz::ScratchFile("output.bin");
    if (size < 2)
        return 0;
    const bool swap = (data[0] & 1) != 0;
    const bool memoryStream = (data[0] & 2) != 0;
    // Size is at least 2 here, so the subtraction holds. A second byte of 200 asks for 200 % 64 =
    // 8 reads; with 7 bytes of input only 5 remain, so all 5 name kinds and the stream is empty.
    const std::size_t reads = std::min<std::size_t>(data[1] % 64, size - 2);
    const std::uint8_t* kinds = data + 2;
    const std::uint8_t* stream = kinds + reads;
    const std::size_t streamSize = size - 2 - reads;

    // fmemopen takes a writable buffer and reads from it directly, so the copy must live until the
    // file is closed.
    std::vector<unsigned char> copy(stream, stream + streamSize);
    std::FILE* file = nullptr;
    if (memoryStream) {
#if defined(_WIN32)
        // No memory streams there: an unnamed temporary file holds the bytes.
        file = streamSize ? std::tmpfile() : nullptr;
        if (file && (std::fwrite(copy.data(), 1, copy.size(), file) != copy.size() || std::fseek(file, 0, SEEK_SET))) {
            std::fclose(file);
            file = nullptr;
        }
#else
        file = streamSize ? fmemopen(copy.data(), copy.size(), "rb") : nullptr;
#endif
    } else {
        // Unlike the memory stream, an empty file is still opened, so reads that start at the end
        // are covered too.
        qelfuzz::WriteFile(input, stream, streamSize);
        file = std::fopen(input.c_str(), "rb");
    }
    if (!file)
        return 0;
    std::vector<Value> values;
    Expect expect(stream, streamSize, swap);
    for (std::size_t i = 0; i < reads; ++i) {
        // Checking right after each read stops the run at the first one that differs, before later
        // reads build on a wrong position.
        values.push_back(Read(file, static_cast<Kind>(kinds[i] % kKinds), swap));
        Check(values.back(), expect);
    }
    std::fclose(file);

    // Numbers that were not read have nothing to write back.
    values.erase(
        std::remove_if(values.begin(), values.end(), [](const Value& v) { return v.kind <= kU64 && v.count == 0; }),
        values.end());
    std::FILE* out = std::fopen(output.c_str(), "wb");
    QEL_FUZZ_CHECK(out);
    // Reserves the address word at the start of the file, hence position 0; the values follow it.
    const long block = BinaryReadWriteUtil::InitiNextBlockAddr(out, swap);
    QEL_FUZZ_CHECK(block == 0);
    for (const Value& v : values)
        Write(out, v, swap);
    // Taken before the patch, which has to go back to the word and then return here. With a single
    // kU32 value the end is 8 + 4 = 12, and the word must read 12.
    const long end = std::ftell(out);
    BinaryReadWriteUtil::UpdateNextBlockAddr(out, swap, block);
    QEL_FUZZ_CHECK(std::ftell(out) == end);
    // Buffered bytes may reach the file only at the close, so its result is part of the write
    // check and comes before the file is opened again.
    QEL_FUZZ_CHECK(std::fclose(out) == 0);

    std::FILE* in = std::fopen(output.c_str(), "rb");
    QEL_FUZZ_CHECK(in);
    std::uint64_t next = 0;
    QEL_FUZZ_CHECK(BinaryReadWriteUtil::BinaryRead(in, next, swap) == 1);
    QEL_FUZZ_CHECK(next == static_cast<std::uint64_t>(end));
    for (const Value& v : values)
        QEL_FUZZ_CHECK(Same(Read(in, v.kind, swap), v));
    unsigned char rest;
    // Nothing may be left over: the reads must use up exactly what the writes produced.
    QEL_FUZZ_CHECK(std::fread(&rest, 1, 1, in) == 0);
    std::fclose(in);
    return 0;
}
