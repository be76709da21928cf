/*
 * Reads a stream in order through Fill, which moves the offset after a full read and, on a short
 * one, cuts the size down to the offset, so that later non-empty reads fail until Rewind restores
 * the full size.
 */
#include "inspect/ByteReader.h"

namespace qelxml {

ByteReader::ByteReader(std::FILE* file, std::uint64_t size) : m_file(file), m_fullSize(size), m_size(size) {}

bool ByteReader::Rewind()
{
    if (std::fseek(m_file, 0, SEEK_SET) != 0)
        return false;
    m_offset = 0;
    m_size = m_fullSize;
    m_failed = false;
    return true;
}

bool ByteReader::Fill(void* data, std::size_t length)
{
    if (std::fread(data, 1, length, m_file) != length) {
        m_failed = true;
        m_size = m_offset;
        return false;
    }
    m_offset += length;
    return true;
}

bool ByteReader::ReadU64(std::uint64_t& value)
{
    unsigned char bytes[8];
    if (Left() < sizeof bytes || !Fill(bytes, sizeof bytes))
        return false;
    value = 0;
    // Starts from the last byte, the most significant: 01 02 followed by six zeros gives 0x0201,
    // or 513.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return true;
}

bool ByteReader::ReadBytes(std::uint64_t count, std::string& bytes)
{
    if (count > Left())
        return false;
    bytes.resize(static_cast<std::size_t>(count));
    return count == 0 || Fill(&bytes[0], bytes.size());
}

bool ByteReader::Skip(std::uint64_t count)
{
    return ReadChunks(count, [](const char*, std::size_t) {});
}

}  // namespace qelxml
