// What a side-file loader counted on its walk, for its reader's result.
#pragma once

#include <cstdint>

#include "qel_xml_util/side_files/SideFileReadResult.h"
#include "side_files/SideFileDamage.h"

namespace QEL {

/// The counts a loader's visitor keeps as the walk goes, and the damage it
/// was told of. Internal to the library.
struct SideFileReadTally {
    /// The header's record count; 0 when it could not be read.
    std::uint64_t count = 0;
    /// Records read in full, kept or not.
    std::uint64_t recordsRead = 0;
    /// Entries put into the caller's map.
    std::uint64_t loaded = 0;
    SideFileDamage damage;

    /// Fills `result` for an opened file that was (not) `whole`.
    void Fill(bool whole, SideFileReadResult& result) const
    {
        result.opened = true;
        result.whole = whole;
        result.recordsRead = recordsRead;
        result.loaded = loaded;
        result.damageOffset = damage.offset;
        result.damageReason = damage.reason;
    }
};

}  // namespace QEL
