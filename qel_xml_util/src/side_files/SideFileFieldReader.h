// The fields every side file is made of, read with the damage they show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "side_files/SideFileDamage.h"
#include "side_files/WindowedInput.h"

namespace QEL {

/// A text field (a length word, then that many bytes) as far as its reader
/// keeps it. `bytes` holds the first `kept` of its `length` bytes (never
/// null) and is valid until the next read.
struct SideFileText {
    /// Offset of the length word.
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    const char* bytes = nullptr;
    std::size_t kept = 0;

    /// The kept bytes up to the first zero byte, zero-terminated: the part
    /// that an id or a text is taken from. `bytes` itself when a zero byte
    /// ends it there; else the bytes copied into `scratch`, which the caller
    /// keeps from one text to the next so that its room is reused.
    const char* UpToZero(std::string& scratch) const { return ZeroTerminated(bytes, kept, scratch); }

    /// The first `length` bytes at `bytes` up to the first zero byte among
    /// them, zero-terminated, as UpToZero gives them.
    static const char* ZeroTerminated(const char* bytes, std::size_t length, std::string& scratch)
    {
        if (length != 0 && std::memchr(bytes, 0, length))
            return bytes;
        scratch.assign(bytes ? bytes : "", bytes ? length : 0);
        return scratch.c_str();
    }
};

/// Reads counts, length words and texts of a side file from a windowed
/// input, and says in words where and why the first one the file does not
/// hold stops the reading. The side-file walkers read through it, so each
/// kind of damage is told one way whatever the format. After the first
/// damage every read answers false. Internal to the library.
class SideFileFieldReader {
public:
    explicit SideFileFieldReader(WindowedInput& in) : m_in(in) {}

    WindowedInput& Input() { return m_in; }
    std::uint64_t Offset() const { return m_in.Offset(); }
    std::uint64_t Left() const { return m_in.Left(); }

    bool Damaged() const { return m_damaged; }
    const SideFileDamage& Damage() const { return m_damage; }

    /// An 8-byte count or length word, called `what` and `suffix` in the
    /// reason ("body count", "body id" " length").
    bool ReadCount(std::uint64_t& value, const char* what, const char* suffix = "");

    /// A text field called `what` ("body id"): its length word, then its
    /// bytes, of which the first `keep` are kept and the rest passed over.
    /// A length beyond the bytes left is damage at the length word.
    bool ReadText(SideFileText& text, std::uint64_t keep, const char* what);

    /// Item `index` (from 0) of `count`, called `what` ("body record"), is
    /// to start here: damage when the file ends before it (a read error
    /// when the file held fewer bytes than its size said).
    bool Begins(const char* what, std::uint64_t index, std::uint64_t count);

    /// `count` 8-byte values, the first `done` of which were read already,
    /// called `what` ("id"): the damage of the next one, which is not all
    /// there. Always false.
    bool RunEnds(const char* what, std::uint64_t done, std::uint64_t count);

    /// Damage at `offset`: the first one is kept. Always false.
    bool Fail(std::uint64_t offset, std::string reason);

    /// "1 byte", "3 bytes".
    static std::string Bytes(std::uint64_t count);

private:
    WindowedInput& m_in;
    std::string m_scratch;
    bool m_damaged = false;
    SideFileDamage m_damage;
};

}  // namespace QEL
