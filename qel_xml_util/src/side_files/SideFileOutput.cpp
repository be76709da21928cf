#include "side_files/SideFileOutput.h"

namespace QEL {

SideFileOutput::SideFileOutput(const UTF16String& target) : m_file(target) {}

SideFileOutput::~SideFileOutput() = default;

// The buffer is made on the first small write: a blob that goes to the
// file in one block never needs it.
void SideFileOutput::EnsureBuffer()
{
    if (!m_buffer) {
        m_buffer.reset(new unsigned char[kBufferSize]);
        m_at = m_buffer.get();
        m_end = m_at + kBufferSize;
    }
}

bool SideFileOutput::Fail()
{
    m_failed = true;
    m_end = m_at;
    return false;
}

bool SideFileOutput::PutBeyondRoom(const void* data, std::uint64_t size)
{
    if (Failed() || !IsOpen())
        return Fail();
    if (size == 0)
        return true;
    if (size > kBufferSize - Used() && !Flush())
        return false;
    if (size < kBufferSize) {
        // In the buffer, made now if the inline path had none.
        EnsureBuffer();
        std::memcpy(m_at, data, static_cast<std::size_t>(size));
        m_at += size;
        return true;
    }
    if (!m_file.Append(data, size))
        return Fail();
    m_written += size;
    return true;
}

unsigned char* SideFileOutput::RoomBeyondBuffer(std::size_t size)
{
    if (Failed() || !IsOpen()) {
        Fail();
        return nullptr;
    }
    if (size > kBufferSize)
        return nullptr;
    if (size > kBufferSize - Used() && !Flush())
        return nullptr;
    EnsureBuffer();
    unsigned char* room = m_at;
    m_at += size;
    return room;
}

bool SideFileOutput::PatchU64(std::uint64_t offset, std::uint64_t value, bool swapBytes)
{
    if (Failed() || !IsOpen())
        return Fail();
    if (offset > Position() || Position() - offset < 8)
        return Fail();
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
    return m_file.WriteAt(offset, bytes, sizeof bytes) || Fail();
}

bool SideFileOutput::Flush()
{
    if (Failed() || !IsOpen())
        return Fail();
    const std::size_t used = Used();
    if (used == 0)
        return true;
    if (!m_file.Append(m_buffer.get(), used))
        return Fail();
    m_written += used;
    m_at = m_buffer.get();
    return true;
}

bool SideFileOutput::Close()
{
    if (m_failed || !Flush()) {
        m_file.Discard();
        return Fail();
    }
    m_buffer.reset();
    m_at = m_end = nullptr;
    return m_file.Commit();
}

}  // namespace QEL
