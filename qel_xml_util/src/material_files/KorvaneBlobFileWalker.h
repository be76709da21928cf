// The one reading of the ".qelkorvane" material asset file's bytes.
#pragma once

#include "material_files/KorvaneBlobFileVisitor.h"
#include "side_files/WindowedInput.h"

namespace QEL {

/// Walks a ".qelkorvane" file front to back, handing every field to a
/// visitor. The file: a record count, then per record a key and a text (a
/// length word and UTF-8 bytes each) and a data block (a length word and
/// that many bytes); every number a uint64, little-endian on disk. Every
/// count and length is checked against the bytes left before it is used.
/// Damage is the first field the file does not hold in full, a record count
/// of 0 (a closed writer with no record makes no file), or bytes after the
/// last record; the walk ends there. A file that holds fewer bytes than its
/// size said (cut since it was opened) is a read error where the bytes
/// stop, or after the last record. Internal to the library.
class KorvaneBlobFileWalker {
public:
    /// True when the file was whole: every record its count announced,
    /// nothing after them, and the visitor did not stop the walk.
    static bool Walk(WindowedInput& in, KorvaneBlobFileVisitor& visitor);
};

}  // namespace QEL
