#include "side_files/WindowedInput.h"

#include <cstring>
#include <string>
#include <utility>

#include "side_files/FileExtent.h"

namespace QEL {

WindowedInput::WindowedInput(std::FILE* file, std::uint64_t size, bool swapBytes)
    : m_file(file),
      m_start(FileExtent::Position(file)),
      m_size(size),
      m_streamLeft(size),
      m_swapBytes(swapBytes),
      m_windowSize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kWindow)))
{
    // No second copy through a stream buffer of the bytes the window takes.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_window.reset(new unsigned char[m_windowSize == 0 ? 1 : m_windowSize]);
    m_at = m_end = m_window.get();
}

bool WindowedInput::Fill(std::size_t need)
{
    const std::size_t have = static_cast<std::size_t>(m_end - m_at);
    if (have >= need)
        return true;
    if (need > m_windowSize || need - have > m_streamLeft)
        return false;
    m_windowOffset = Offset();
    std::memmove(m_window.get(), m_at, have);
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(m_windowSize - have, m_streamLeft));
    const std::size_t got = std::fread(m_window.get() + have, 1, room, m_file);
    m_streamLeft = got == room ? m_streamLeft - got : 0;
    m_failed = m_failed || got != room;
    m_at = m_window.get();
    m_end = m_at + have + got;
    return have + got >= need;
}

bool WindowedInput::ReadBytes(void* out, std::uint64_t length)
{
    if (length > Left())
        return false;
    unsigned char* to = static_cast<unsigned char*>(out);
    std::size_t count = static_cast<std::size_t>(length);
    const std::size_t inWindow = std::min(count, static_cast<std::size_t>(m_end - m_at));
    if (inWindow != 0)
        std::memcpy(to, m_at, inWindow);
    m_at += inWindow;
    to += inWindow;
    count -= inWindow;
    if (count == 0)
        return true;
    // The window is empty now: a short rest goes through it, a long one
    // straight from the stream.
    if (count < m_windowSize) {
        if (!Fill(count))
            return false;
        std::memcpy(to, m_at, count);
        m_at += count;
        return true;
    }
    m_windowOffset = Offset() + count;
    m_at = m_end = m_window.get();
    if (std::fread(to, 1, count, m_file) != count) {
        m_streamLeft = 0;
        m_failed = true;
        return false;
    }
    m_streamLeft -= count;
    return true;
}

bool WindowedInput::RewindTo(std::uint64_t offset)
{
    if (offset > Offset())
        return false;
    if (offset >= m_windowOffset) {
        m_at = m_window.get() + (offset - m_windowOffset);
        return true;
    }
    if (m_start < 0 || offset > m_size || !FileExtent::SeekTo(m_file, m_start + static_cast<long long>(offset)))
        return false;
    m_streamLeft = m_size - offset;
    m_windowOffset = offset;
    m_at = m_end = m_window.get();
    return true;
}

bool WindowedInput::ReadRun(std::uint64_t length, std::string& scratch, const unsigned char*& data)
{
    if (length > Left())
        return false;
    const std::size_t count = static_cast<std::size_t>(length);
    if (count < m_windowSize && Fill(count)) {
        data = m_at;
        m_at += count;
        return true;
    }
    scratch.resize(count);
    if (count != 0 && !ReadBytes(&scratch[0], length))
        return false;
    data = reinterpret_cast<const unsigned char*>(scratch.data());
    return true;
}

bool WindowedInput::ReadString(UTF8String& text)
{
    std::uint64_t length = 0;
    std::string scratch;
    const unsigned char* data = nullptr;
    if (!ReadU64(length) || !ReadRun(length, scratch, data))
        return false;
    const char* bytes = reinterpret_cast<const char*>(data);
    // The string is made from zero-terminated bytes: the run itself when a
    // zero byte ends it there, else the run held once in the scratch string.
    const std::size_t count = static_cast<std::size_t>(length);
    if (count != 0 && std::memchr(bytes, 0, count)) {
        text = bytes;
        return true;
    }
    if (bytes != scratch.data())
        scratch.assign(bytes, count);
    text = scratch.c_str();
    return true;
}

bool WindowedInput::ReadBlock(std::unique_ptr<unsigned char[]>& data, std::uint64_t& size)
{
    data.reset();
    if (!ReadU64(size) || size > Left())
        return false;
    if (size == 0)
        return true;
    data.reset(new unsigned char[static_cast<std::size_t>(size)]);
    if (ReadBytes(data.get(), size))
        return true;
    data.reset();
    return false;
}

}  // namespace QEL
