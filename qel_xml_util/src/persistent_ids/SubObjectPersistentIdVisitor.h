// What a walk over a ".qelid" side file reports, field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileDamage.h"
#include "side_files/SideFileFieldReader.h"

namespace QEL {

/// An entry of a ".qelid" record that lies whole in the walker's window,
/// handed over in one call (SubObjectPersistentIdVisitor::Entry). Every
/// count in it was checked against its bytes, so reading its lists cannot
/// run past them. Valid only during the call. Internal to the library.
struct SubObjectPersistentIdEntry {
    /// Offset of the data id's length word.
    std::uint64_t offset = 0;
    /// The data id's bytes, all of them.
    const char* dataId = nullptr;
    std::size_t dataIdLength = 0;
    std::uint64_t listCount = 0;
    /// The id lists that hold at least one id.
    std::uint64_t filledLists = 0;
    /// The first id list's count word.
    const unsigned char* lists = nullptr;
    bool swapBytes = false;

    /// Hands each id list to `take(count, ids)` in file order; `ids` holds
    /// `count` ids as stored, read with Id().
    template <typename Take>
    void ForEachList(Take take) const
    {
        const unsigned char* at = lists;
        for (std::uint64_t l = 0; l < listCount; ++l) {
            const std::uint64_t count = ByteOrder::LoadU64(at, swapBytes);
            take(count, at + 8);
            at += 8 + 8 * count;
        }
    }

    /// Id `i` of a list given by ForEachList().
    std::uint64_t Id(const unsigned char* ids, std::size_t i) const
    {
        return ByteOrder::LoadU64(ids + 8 * i, swapBytes);
    }
};

/// Receives the fields of a ".qelid" file from SubObjectPersistentIdWalker
/// in file order, each with the offset it starts at, and at most one
/// Damage(), last. Every call has a default that does nothing, so a visitor
/// takes only what it needs. Internal to the library.
class SubObjectPersistentIdVisitor {
public:
    virtual ~SubObjectPersistentIdVisitor() = default;

    /// The most bytes of a body id or data id handed over; the rest of a
    /// longer one is passed over (its full length is still given).
    virtual std::uint64_t TextBytesKept() const { return std::numeric_limits<std::uint64_t>::max(); }
    /// Whether EntryCount() is to be given the number of entries with id
    /// lists, which costs a first pass over each record. That pass also
    /// finds a record that is not all there before any of its entries is
    /// reported: such a record gets no entry calls, only Damage().
    virtual bool CountsListedEntries() const { return false; }
    /// Whether an entry that lies whole in the window is to be handed over
    /// in one Entry() call in place of its field calls (BeginEntry() to
    /// EndEntry()), Stopped() being asked before it as before any entry.
    /// An entry that is not all there, or is larger than the window, still
    /// comes field by field, so damage is told as for any visitor.
    virtual bool TakesWholeEntries() const { return false; }
    /// True once the visitor wants nothing more: the walk then ends before
    /// the next body, entry, id list or run of ids, telling Stopping() the
    /// offset it reached.
    virtual bool Stopped() const { return false; }
    virtual void Stopping(std::uint64_t /*offset*/) {}

    // Each count comes with the offset of its 8-byte word.
    virtual void BodyCount(std::uint64_t /*offset*/, std::uint64_t /*count*/) {}
    virtual void BeginBody(std::uint64_t /*offset*/) {}
    virtual void BodyId(const SideFileText& /*id*/) {}
    /// `listed`: the entries with at least one id list, when asked for.
    virtual void EntryCount(std::uint64_t /*offset*/, std::uint64_t /*count*/, std::uint64_t /*listed*/) {}
    /// A whole entry, when TakesWholeEntries().
    virtual void Entry(const SubObjectPersistentIdEntry& /*entry*/) {}
    virtual void BeginEntry(std::uint64_t /*offset*/) {}
    virtual void DataId(const SideFileText& /*id*/) {}
    virtual void ListCount(std::uint64_t /*offset*/, std::uint64_t /*count*/) {}
    virtual void BeginIdList(std::uint64_t /*offset*/) {}
    virtual void IdCount(std::uint64_t /*offset*/, std::uint64_t /*count*/) {}
    /// `count` ids as stored, 8 bytes each, the first at `offset`.
    virtual void Ids(std::uint64_t /*offset*/, const std::uint64_t* /*raw*/, std::size_t /*count*/) {}
    virtual void EndIdList() {}
    virtual void EndEntry() {}
    /// The body record was read in full.
    virtual void EndBody() {}
    /// Every body record the count announced was read in full.
    virtual void EndBodies() {}
    virtual void Damage(const SideFileDamage& /*damage*/) {}
};

}  // namespace QEL
