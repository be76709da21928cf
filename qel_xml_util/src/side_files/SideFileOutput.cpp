#include "side_files/SideFileOutput.h"

#include <algorithm>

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
    if (size > kBufferSize - Used() && !FlushBuffer(true))
        return false;
    if (size < kBufferSize) {
        // In the buffer, made now if the inline path had none.
        EnsureBuffer();
        std::memcpy(m_at, data, static_cast<std::size_t>(size));
        m_at += size;
        return true;
    }
    return Send(data, size);
}

// Behind a held head the file's position is not its end: every write then
// names its offset.
bool SideFileOutput::Send(const void* data, std::uint64_t size)
{
    if (!(m_head ? m_file.WriteAt(m_written, data, size) : m_file.Append(data, size)))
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
    if (size > kBufferSize - Used() && !FlushBuffer(true))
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
    const std::uint64_t end = offset + sizeof bytes;
    // Each part where its bytes are: the held head, the file, the buffer.
    if (offset < m_headSize) {
        const std::uint64_t to = std::min<std::uint64_t>(end, m_headSize);
        std::memcpy(m_head.get() + offset, bytes, static_cast<std::size_t>(to - offset));
    }
    if (end > m_written) {
        const std::uint64_t from = std::max(offset, m_written);
        std::memcpy(m_buffer.get() + (from - m_written), bytes + (from - offset), static_cast<std::size_t>(end - from));
    }
    const std::uint64_t from = std::max<std::uint64_t>(offset, m_headSize);
    const std::uint64_t to = std::min(end, m_written);
    if (from < to && !m_file.WriteAt(from, bytes + (from - offset), to - from))
        return Fail();
    return true;
}

bool SideFileOutput::Flush()
{
    return FlushBuffer(false);
}

bool SideFileOutput::FlushBuffer(bool mayHold)
{
    if (Failed() || !IsOpen())
        return Fail();
    const std::size_t used = Used();
    if (used == 0)
        return true;
    if (mayHold && !m_head && m_written == 0) {
        // The next piece makes a new buffer when it needs one.
        m_headSize = used;
        m_written = used;
        m_head = std::move(m_buffer);
        m_at = m_end = nullptr;
        return true;
    }
    if (!Send(m_buffer.get(), used))
        return false;
    m_at = m_buffer.get();
    return true;
}

bool SideFileOutput::Close()
{
    if (m_failed || !Flush() || (m_head && !m_file.WriteAt(0, m_head.get(), m_headSize))) {
        m_file.Discard();
        return Fail();
    }
    m_buffer.reset();
    m_head.reset();
    m_at = m_end = nullptr;
    return m_file.Commit();
}

}  // namespace QEL
