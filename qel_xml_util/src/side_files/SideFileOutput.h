// Buffered output of a side file that replaces its target on close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "side_files/ByteOrder.h"
#include "side_files/ReplacingFile.h"

namespace QEL {

/// The one output every side-file writer of the library writes through:
/// small values gather in a buffer of kBufferSize bytes, larger blocks go
/// straight from the caller's memory to the file, numbers take the side
/// files' byte order (ByteOrder). The file is a ReplacingFile: the target
/// is replaced by Close() with everything that was put, or not at all.
///
/// The first buffer that fills up is not written but held to the close,
/// and a second one takes what follows: the counts the writers patch at
/// the start of their files are set in memory, and the head is written
/// once, last. So a file larger than the buffer costs two buffers.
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
    std::uint64_t Position() const { return m_written + Used(); }

    /// Each answers false once anything has failed. A piece that fits in
    /// the buffer's room is copied there inline; anything else (a full
    /// buffer, no buffer yet, a failed output) takes the checked path.
    bool Put(const void* data, std::uint64_t size)
    {
        if (size == 0 || size > static_cast<std::uint64_t>(m_end - m_at))
            return PutBeyondRoom(data, size);
        std::memcpy(m_at, data, static_cast<std::size_t>(size));
        m_at += size;
        return true;
    }
    bool PutU64(std::uint64_t value, bool swapBytes)
    {
        if (m_end - m_at < 8) {
            unsigned char bytes[8];
            ByteOrder::StoreU64(bytes, value, swapBytes);
            return PutBeyondRoom(bytes, sizeof bytes);
        }
        ByteOrder::StoreU64(m_at, value, swapBytes);
        m_at += 8;
        return true;
    }
    /// Length word, then the bytes of Value().
    bool PutString(const UTF8String& text, bool swapBytes)
    {
        return PutU64(text.Bytes(), swapBytes) && Put(text.Value(), text.Bytes());
    }
    /// Room for the next `size` bytes at the end of what was put, which the
    /// caller then fills, every one of them, before anything else is put:
    /// a piece whose size is known before its bytes are, put in one step.
    /// Null, with nothing put, when anything has failed or `size` is larger
    /// than the buffer (the caller then puts the piece in parts); for 0,
    /// null unless the output is sound.
    unsigned char* Room(std::size_t size)
    {
        // One comparison: for 0, size - 1 is beyond any room.
        if (size - 1 >= static_cast<std::size_t>(m_end - m_at))
            return RoomBeyondBuffer(size);
        unsigned char* room = m_at;
        m_at += size;
        return room;
    }
    /// Overwrites the 8 bytes at `offset`, which were put before; a patch
    /// that reaches past them fails the output.
    bool PatchU64(std::uint64_t offset, std::uint64_t value, bool swapBytes);

    /// Hands the buffered bytes to the file (the held head stays held).
    bool Flush();
    /// Flushes, closes and replaces the target. True only when every byte
    /// put reached the file and the file took the target's place.
    bool Close();

private:
    /// Bytes in the buffer.
    std::size_t Used() const { return static_cast<std::size_t>(m_at - m_buffer.get()); }
    /// Put() of a piece larger than the room left, or with no room at all.
    bool PutBeyondRoom(const void* data, std::uint64_t size);
    /// Room() when the buffer's room is too small.
    unsigned char* RoomBeyondBuffer(std::size_t size);
    /// Makes the buffer on the first piece that needs it.
    void EnsureBuffer();
    /// Fails the output for good: no room for the inline path either.
    bool Fail();
    /// Flush(), except that the first buffer to go is held instead when
    /// `mayHold`.
    bool FlushBuffer(bool mayHold);
    /// Writes `size` bytes at the file offset m_written.
    bool Send(const void* data, std::uint64_t size);

    ReplacingFile m_file;
    std::unique_ptr<unsigned char[]> m_buffer;
    /// The next free byte of the buffer and the buffer's end; equal (no
    /// room) before the buffer is made and once anything has failed, so
    /// that every piece then takes the checked path.
    unsigned char* m_at = nullptr;
    unsigned char* m_end = nullptr;
    /// Set by a patch outside what was put, or any failure of the file.
    bool m_failed = false;
    /// Bytes before the buffer: the held head and what went to the file.
    std::uint64_t m_written = 0;
    /// The first buffer, held to the close: the file's first m_headSize
    /// bytes, which the file does not hold yet.
    std::unique_ptr<unsigned char[]> m_head;
    std::size_t m_headSize = 0;
};

}  // namespace QEL
