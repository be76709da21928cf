// What a walk over a ".qelkorvane" material asset file reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "side_files/SideFileDamage.h"
#include "side_files/SideFileFieldReader.h"

namespace QEL {

/// The data bytes of one record, which the visitor may take (all at once
/// or in pieces) while it is given them; what it leaves is passed over.
class KorvaneBlobData {
public:
    virtual ~KorvaneBlobData() = default;
    /// All of them into `to`, which holds the data length.
    virtual bool ReadInto(unsigned char* to) = 0;
    /// All of them, handed to `take(data, size)` a piece at a time.
    virtual bool ReadPieces(const std::function<void(const unsigned char*, std::size_t)>& take) = 0;
};

/// Receives the fields of a ".qelkorvane" file from KorvaneBlobFileWalker in
/// file order, each with the offset it starts at, and at most one Damage(),
/// last. Every call has a default that does nothing. Internal to the
/// library.
class KorvaneBlobFileVisitor {
public:
    virtual ~KorvaneBlobFileVisitor() = default;

    /// The most bytes of a key or text handed over; the rest is passed over.
    virtual std::uint64_t TextBytesKept() const { return std::numeric_limits<std::uint64_t>::max(); }
    /// True once the visitor wants nothing more: the walk then ends before
    /// the next record, telling Stopping() the offset it reached.
    virtual bool Stopped() const { return false; }
    virtual void Stopping(std::uint64_t /*offset*/) {}

    /// The count, with the offset of its 8-byte word.
    virtual void RecordCount(std::uint64_t /*offset*/, std::uint64_t /*count*/) {}
    virtual void BeginRecord(std::uint64_t /*offset*/) {}
    virtual void Key(const SideFileText& /*key*/) {}
    virtual void Text(const SideFileText& /*text*/) {}
    /// The data length word was read and the bytes are all there: they start
    /// at `offset`.
    virtual void Data(std::uint64_t /*offset*/, std::uint64_t /*length*/, KorvaneBlobData& /*data*/) {}
    /// The record was read in full.
    virtual void EndRecord() {}
    /// Every record the count announced was read in full.
    virtual void EndRecords() {}
    virtual void Damage(const SideFileDamage& /*damage*/) {}
};

}  // namespace QEL
