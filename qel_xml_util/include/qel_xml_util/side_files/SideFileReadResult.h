// What a side-file reader found, beside its true or false.
#pragma once

#include <cstdint>
#include <string>

namespace QEL {

/// Filled by the readers of ".qelid" and ".qelkorvane" files
/// (SubObjectPersistentIdReader::LoadSubObjectPersistentIds,
/// KorvaneBlobExternalFileReader::LoadKorvaneFromExternalFile) when given
/// one, so that a cut or damaged file can be told from a whole one: both
/// load what they hold and answer true.
struct SideFileReadResult {
    /// The file was opened (a regular file) and read.
    bool opened = false;
    /// The file held every record its count announced and nothing after
    /// them. False for a file that was not opened.
    bool whole = false;
    /// Records (bodies, material records) read in full, whether or not the
    /// reader's rules kept them.
    std::uint64_t recordsRead = 0;
    /// Entries put into the caller's map.
    std::uint64_t loaded = 0;
    /// Where the first damage begins, as a byte offset from the file's
    /// start: the field the file does not hold as its counts and lengths
    /// say. 0 when whole.
    std::uint64_t damageOffset = 0;
    /// What the damage is, in English (as `qelxml check` says it); empty
    /// when whole or not opened.
    std::string damageReason;
};

}  // namespace QEL
