// Buffered output of a side file that replaces its target on close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "side_files/ReplacingFile.h"

namespace QEL {

/// The one output every side-file writer of the library writes through:
/// small values gather in a buffer of kBufferSize bytes, larger blocks go
/// straight from the caller's memory to the file, numbers take the side
/// files' byte order (ByteOrder). The file is a ReplacingFile: the target
/// is replaced by Close() with everything that was put, or not at all.
///
/// Every write, the flush and the close are checked. The first failure
/// sticks: what follows writes nothing, every call answers false, and
/// Close() removes the temporary and leaves the target as it was. Going
/// away without Close() does the same. Internal to the library.
class SideFileOutput {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    explicit SideFileOutput(const UTF16String& target);
    ~SideFileOutput();
    SideFileOutput(const SideFileOutput&) = delete;
    SideFileOutput& operator=(const SideFileOutput&) = delete;

    /// Whether the temporary file could be created.
    bool IsOpen() const { return m_file.IsOpen(); }
    /// Whether anything failed so far (or the file could not be created).
    bool Failed() const { return m_failed || m_file.Failed(); }
    /// Bytes put so far: the offset of the next one.
    std::uint64_t Position() const { return m_written + m_used; }

    /// Each answers false once anything has failed.
    bool Put(const void* data, std::uint64_t size);
    bool PutU64(std::uint64_t value, bool swapBytes);
    /// Length word, then the bytes of Value().
    bool PutString(const UTF8String& text, bool swapBytes);
    /// Overwrites the 8 bytes at `offset`, which were put before; a patch
    /// that reaches past them fails the output.
    bool PatchU64(std::uint64_t offset, std::uint64_t value, bool swapBytes);

    /// Hands the buffered bytes to the file.
    bool Flush();
    /// Flushes, closes and replaces the target. True only when every byte
    /// put reached the file and the file took the target's place.
    bool Close();

private:
    void EnsureBuffer();

    ReplacingFile m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_used = 0;
    /// Set by a patch outside what was put.
    bool m_failed = false;
    /// Bytes handed to the file so far.
    std::uint64_t m_written = 0;
};

}  // namespace QEL
