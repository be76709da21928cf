#include "side_files/SideFileOutput.h"

#include <cstring>

#include "side_files/ByteOrder.h"

namespace QEL {

SideFileOutput::SideFileOutput(const UTF16String& target) : m_file(target) {}

SideFileOutput::~SideFileOutput() = default;

// The buffer is made on the first small write: a blob that goes to the
// file in one block never needs it.
void SideFileOutput::EnsureBuffer()
{
    if (!m_buffer)
        m_buffer.reset(new unsigned char[kBufferSize]);
}

bool SideFileOutput::Put(const void* data, std::uint64_t size)
{
    if (Failed() || !IsOpen())
        return false;
    if (size <= kBufferSize - m_used) {
        if (size != 0) {
            EnsureBuffer();
            std::memcpy(m_buffer.get() + m_used, data, static_cast<std::size_t>(size));
            m_used += static_cast<std::size_t>(size);
        }
        return true;
    }
    if (!Flush())
        return false;
    if (size < kBufferSize)
        return Put(data, size);
    if (!m_file.Append(data, size))
        return false;
    m_written += size;
    return true;
}

bool SideFileOutput::PutU64(std::uint64_t value, bool swapBytes)
{
    unsigned char bytes[8];
    ByteOrder::StoreU64(bytes, value, swapBytes);
    return Put(bytes, sizeof bytes);
}

bool SideFileOutput::PutString(const UTF8String& text, bool swapBytes)
{
    return PutU64(text.Bytes(), swapBytes) && Put(text.Value(), text.Bytes());
}

bool SideFileOutput::PatchU64(std::uint64_t offset, std::uint64_t value, bool swapBytes)
{
    if (Failed() || !IsOpen())
        return false;
    if (offset > Position() || Position() - offset < 8) {
        m_failed = true;
        return false;
    }
    unsigned char bytes[8];
    ByteOrder::StoreU64(bytes, value, swapBytes);
    if (offset >= m_written) {
        std::memcpy(m_buffer.get() + (offset - m_written), bytes, sizeof bytes);
        return true;
    }
    // Partly or wholly in the file already: the buffer goes first, so the
    // file holds every byte the patch covers.
    if (offset + sizeof bytes > m_written && !Flush())
        return false;
    return m_file.WriteAt(offset, bytes, sizeof bytes);
}

bool SideFileOutput::Flush()
{
    if (Failed() || !IsOpen())
        return false;
    if (m_used == 0)
        return true;
    if (!m_file.Append(m_buffer.get(), m_used))
        return false;
    m_written += m_used;
    m_used = 0;
    return true;
}

bool SideFileOutput::Close()
{
    if (m_failed || !Flush()) {
        m_file.Discard();
        return false;
    }
    m_buffer.reset();
    return m_file.Commit();
}

}  // namespace QEL
