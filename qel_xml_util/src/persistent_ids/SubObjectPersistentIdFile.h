// Layout of the persistent-id side file, shared by its writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

namespace QEL {

class SideFileOutput;

/// The ".qelid" side file (internal to the library). Every number is a
/// uint64, little-endian on disk; strings are a uint64 byte count and the
/// UTF-8 bytes:
///
///   file   = body count B, then B body records
///   record = body id (string), entry count N, N entries
///   entry  = data id (string), list count M, M id lists
///   list   = id count P, P ids (each int sign-extended to 64 bits)
class SubObjectPersistentIdFile {
public:
    /// The side file of a document: the document path up to the last '.'
    /// of its file name, then ".qelid"; a file name without '.' gets
    /// ".qelid" appended. Dots in folder names are never cut at, so the
    /// side file always lands beside its document.
    static UTF16String SidePath(const UTF16String& documentPath);

    /// Puts the record of one body at the end of `out`, with numbers in
    /// file order when `swapBytes` says the host is big-endian. Data ids
    /// whose list of id lists is empty get no entry. No copy of the body is
    /// held: the entry count is put as 0 and patched after the walk over
    /// the map. Returns the number of entries; whether the bytes reached
    /// the file is `out`'s to tell.
    static std::uint64_t WriteRecord(SideFileOutput& out, const UTF8String& bodyId, const DataIdToPersistentIdMap& ids,
                                     bool swapBytes);
};

}  // namespace QEL
