/*
 * Decodes 64-bit words, length-prefixed strings and id lists from a byte range, moving one shared
 * position past each value read. The readers compare what they need with Left() before they touch
 * a byte, then leave the byte order to Decode, which neither checks nor moves.
 */
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdCursor.h"

#include <cstring>
#include <utility>

namespace QEL {

std::uint64_t SubObjectPersistentIdCursor::Decode(const unsigned char* bytes) const
{
    unsigned char ordered[8];
    std::memcpy(ordered, bytes, 8);
    if (m_swapBytes)
        for (int i = 0; i < 4; ++i)
            std::swap(ordered[i], ordered[7 - i]);
    std::uint64_t value;
    std::memcpy(&value, ordered, 8);
    return value;
}

bool SubObjectPersistentIdCursor::ReadU64(std::uint64_t& value)
{
    if (Left() < 8)
        return false;
    value = Decode(m_at);
    m_at += 8;
    return true;
}

bool SubObjectPersistentIdCursor::ReadString(UTF8String& text)
{
    if (Left() < 8)
        return false;
    std::uint64_t length = Decode(m_at);
    // The 8 is taken from what is left, as 8 + length could wrap. With 20 bytes left, a length of
    // 12 passes and 13 fails.
    if (length > Left() - 8)
        return false;
    const char* bytes = reinterpret_cast<const char*>(m_at + 8);
    const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(length));
    std::size_t kept = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes)
                            : static_cast<std::size_t>(length);
    text = UTF8String(bytes, kept);
    m_at += 8 + length;
    return true;
}

bool SubObjectPersistentIdCursor::ReadIds(std::uint64_t count, PersistentIdSet& ids)
{
    // Dividing avoids the wrap that a huge count * 8 could have.
    if (count > Left() / 8)
        return false;
    ids.Reserve(ids.Size() + static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // Only the low 32 bits count, so a word of all ones comes back as -1.
        ids.Add(static_cast<int>(static_cast<std::uint32_t>(Decode(m_at))));
        m_at += 8;
    }
    return true;
}

}  // namespace QEL
