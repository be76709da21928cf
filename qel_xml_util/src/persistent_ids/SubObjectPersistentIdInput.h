// Bounds-checked reading of side-file values from a stream, a window at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <qel_api/IdSet.h>
#include <qel_api/UTF8String.h>

namespace QEL {

/// Reads the values of a side file front to back through a window of at
/// most 256 KiB, so that loading holds no copy of the file. `size` is the
/// number of bytes the stream holds from its position on: no read trusts a
/// count or length beyond them. A string longer than the window is read
/// straight into its own buffer. A read that fails leaves the input where
/// it stopped; the reader gives up at the first one.
class SubObjectPersistentIdInput {
public:
    SubObjectPersistentIdInput(std::FILE* file, std::uint64_t size, bool swapBytes);

    /// Bytes not yet read.
    std::uint64_t Left() const { return m_streamLeft + static_cast<std::uint64_t>(m_end - m_at); }
    bool ReadU64(std::uint64_t& value);
    /// A string cut before its first zero byte, all its bytes consumed.
    bool ReadString(UTF8String& text);
    /// Reads `count` ids; false when fewer than count * 8 bytes are left.
    bool ReadIds(std::uint64_t count, PersistentIdSet& ids);

private:
    /// At least 8 bytes from m_at on in the window, or false.
    bool Ensure8();
    std::uint64_t Decode(const unsigned char* bytes) const;

    std::FILE* m_file;
    std::uint64_t m_streamLeft;
    bool m_swapBytes;
    std::unique_ptr<unsigned char[]> m_window;
    std::size_t m_windowSize;
    const unsigned char* m_at = nullptr;
    const unsigned char* m_end = nullptr;
};

}  // namespace QEL
