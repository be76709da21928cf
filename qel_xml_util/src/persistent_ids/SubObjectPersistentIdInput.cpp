/*
 * Reads numbers, strings and id lists from a stream of known size through a window of at most 256
 * KiB. Ensure8 refills the window, and the read methods take from it at m_at, so the file position
 * runs ahead of what has been consumed. Counts are checked against the bytes left before memory is
 * set aside for them.
 */
#include "persistent_ids/SubObjectPersistentIdInput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace QEL {

namespace {

constexpr std::uint64_t kWindow = 256 * 1024;

}  // namespace

SubObjectPersistentIdInput::SubObjectPersistentIdInput(std::FILE* file, std::uint64_t size, bool swapBytes)
    : m_file(file),
      m_streamLeft(size),
      m_swapBytes(swapBytes),
      m_windowSize(static_cast<std::size_t>(std::min(size, kWindow)))
{
    m_window.reset(new unsigned char[m_windowSize]);
    m_at = m_end = m_window.get();
}

bool SubObjectPersistentIdInput::Ensure8()
{
    const std::size_t have = static_cast<std::size_t>(m_end - m_at);
    if (have >= 8)
        return true;
    // Fails without touching the window when the stream cannot complete eight bytes.
    if (8 - have > m_streamLeft)
        return false;
    // The unread bytes move to the front, and may overlap their old place, hence memmove. With 3
    // left over, a full window takes up to 262141 more.
    std::memmove(m_window.get(), m_at, have);
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(m_windowSize - have, m_streamLeft));
    const std::size_t got = std::fread(m_window.get() + have, 1, room, m_file);
    // A short read means the stream ended early, so nothing more is expected from it.
    m_streamLeft = got == room ? m_streamLeft - got : 0;
    m_at = m_window.get();
    m_end = m_at + have + got;
    return have + got >= 8;
}

std::uint64_t SubObjectPersistentIdInput::Decode(const unsigned char* bytes) const
{
    unsigned char ordered[8];
    // Copied out because a number after a string can start at an unaligned address.
    std::memcpy(ordered, bytes, 8);
    if (m_swapBytes)
        for (int i = 0; i < 4; ++i)
            std::swap(ordered[i], ordered[7 - i]);
    std::uint64_t value;
    std::memcpy(&value, ordered, 8);
    return value;
}

bool SubObjectPersistentIdInput::ReadU64(std::uint64_t& value)
{
    if (m_end - m_at < 8 && !Ensure8())
        return false;
    value = Decode(m_at);
    m_at += 8;
    return true;
}

bool SubObjectPersistentIdInput::ReadString(UTF8String& text)
{
    std::uint64_t length = 0;
    if (!Ensure8() || (length = Decode(m_at)) > Left() - 8)
        return false;
    m_at += 8;
    const std::size_t count = static_cast<std::size_t>(length);
    const std::size_t inWindow = std::min(count, static_cast<std::size_t>(m_end - m_at));
    if (inWindow == count) {
        const char* bytes = reinterpret_cast<const char*>(m_at);
        // The text ends at its first zero byte, but all count bytes are consumed so the next value
        // is found.
        const void* zero = std::memchr(bytes, 0, count);
        text = UTF8String(bytes, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count);
        m_at += count;
        return true;
    }
    // A string reaching past the window is read straight from the file: of 300000 bytes with
    // 100000 in the window, 200000 come from fread.
    std::string bytes(count, '\0');
    std::memcpy(&bytes[0], m_at, inWindow);
    m_at = m_end;
    const std::size_t rest = count - inWindow;
    if (std::fread(&bytes[inWindow], 1, rest, m_file) != rest) {
        m_streamLeft = 0;
        return false;
    }
    m_streamLeft -= rest;
    bytes.resize(std::strlen(bytes.c_str()));
    text = UTF8String(std::move(bytes));
    return true;
}

bool SubObjectPersistentIdInput::ReadIds(std::uint64_t count, PersistentIdSet& ids)
{
    // Dividing instead of multiplying count by 8 avoids overflow.
    if (count > Left() / 8)
        return false;
    ids.Reserve(ids.Size() + static_cast<std::size_t>(count));
    // As many ids at a time as the window holds.
    while (count != 0) {
        if (!Ensure8())
            return false;
        // At least 1 after Ensure8. With 20 bytes in the window 2 ids are taken, and the next
        // refill keeps the other 4 bytes.
        const std::uint64_t ready = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(m_end - m_at) / 8);
        for (std::uint64_t i = 0; i < ready; ++i) {
            // The low 32 bits restore a sign-extended int: eight bytes of 0xFF give -1.
            ids.Add(static_cast<int>(static_cast<std::uint32_t>(Decode(m_at))));
            m_at += 8;
        }
        count -= ready;
    }
    return true;
}

}  // namespace QEL
