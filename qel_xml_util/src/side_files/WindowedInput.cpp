#include "side_files/WindowedInput.h"

#include <cstring>
#include <string>
#include <utility>

#include "side_files/FileExtent.h"

namespace QEL {

WindowedInput::WindowedInput(std::FILE* file, std::uint64_t size, bool swapBytes)
    : m_file(file),
      m_size(size),
      m_streamLeft(size),
      m_swapBytes(swapBytes),
      m_windowSize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kWindow)))
{
    // No second copy through a stream buffer of the bytes the window takes.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_window.reset(new unsigned char[m_windowSize == 0 ? 1 : m_windowSize]);
    m_base = m_at = m_end = m_window.get();
}

bool WindowedInput::Fill(std::size_t need)
{
    const std::size_t have = static_cast<std::size_t>(m_end - m_at);
    if (have >= need)
        return true;
    if (m_replay)
        return FillReplaying(need);
    if (need > m_windowSize || need - have > m_streamLeft)
        return false;
    const std::uint64_t offset = Offset();
    if (m_holding && m_heldBytes + m_windowSize > kHeldLimit)
        Release();
    if (m_holding && m_end != m_base) {
        // The window is kept as it is; the bytes not yet read go on in a new one.
        m_held.push_back(Held{std::move(m_window), m_windowOffset, static_cast<std::size_t>(m_end - m_base)});
        m_heldBytes += m_windowSize;
        m_window.reset(new unsigned char[m_windowSize]);
        if (have != 0)
            std::memcpy(m_window.get(), m_at, have);
    } else {
        std::memmove(m_window.get(), m_at, have);
    }
    m_base = m_window.get();
    m_windowOffset = offset;
    std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(m_windowSize - have, m_streamLeft));
    if (m_smallRefill) {
        m_smallRefill = false;
        room = std::min(room, std::max(need - have, kSmallRefill));
    }
    const std::size_t got = std::fread(m_window.get() + have, 1, room, m_file);
    m_streamRead += got;
    m_streamLeft = got == room ? m_streamLeft - got : 0;
    m_failed = m_failed || got != room;
    m_at = m_base;
    m_end = m_at + have + got;
    return have + got >= need;
}

void WindowedInput::Hold()
{
    if (m_replay)
        return;  // what is still kept is read again first; the next rewind seeks
    Release();
    m_holding = true;
}

void WindowedInput::Release()
{
    m_holding = false;
    if (!m_replay) {
        m_held.clear();
        m_heldBytes = 0;
    }
}

// Reads the kept window `index` from `offset` on; the stream's window (the
// last one) ends the reading again.
void WindowedInput::ReplayFrom(std::size_t index, std::uint64_t offset)
{
    const Held& last = m_held.back();
    const std::uint64_t end = last.offset + last.size;
    m_replaying = index;
    m_base = m_held[index].bytes.get();
    m_windowOffset = m_held[index].offset;
    m_at = m_base + (offset - m_windowOffset);
    m_end = m_base + m_held[index].size;
    m_replayAfter = end - (m_windowOffset + m_held[index].size);
    if (index + 1 == m_held.size()) {
        m_window = std::move(m_held.back().bytes);
        m_held.clear();
        m_heldBytes = 0;
        m_replay = false;
        m_replayAfter = 0;
    }
}

bool WindowedInput::FillReplaying(std::size_t need)
{
    const std::size_t have = static_cast<std::size_t>(m_end - m_at);
    if (need > m_windowSize || need - have > m_replayAfter + m_streamLeft)
        return false;
    // Each kept window begins with the bytes that the one before it had not
    // yet given when it was read, so the reading moves on to the next one
    // once it has reached that one's first byte.
    while (m_replay && Offset() >= m_held[m_replaying + 1].offset) {
        const std::uint64_t offset = Offset();
        m_held[m_replaying].bytes.reset();
        ReplayFrom(m_replaying + 1, offset);
        if (static_cast<std::size_t>(m_end - m_at) >= need)
            return true;
    }
    if (!m_replay)
        return Fill(need);
    // The bytes needed begin in this kept window and end in the next: they
    // are read from the stream again.
    return StopReplaying() && Fill(need);
}

bool WindowedInput::StopReplaying()
{
    const std::uint64_t offset = Offset();
    const long long start = Start();
    if (start < 0 || !FileExtent::SeekTo(m_file, start + static_cast<long long>(offset))) {
        m_failed = true;
        return false;
    }
    m_window = std::move(m_held.back().bytes);
    m_held.clear();
    m_heldBytes = 0;
    m_replay = false;
    m_replayAfter = 0;
    m_streamRead = offset;
    m_streamLeft = m_size - offset;
    m_windowOffset = offset;
    m_base = m_at = m_end = m_window.get();
    return true;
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
    // Straight into `out`: nothing of it passes a window to be kept.
    if (m_replay && !StopReplaying())
        return false;
    Release();
    m_windowOffset = Offset() + count;
    m_base = m_at = m_end = m_window.get();
    const std::size_t got = std::fread(to, 1, count, m_file);
    m_streamRead += got;
    m_smallRefill = true;
    if (got != count) {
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
        m_at = m_base + (offset - m_windowOffset);
        Release();
        return true;
    }
    if (!m_replay && !m_held.empty() && offset >= m_held.front().offset) {
        // The stream's window joins the kept ones, as the last; they are
        // read from the first that holds `offset` on.
        m_held.push_back(Held{std::move(m_window), m_windowOffset, static_cast<std::size_t>(m_end - m_base)});
        m_holding = false;
        m_replay = true;
        std::size_t index = 0;
        while (m_held[index].offset + m_held[index].size <= offset)
            m_held[index++].bytes.reset();
        ReplayFrom(index, offset);
        return true;
    }
    const long long start = Start();
    if (start < 0 || offset > m_size || !FileExtent::SeekTo(m_file, start + static_cast<long long>(offset)))
        return false;
    if (m_replay) {
        m_window = std::move(m_held.back().bytes);
        m_replay = false;
        m_replayAfter = 0;
    }
    Release();
    m_streamRead = offset;
    m_streamLeft = m_size - offset;
    m_windowOffset = offset;
    m_base = m_at = m_end = m_window.get();
    return true;
}

long long WindowedInput::Start()
{
    if (m_start == kStartUnknown) {
        const long long now = FileExtent::Position(m_file);
        m_start = now < 0 || static_cast<unsigned long long>(now) < m_streamRead
                      ? -1
                      : now - static_cast<long long>(m_streamRead);
    }
    return m_start;
}

bool WindowedInput::ReadRun(std::uint64_t length, std::string& scratch, const unsigned char*& data)
{
    if (length > Left())
        return false;
    const std::size_t count = static_cast<std::size_t>(length);
    // If Fill() meets a short read, the fallback below fails too, because Left() has shrunk below
    // length.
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
    // Dropped first, so a failed length read leaves no old block behind.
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
