// Reference decoders of the two binary side files, written from their byte
// layouts independently of the library: what a reader must load from any
// bytes, damaged or not, and where the length words and counts stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QEL {
class DataIdToPersistentIdMap;
}

namespace qeltest {

using Bytes = std::vector<std::uint8_t>;

/// Content of a material asset file (".qelkorvane"): key -> (text, data).
struct KorvaneContent {
    bool loaded = false;
    /// The header's record count, and how many records follow it in full.
    std::uint64_t announced = 0;
    std::uint64_t complete = 0;
    std::map<std::string, std::pair<std::string, Bytes>> entries;
    /// Offsets of the record count and of every length word read.
    std::vector<std::size_t> wordOffsets;
};

/// Records are read until the count is reached or a record is not complete
/// in `file`; a complete record with data gives an entry unless its key was
/// seen; key and text end at their first zero byte.
KorvaneContent DecodeKorvane(const Bytes& file);

/// An id list, a data id's lists, a body's entries in the order first
/// entered (a repeated data id has its lists replaced in place).
using IdLists = std::vector<std::vector<int>>;
using BodyEntries = std::vector<std::pair<std::string, IdLists>>;

/// Content of a persistent-id side file (".qelid"): body id -> entries.
struct PidContent {
    bool loaded = false;
    /// The header's body count, and how many body records follow it in full.
    std::uint64_t announced = 0;
    std::uint64_t complete = 0;
    std::map<std::string, BodyEntries> bodies;
    /// Offsets of the body count and of every count and length word read.
    std::vector<std::size_t> wordOffsets;
};

/// Body records are read until the count is reached or a record is not
/// complete in `file`; a complete record gives a map unless it has no
/// entries, its body id is empty or was seen. Entries without lists, and
/// lists without ids, are left out; each id is the low 32 bits of its word.
PidContent DecodePid(const Bytes& file);

/// What a loaded map holds, read through its promised access only
/// (SubObjectCount, DataId, PersistentID, the lists' Size and [i]): its
/// entries in map order.
BodyEntries EntriesOf(const QEL::DataIdToPersistentIdMap& map);

/// Little-endian word `value` written over the 8 bytes at `offset`.
Bytes WithWord(Bytes file, std::size_t offset, std::uint64_t value);

}  // namespace qeltest
