// Single values read from and written to binary standard I/O streams.
#pragma once

#include <cstdint>
#include <cstdio>

#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Stateless encoders of numbers, strings and byte blocks on a `FILE*` the
/// caller owns: nothing here opens, closes or flushes a stream, and each
/// value is one standard I/O call at the stream's current position.
///
/// Byte order: with `swapBytes` false a number's bytes travel in the host's
/// order; with `swapBytes` true the 4 or 8 bytes of each number are reversed
/// between memory and file. String and block bytes are never reversed; only
/// their length words follow the flag. Passing IOUtil::IsBigEndian() makes
/// the file little-endian on every host.
///
/// Layouts (no padding between values):
///   uint32, float          4 bytes (a float as its IEEE 754 bit pattern)
///   uint64, double         8 bytes (a double as its IEEE 754 bit pattern)
///   string                 uint64 byte count L, then the L UTF-8 bytes, no zero
///   byte block             uint64 byte count L, then the L bytes
///   pair / triple of double  2 or 3 doubles in argument order
///   pair of flags          one uint64 code (see FormVaule)
///   block address word     one uint64 byte offset from the start of the file
///
/// A null `file` touches no stream: reads of numbers give 0 and leave the
/// target unchanged, writes give 0.
class QEL_XML_UTIL_EXPORT BinaryReadWriteUtil {
public:
    BinaryReadWriteUtil() = default;
    BinaryReadWriteUtil(const BinaryReadWriteUtil&) = default;
    BinaryReadWriteUtil& operator=(const BinaryReadWriteUtil&);
    BinaryReadWriteUtil& operator=(BinaryReadWriteUtil&&);

    /// 1 when a whole value was read, else 0. The target changes only on 1.
    static std::size_t BinaryRead(std::FILE* file, std::uint32_t& value, bool swapBytes);
    static std::size_t BinaryRead(std::FILE* file, float& value, bool swapBytes);
    static std::size_t BinaryRead(std::FILE* file, double& value, bool swapBytes);
    static std::size_t BinaryRead(std::FILE* file, std::uint64_t& value, bool swapBytes);

    /// 1 when the whole value was written, 0 on a write error or null file.
    static std::size_t BinaryWrite(std::FILE* file, std::uint32_t value, bool swapBytes);
    static std::size_t BinaryWrite(std::FILE* file, float value, bool swapBytes);
    static std::size_t BinaryWrite(std::FILE* file, double value, bool swapBytes);
    static std::size_t BinaryWrite(std::FILE* file, std::uint64_t value, bool swapBytes);

    /// Code of a pair of flags: 3 when `first` is set, else 2 when `second`
    /// is set, else 1.
    ///
    /// This code and the one ReadData(first, second) decodes are not inverse
    /// (2 reads back as first only, 3 as both). Both tables are kept as they
    /// are because stored files and callers rely on them.
    static unsigned short FormVaule(bool first, bool second);

    /// Writes a uint64 placeholder 0 at the current position P and returns
    /// P; the stream is left at P + 8. A null file, an unknown position or
    /// one that `long` cannot hold (past 2 GiB on Windows) give -1 and
    /// nothing is written.
    static long InitiNextBlockAddr(std::FILE* file, bool swapBytes);
    /// Writes the current position Q as a uint64 into the word at
    /// `blockAddress` and returns the stream to Q, Q past 2 GiB included.
    /// Does nothing for a null file or a negative address.
    static void UpdateNextBlockAddr(std::FILE* file, bool swapBytes, long blockAddress);

    /// Three doubles in order; a double that cannot be read stays unchanged.
    static void ReadData(std::FILE* file, double& x, double& y, double& z, bool swapBytes);
    /// Reads a uint64 code: 3 gives (true, true), 2 gives (true, false), any
    /// other code, an unreadable one and a null file (false, false).
    static void ReadData(std::FILE* file, bool& first, bool& second, bool swapBytes);

    /// A byte block. Releases `data` (delete[]) first and sets it null, then
    /// reads the length word into `size` and, when it is not 0, the bytes
    /// into a block made with new[] that the caller owns (release with
    /// delete[] or pass it back to the next ReadData). When the block cannot
    /// be allocated, std::bad_alloc reaches the caller with `size` already
    /// stored and `data` null.
    ///
    /// A length word larger than the bytes left in the file (a damaged or
    /// truncated file) reads nothing more: `data` stays null, `size` is 0
    /// and the stream is left at the end of the file, so that a reader loop
    /// stops there. The same holds for a stream whose size cannot be known
    /// (a pipe) when it ends before the announced bytes. Always true.
    static bool ReadData(std::FILE* file, unsigned char*& data, std::uint64_t& size, bool swapBytes);
    /// A string, cut before its first zero byte although all its bytes are
    /// consumed. An unreadable length word gives the empty string. A length
    /// word larger than the bytes left gives the empty string and leaves the
    /// stream at the end of the file. False only for a null file, which
    /// leaves `text` unchanged, as does a buffer that cannot be allocated
    /// (std::bad_alloc reaches the caller).
    static bool ReadData(std::FILE* file, UTF8String& text, bool swapBytes);

    /// Length word Bytes(), then the bytes of Value() in one write.
    static void WriteFileData(std::FILE* file, const UTF8String& text, bool swapBytes);
    static void WriteFileData(std::FILE* file, double x, double y, double z, bool swapBytes);
    static void WriteFileData(std::FILE* file, double x, double y, bool swapBytes);
    /// Length word `size`, then the `size` bytes at `data` in one write;
    /// returns the count of data bytes written. A null `data` with a
    /// non-zero `size` writes the length word 0, so that the file stays
    /// readable, and returns 0.
    static std::uint64_t WriteFileData(std::FILE* file, const unsigned char* data, std::uint64_t size, bool swapBytes);
};

}  // namespace QEL
