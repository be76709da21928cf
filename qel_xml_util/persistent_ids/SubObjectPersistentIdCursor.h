// Bounds-checked reading of side-file values held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include <qel_api/IdSet.h>
#include <qel_api/UTF8String.h>

namespace QEL {

/// Bounds-checked decoding over bytes held in memory. Every read checks
/// what is left first and fails, without moving, when the bytes are not
/// all there.
class SubObjectPersistentIdCursor {
public:
    SubObjectPersistentIdCursor(const unsigned char* data, std::size_t size, bool swapBytes)
        : m_at(data), m_end(data + size), m_swapBytes(swapBytes)
    {
    }

    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }
    bool ReadU64(std::uint64_t& value);
    /// A string cut before its first zero byte, all its bytes consumed.
    bool ReadString(UTF8String& text);
    /// Reads `count` ids; false when fewer than count * 8 bytes are left.
    bool ReadIds(std::uint64_t count, PersistentIdSet& ids);

private:
    std::uint64_t Decode(const unsigned char* bytes) const;

    const unsigned char* m_at;
    const unsigned char* m_end;
    bool m_swapBytes;
};

}  // namespace QEL
