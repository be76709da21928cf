// The one reading of the ".qelid" side file's bytes.
#pragma once

#include "persistent_ids/SubObjectPersistentIdVisitor.h"
#include "side_files/WindowedInput.h"

namespace QEL {

/// Walks a ".qelid" file front to back, handing every field to a visitor
/// (see SubObjectPersistentIdFile for the layout), or, to a visitor that
/// takes them so, each entry that lies whole in the input's window in one
/// call. Every count and length is checked against the bytes left before
/// it is used, so no loop outlasts the file. Damage is the first field the
/// file does not hold in full, a body count of 0 in front of body records,
/// or bytes after the last body record; the walk ends there. A file that
/// holds fewer bytes than its size said (cut since it was opened) is a read
/// error where the bytes stop, or after the last record. A body or data
/// id that is empty is no damage: the record is read like any other.
/// Internal to the library.
class SubObjectPersistentIdWalker {
public:
    /// True when the file was whole: every body record its count announced,
    /// nothing after them, and the visitor did not stop the walk.
    static bool Walk(WindowedInput& in, SubObjectPersistentIdVisitor& visitor);
};

}  // namespace QEL
