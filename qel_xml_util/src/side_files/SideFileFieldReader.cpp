/*
 * Turns reads from the windowed input into counts and texts, and turns the first shortfall into an
 * offset and a sentence. ReadText() gets its length word through ReadCount() unless the whole
 * field is already in the window. Where bytes are missing, the input is asked whether it failed
 * before the file's length is blamed. New damage is recorded only in Fail(), whose false the
 * callers pass straight on.
 */
#include "side_files/SideFileFieldReader.h"

#include <algorithm>
#include <utility>

#include "side_files/ByteOrder.h"

namespace QEL {

std::string SideFileFieldReader::Bytes(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

bool SideFileFieldReader::Fail(std::uint64_t offset, std::string reason)
{
    if (!m_damaged) {
        m_damaged = true;
        m_damage.offset = offset;
        m_damage.reason = std::move(reason);
    }
    return false;
}

bool SideFileFieldReader::ReadCount(std::uint64_t& value, const char* what, const char* suffix)
{
    if (m_damaged)
        return false;
    // Taken before the read, so that the damage points at the field's start wherever a failed read
    // leaves the input.
    const std::uint64_t at = Offset();
    if (m_in.ReadU64(value))
        return true;
    const std::string field = std::string(what) + suffix;
    if (m_in.Failed())
        return Fail(at, "read error in the " + field);
    if (Left() == 0)
        return Fail(at, "file ends before the " + field);
    return Fail(at, "file ends inside the " + field + " (8 bytes needed, " + Bytes(Left()) + " left)");
}

bool SideFileFieldReader::ReadText(SideFileText& text, std::uint64_t keep, const char* what)
{
    const std::uint64_t at = Offset();
    // The common case in one step: the length word and every byte it
    // counts, all kept, are in the window already.
    const std::size_t ready = m_in.ReadyBytes();
    if (!m_damaged && ready >= 8) {
        const std::uint64_t length = ByteOrder::LoadU64(m_in.Ready(), m_in.SwapBytes());
        // ready is at least 8 here, so the subtraction cannot wrap, while length + 8 could for a
        // huge length. With 20 bytes ready, a length of 12 passes and 13 takes the slower path, as
        // does 0.
        if (length != 0 && length <= keep && length <= ready - 8) {
            text.offset = at;
            text.length = length;
            text.bytes = reinterpret_cast<const char*>(m_in.Ready() + 8);
            text.kept = static_cast<std::size_t>(length);
            m_in.Advance(8 + static_cast<std::size_t>(length));
            return true;
        }
    }
    std::uint64_t length = 0;
    if (!ReadCount(length, what, " length"))
        return false;
    // Checked before any text byte is asked for, so a damaged, huge length never reaches ReadRun()
    // or Skip().
    if (length > Left()) {
        // Fewer bytes than the file's size said: the text is not all there.
        if (m_in.Failed())
            return Fail(at + 8, std::string("read error in the ") + what);
        return Fail(at, std::string(what) + " length " + std::to_string(length) + " exceeds the " + Bytes(Left()) +
                            " left");
    }
    const std::uint64_t kept = std::min(length, keep);
    // With nothing to keep, ReadRun() is not called and data stays on this byte; being static, it
    // outlives the call.
    static const unsigned char kNone = 0;
    const unsigned char* data = &kNone;
    if ((kept != 0 && !m_in.ReadRun(kept, m_scratch, data)) || (length != kept && !m_in.Skip(length - kept)))
        return Fail(at + 8, std::string("read error in the ") + what);
    text.offset = at;
    text.length = length;
    text.bytes = reinterpret_cast<const char*>(data);
    text.kept = static_cast<std::size_t>(kept);
    return true;
}

bool SideFileFieldReader::Begins(const char* what, std::uint64_t index, std::uint64_t count)
{
    if (m_damaged)
        return false;
    if (Left() > 0)
        return true;
    const std::string which = std::string(what) + " " + std::to_string(index + 1) + " of " + std::to_string(count);
    // A file cut since it was opened ends before its size: a read error.
    if (m_in.Failed())
        return Fail(Offset(), "read error in " + which);
    return Fail(Offset(), "file ends before " + which);
}

// The caller must have consumed exactly the done values, since Offset() is reported as the start
// of the missing one: done 4 of 10 names item 5.
bool SideFileFieldReader::RunEnds(const char* what, std::uint64_t done, std::uint64_t count)
{
    const std::string which = std::string(what) + " " + std::to_string(done + 1) + " of " + std::to_string(count);
    if (m_in.Failed())
        return Fail(Offset(), std::string("read error in an ") + what);
    if (Left() == 0)
        return Fail(Offset(), "file ends before " + which);
    return Fail(Offset(), "file ends inside " + which + " (8 bytes needed, " + Bytes(Left()) + " left)");
}

}  // namespace QEL
