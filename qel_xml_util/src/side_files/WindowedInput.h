// Bounded reading of side-file values from a stream, a window at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/UTF8String.h>

#include "side_files/ByteOrder.h"

namespace QEL {

/// Reads the values of a side file front to back through a window of at
/// most 256 KiB, so that loading holds no copy of the file (but for what a
/// caller asks to be kept, Hold(): at most kHeldLimit bytes, each kept
/// window made only once its bytes have been read). `size` is the
/// number of bytes the stream holds from its position on: no read trusts a
/// count or length beyond them, and no buffer is made larger than the
/// bytes that are left. A run of bytes longer than the window goes straight
/// from the stream to its destination. A read that fails leaves the input
/// where it stopped; readers give up at the first one. The window is the
/// stream's only buffer: the stream is made unbuffered, so it must hold
/// nothing buffered (a fresh stream, as readers open them, or one just
/// sought to where the reading is to start), and each
/// refill is one read from the file into the window. Internal to the
/// library.
class WindowedInput {
public:
    /// The largest window.
    static constexpr std::size_t kWindow = 256 * 1024;
    /// The most that Hold() keeps: a run of bytes read again after a longer
    /// one is read from the file a second time.
    static constexpr std::uint64_t kHeldLimit = std::uint64_t{128} << 20;

    WindowedInput(std::FILE* file, std::uint64_t size, bool swapBytes);

    /// Bytes not yet read.
    std::uint64_t Left() const { return m_streamLeft + m_replayAfter + static_cast<std::uint64_t>(m_end - m_at); }
    /// Bytes read so far, counted from where the stream was at the start.
    std::uint64_t Offset() const { return m_windowOffset + static_cast<std::uint64_t>(m_at - m_base); }
    /// True once the stream gave fewer bytes than its size promised (a read
    /// error, or a file cut since it was opened); nothing more is read then.
    bool Failed() const { return m_failed; }
    /// Whether numbers are read with their bytes reversed.
    bool SwapBytes() const { return m_swapBytes; }

    /// The bytes from Offset() on that the window holds now: Ready() points
    /// at the first of ReadyBytes(), valid until the next read.
    const unsigned char* Ready() const { return m_at; }
    std::size_t ReadyBytes() const { return static_cast<std::size_t>(m_end - m_at); }
    /// Passes over `count` of the ready bytes.
    void Advance(std::size_t count) { m_at += count; }
    /// At least `need` bytes from Offset() on in the window, reading from
    /// the stream (as much as the window takes) when fewer are there; false
    /// when `need` is larger than the window or than the bytes left.
    bool Fill(std::size_t need);
    /// Fill() with as many bytes as the window and the file allow.
    bool FillWindow() { return Fill(static_cast<std::size_t>(std::min<std::uint64_t>(Left(), m_windowSize))); }

    /// One 8-byte unsigned number.
    bool ReadU64(std::uint64_t& value)
    {
        if (m_end - m_at < 8 && !Fill(8))
            return false;
        value = ByteOrder::LoadU64(m_at, m_swapBytes);
        m_at += 8;
        return true;
    }

    /// `count` 8-byte numbers, each handed to `take` in file order, as many
    /// at a time as the window holds; false, before any is taken, when
    /// fewer than count * 8 bytes are left.
    template <typename Take>
    bool ReadU64Run(std::uint64_t count, Take take)
    {
        if (count > Left() / 8)
            return false;
        while (count != 0) {
            if (m_end - m_at < 8 && !Fill(8))
                return false;
            const std::uint64_t ready = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(m_end - m_at) / 8);
            for (std::uint64_t i = 0; i < ready; ++i) {
                take(ByteOrder::LoadU64(m_at, m_swapBytes));
                m_at += 8;
            }
            count -= ready;
        }
        return true;
    }

    /// `length` bytes into `out`, which holds them; false when fewer are
    /// left.
    bool ReadBytes(void* out, std::uint64_t length);

    /// Passes over `length` bytes; false when fewer are left.
    bool Skip(std::uint64_t length)
    {
        return ReadChunks(length, [](const unsigned char*, std::size_t) {});
    }

    /// `length` bytes handed to `take(data, size)` a window's worth at a
    /// time, in file order; false, before any is taken, when fewer are left.
    template <typename Take>
    bool ReadChunks(std::uint64_t length, Take take)
    {
        if (length > Left())
            return false;
        while (length != 0) {
            if (m_at == m_end && !Fill(static_cast<std::size_t>(std::min<std::uint64_t>(length, m_windowSize))))
                return false;
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(length, static_cast<std::uint64_t>(m_end - m_at)));
            take(m_at, step);
            m_at += step;
            length -= step;
        }
        return true;
    }

    /// `length` bytes at once: in the window when they fit there, else in
    /// `scratch`; `data` points at them until the next read. False when
    /// fewer are left.
    bool ReadRun(std::uint64_t length, std::string& scratch, const unsigned char*& data);

    /// Goes back to an Offset() read before, so that what follows it is read
    /// again: within the window by moving in it, from what Hold() kept when
    /// it holds the offset, else by seeking the stream. False, with the input
    /// unchanged, when the stream cannot seek there.
    bool RewindTo(std::uint64_t offset);

    /// Keeps the bytes read from Offset() on, as the windows they were read
    /// into (each one of at most kWindow bytes, made only as bytes arrive),
    /// until the next RewindTo(), which then reads them again from memory:
    /// a run longer than the window is read from the file once. A read
    /// straight into the caller's memory (ReadBytes() of a window's length
    /// or more), or more than kHeldLimit bytes, ends the holding, and the
    /// rewind seeks as without it. Each kept window is released as soon as
    /// the reading again has passed it.
    void Hold();

    /// The first refill takes at most a few hundred bytes (or what it
    /// needs) instead of the whole window, as the refill after a read
    /// straight into the caller's memory does: for a file whose first run
    /// may be long, so that little of it is copied through the window.
    void SmallFirstRefill() { m_smallRefill = true; }

    /// A string field: an 8-byte length, then that many bytes, taken up to
    /// the first zero byte; all of them are consumed.
    bool ReadString(UTF8String& text);

    /// A byte-block field: an 8-byte length, then that many bytes in a
    /// buffer of exactly that size (none for 0). False, with no buffer,
    /// when the bytes are not all there.
    bool ReadBlock(std::unique_ptr<unsigned char[]>& data, std::uint64_t& size);

private:
    /// Where the stream was at the start, asked for only when RewindTo()
    /// must seek (most inputs never do): kStartUnknown until then, -1 when
    /// the stream could not tell.
    long long Start();
    static constexpr long long kStartUnknown = -2;

    std::FILE* m_file;
    long long m_start = kStartUnknown;
    std::uint64_t m_size;
    std::uint64_t m_streamLeft;
    /// Bytes read from the stream since the start (or since the offset last
    /// sought): the stream is at the start plus this.
    std::uint64_t m_streamRead = 0;
    bool m_swapBytes;
    bool m_failed = false;
    /// A window kept by Hold(): its bytes and the Offset() of the first.
    struct Held {
        std::unique_ptr<unsigned char[]> bytes;
        std::uint64_t offset;
        std::size_t size;
    };

    /// Fill() while the bytes come from kept windows.
    bool FillReplaying(std::size_t need);
    void ReplayFrom(std::size_t index, std::uint64_t offset);
    /// Back to reading the stream from Offset() on (seeking it there), the
    /// kept windows released; false when it cannot seek.
    bool StopReplaying();
    /// Releases what Hold() kept and ends the holding.
    void Release();

    /// The stream's window: its last bytes read.
    std::unique_ptr<unsigned char[]> m_window;
    std::size_t m_windowSize;
    /// The first byte of the bytes m_at points into: the window, or a kept
    /// one while they are read again.
    const unsigned char* m_base = nullptr;
    /// Offset() of m_base.
    std::uint64_t m_windowOffset = 0;
    const unsigned char* m_at = nullptr;
    const unsigned char* m_end = nullptr;
    /// Set by a read straight into the caller's memory and by
    /// SmallFirstRefill(): the next refill takes no more than kSmallRefill
    /// bytes (or what it needs), so that when a long run follows (a material
    /// file's large blocks), little of it passes through the window to be
    /// copied again.
    bool m_smallRefill = false;
    static constexpr std::size_t kSmallRefill = 512;
    bool m_holding = false;
    /// The kept windows, oldest first; while they are read again, the last
    /// one is the stream's window and m_replaying the one read now.
    std::vector<Held> m_held;
    std::uint64_t m_heldBytes = 0;
    std::size_t m_replaying = 0;
    bool m_replay = false;
    /// While reading kept windows: the bytes the later ones add after m_end.
    std::uint64_t m_replayAfter = 0;
};

}  // namespace QEL
