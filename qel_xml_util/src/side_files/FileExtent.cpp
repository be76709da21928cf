/*
 * Measures the regular file behind a C stream, taking the size from the descriptor and the
 * position from the stream; BytesLeft combines the two. The platform branches select calls with
 * 64-bit offsets on Windows.
 */
#include "side_files/FileExtent.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace QEL {

bool FileExtent::RegularFileSize(std::FILE* file, std::uint64_t& size)
{
    if (!file)
        return false;
#if defined(_WIN32)
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0)
        return false;
#else
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
#endif
    size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
    return true;
}

long long FileExtent::Position(std::FILE* file)
{
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return static_cast<long long>(ftello(file));
#endif
}

bool FileExtent::SeekTo(std::FILE* file, long long position)
{
#if defined(_WIN32)
    return _fseeki64(file, position, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

bool FileExtent::BytesLeft(std::FILE* file, std::uint64_t& left)
{
    if (!file)
        return false;
    const long long position = Position(file);
    std::uint64_t size = 0;
    if (position < 0 || !RegularFileSize(file, size))
        return false;
    std::uint64_t at = static_cast<std::uint64_t>(position);
    // Seeking past the end is allowed, so the difference is clamped instead of wrapping: size 10
    // at position 4 leaves 6, at position 12 leaves 0.
    left = size > at ? size - at : 0;
    return true;
}

}  // namespace QEL
