// How far a side file's stream can be trusted to reach.
#pragma once

#include <cstdint>
#include <cstdio>

namespace QEL {

/// The extent of the regular file behind a stream, taken from its
/// descriptor so that the stream's read buffer is kept. Readers bound every
/// count and length word by it; a device or a pipe has no end that could.
/// Internal to the library.
class FileExtent {
public:
    /// Size of the regular file behind `file`; false for anything else.
    static bool RegularFileSize(std::FILE* file, std::uint64_t& size);
    /// Bytes from the stream's position to the end of the regular file
    /// behind it; false for anything else or an unknown position.
    static bool BytesLeft(std::FILE* file, std::uint64_t& left);

    /// The stream's position in 64 bits on every host (`long`, which
    /// ftell answers in, is 32-bit on Windows); -1 when unknown.
    static long long Position(std::FILE* file);
    /// Moves the stream to `position`, past 2 GiB too.
    static bool SeekTo(std::FILE* file, long long position);
};

}  // namespace QEL
