// Bounds-checked reading of a side file that knows its byte offset.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qelxml {

/// Sequential reader over an open binary stream of known size. Every read
/// first checks the bytes left, so a length word taken from a damaged file
/// never makes it allocate or skip beyond the end; a read that does not fit
/// leaves the offset where it was.
class ByteReader {
public:
    ByteReader(std::FILE* file, std::uint64_t size);

    std::uint64_t Offset() const { return m_offset; }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t Left() const { return m_size - m_offset; }
    /// True once the stream failed to deliver bytes its size promised.
    bool Failed() const { return m_failed; }
    /// Back to offset 0 of the stream; false when it cannot seek.
    bool Rewind();

    /// An unsigned 64-bit little-endian value.
    bool ReadU64(std::uint64_t& value);
    /// `count` bytes, when that many are left.
    bool ReadBytes(std::uint64_t count, std::string& bytes);
    /// Passes `count` bytes, when that many are left.
    bool Skip(std::uint64_t count);
    /// Passes `count` bytes (that many must be left), handing them to
    /// `sink(data, length)` in pieces.
    template <class Sink>
    bool ReadChunks(std::uint64_t count, Sink sink);

private:
    bool Fill(void* data, std::size_t length);

    std::FILE* m_file;
    std::uint64_t m_fullSize;
    std::uint64_t m_size;
    std::uint64_t m_offset = 0;
    bool m_failed = false;
};

template <class Sink>
bool ByteReader::ReadChunks(std::uint64_t count, Sink sink)
{
    if (count > Left())
        return false;
    char buffer[64 * 1024];
    while (count > 0) {
        const std::size_t piece = count < sizeof buffer ? static_cast<std::size_t>(count) : sizeof buffer;
        if (!Fill(buffer, piece))
            return false;
        sink(buffer, piece);
        count -= piece;
    }
    return true;
}

}  // namespace qelxml
