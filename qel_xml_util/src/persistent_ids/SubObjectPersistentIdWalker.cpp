#include "persistent_ids/SubObjectPersistentIdWalker.h"

#include <algorithm>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileFieldReader.h"

namespace QEL {

namespace {

// Ids handed over at a time.
constexpr std::size_t kIdRun = 512;

// A record that is not all there walked without reporting its entries, to
// find its damage.
class ListedEntryCounter {
public:
    std::uint64_t TextBytesKept() const { return 0; }
    bool Stopped() const { return false; }
    void Stopping(std::uint64_t) {}
    void BeginEntry(std::uint64_t) {}
    void DataId(const SideFileText&) {}
    void ListCount(std::uint64_t, std::uint64_t count)
    {
        if (count != 0)
            ++listed;
    }
    void BeginIdList(std::uint64_t) {}
    void IdCount(std::uint64_t, std::uint64_t) {}
    void Ids(std::uint64_t, const std::uint64_t*, std::size_t) {}
    void EndIdList() {}
    void EndEntry() {}

    std::uint64_t listed = 0;
};

template <typename Visitor>
bool Stops(SideFileFieldReader& in, Visitor& visitor)
{
    if (!visitor.Stopped())
        return false;
    visitor.Stopping(in.Offset());
    return true;
}

template <typename Visitor>
bool WalkIds(SideFileFieldReader& in, Visitor& visitor, std::uint64_t count)
{
    WindowedInput& input = in.Input();
    std::uint64_t raw[kIdRun];
    std::uint64_t done = 0;
    while (done < count) {
        if (Stops(in, visitor))
            return false;
        const std::uint64_t run = std::min<std::uint64_t>({count - done, kIdRun, in.Left() / 8});
        if (run == 0)
            return in.RunEnds("id", done, count);
        const std::uint64_t at = in.Offset();
        std::size_t n = 0;
        const bool read = input.ReadU64Run(run, [&](std::uint64_t id) { raw[n++] = id; });
        if (n != 0)
            visitor.Ids(at, raw, n);
        done += n;
        if (!read)
            return in.RunEnds("id", done, count);
    }
    return true;
}

template <typename Visitor>
bool WalkEntry(SideFileFieldReader& in, Visitor& visitor, std::uint64_t e, std::uint64_t entries, SideFileText& text)
{
    if (!in.Begins("entry", e, entries))
        return false;
    visitor.BeginEntry(in.Offset());
    std::uint64_t lists = 0;
    if (!in.ReadText(text, visitor.TextBytesKept(), "data id"))
        return false;
    visitor.DataId(text);
    const std::uint64_t listsAt = in.Offset();
    if (!in.ReadCount(lists, "list count"))
        return false;
    visitor.ListCount(listsAt, lists);
    for (std::uint64_t l = 0; l < lists; ++l) {
        if (Stops(in, visitor))
            return false;
        if (!in.Begins("id list", l, lists))
            return false;
        const std::uint64_t idsAt = in.Offset();
        visitor.BeginIdList(idsAt);
        std::uint64_t ids = 0;
        if (!in.ReadCount(ids, "id count"))
            return false;
        visitor.IdCount(idsAt, ids);
        if (!WalkIds(in, visitor, ids))
            return false;
        visitor.EndIdList();
    }
    visitor.EndEntry();
    return true;
}

template <typename Visitor>
bool WalkEntries(SideFileFieldReader& in, Visitor& visitor, std::uint64_t entries)
{
    SideFileText text;
    for (std::uint64_t e = 0; e < entries; ++e) {
        if (Stops(in, visitor) || !WalkEntry(in, visitor, e, entries, text))
            return false;
    }
    return true;
}

// The entry at `at` when all of it lies before `end`: `entry` describes it
// and its end is given; null when it does not (the bytes end inside it).
inline const unsigned char* WholeEntry(const unsigned char* at, const unsigned char* end,
                                       SubObjectPersistentIdEntry& entry)
{
    const bool swap = entry.swapBytes;
    if (end - at < 16)
        return nullptr;
    const std::uint64_t length = ByteOrder::LoadU64(at, swap);
    if (length > static_cast<std::uint64_t>(end - at) - 16)
        return nullptr;
    entry.dataId = reinterpret_cast<const char*>(at + 8);
    entry.dataIdLength = static_cast<std::size_t>(length);
    at += 8 + length;
    const std::uint64_t lists = ByteOrder::LoadU64(at, swap);
    at += 8;
    entry.listCount = lists;
    entry.lists = at;
    std::uint64_t filled = 0;
    for (std::uint64_t l = 0; l < lists; ++l) {
        if (end - at < 8)
            return nullptr;
        const std::uint64_t ids = ByteOrder::LoadU64(at, swap);
        at += 8;
        if (ids > static_cast<std::uint64_t>(end - at) / 8)
            return nullptr;
        at += 8 * ids;
        filled += ids != 0 ? 1 : 0;
    }
    entry.filledLists = filled;
    return at;
}

// The size of the entry at the input's offset when it lies whole in the
// window, after topping the window up if need be; 0 when it does not.
inline std::size_t WholeEntry(WindowedInput& input, SubObjectPersistentIdEntry& entry)
{
    const unsigned char* at = input.Ready();
    const unsigned char* end = WholeEntry(at, at + input.ReadyBytes(), entry);
    if (!end) {
        if (!input.FillWindow())
            return 0;
        at = input.Ready();
        end = WholeEntry(at, at + input.ReadyBytes(), entry);
        if (!end)
            return 0;
    }
    return static_cast<std::size_t>(end - at);
}

// The entries for a visitor that takes them whole: each one in the window
// is decoded from there and handed over at once, any other walked field by
// field. Flattened, as is the counting pass, so that the check of each
// entry is inlined into the loop that runs once per entry.
[[gnu::flatten]] bool WalkWholeEntries(SideFileFieldReader& in, SubObjectPersistentIdVisitor& visitor,
                                       std::uint64_t entries)
{
    WindowedInput& input = in.Input();
    SubObjectPersistentIdEntry entry;
    entry.swapBytes = input.SwapBytes();
    SideFileText text;
    for (std::uint64_t e = 0; e < entries; ++e) {
        if (Stops(in, visitor))
            return false;
        const std::size_t size = WholeEntry(input, entry);
        if (size == 0) {
            if (!WalkEntry(in, visitor, e, entries, text))
                return false;
            continue;
        }
        entry.offset = input.Offset();
        visitor.Entry(entry);
        input.Advance(size);
    }
    return true;
}

// The entries of a record passed over once, reading only their counts and
// lengths: the number with id lists, or false with the damage that ends the
// record (found by walking the entries again, field by field, so that it is
// told as the reporting walk would tell it).
[[gnu::flatten]] bool CountListed(SideFileFieldReader& in, std::uint64_t entries, std::uint64_t& listed)
{
    WindowedInput& input = in.Input();
    const std::uint64_t start = in.Offset();
    // The record is read from the file once: what this pass reads is kept
    // for the walk that follows it.
    input.Hold();
    SubObjectPersistentIdEntry entry;
    entry.swapBytes = input.SwapBytes();
    std::uint64_t counted = 0;
    bool whole = true;
    for (std::uint64_t e = 0; whole && e < entries; ++e) {
        const std::size_t size = WholeEntry(input, entry);
        std::uint64_t lists = entry.listCount;
        if (size != 0) {
            input.Advance(size);
        } else {
            std::uint64_t length = 0;
            whole = input.ReadU64(length) && input.Skip(length) && input.ReadU64(lists);
            for (std::uint64_t l = 0; whole && l < lists; ++l) {
                std::uint64_t ids = 0;
                whole = input.ReadU64(ids) && ids <= input.Left() / 8 && input.Skip(ids * 8);
            }
        }
        if (whole && lists != 0)
            ++counted;
    }
    if (!input.RewindTo(start))
        return in.Fail(start, "read error: the entries cannot be read a second time");
    if (!whole) {
        ListedEntryCounter counter;
        if (!WalkEntries(in, counter, entries))
            return false;
        return in.Fail(start, "read error: the entries cannot be read a second time");
    }
    listed = counted;
    return true;
}

bool WalkBodies(SideFileFieldReader& in, SubObjectPersistentIdVisitor& visitor)
{
    std::uint64_t bodies = 0;
    if (!in.ReadCount(bodies, "body count"))
        return false;
    visitor.BodyCount(0, bodies);
    if (bodies == 0 && in.Left() > 0)
        return in.Fail(0, "body count is 0 but " + SideFileFieldReader::Bytes(in.Left()) +
                              " of body records follow: the final count was never written, and the library loads "
                              "nothing from this file");
    SideFileText id;
    for (std::uint64_t b = 0; b < bodies; ++b) {
        if (Stops(in, visitor) || !in.Begins("body record", b, bodies))
            return false;
        visitor.BeginBody(in.Offset());
        if (!in.ReadText(id, visitor.TextBytesKept(), "body id"))
            return false;
        visitor.BodyId(id);
        std::uint64_t entries = 0;
        const std::uint64_t entriesAt = in.Offset();
        if (!in.ReadCount(entries, "entry count"))
            return false;
        std::uint64_t listed = 0;
        if (visitor.CountsListedEntries() && entries != 0 && !CountListed(in, entries, listed))
            return false;
        visitor.EntryCount(entriesAt, entries, listed);
        if (!(visitor.TakesWholeEntries() ? WalkWholeEntries(in, visitor, entries) : WalkEntries(in, visitor, entries)))
            return false;
        visitor.EndBody();
    }
    visitor.EndBodies();
    if (in.Left() > 0)
        return in.Fail(in.Offset(), SideFileFieldReader::Bytes(in.Left()) + " after the last body record");
    // Fewer bytes than the file's size said: what followed is not known.
    if (in.Input().Failed())
        return in.Fail(in.Offset(), "read error after the last body record");
    return true;
}

}  // namespace

bool SubObjectPersistentIdWalker::Walk(WindowedInput& input, SubObjectPersistentIdVisitor& visitor)
{
    SideFileFieldReader in(input);
    if (WalkBodies(in, visitor))
        return true;
    if (in.Damaged())
        visitor.Damage(in.Damage());
    return false;
}

}  // namespace QEL
