/*
 * Makes closes, and on Windows writes, fail on demand by wrapping the C library's calls. The scope
 * objects hold no state: they set process-wide atomics which the wrappers consult on each call. A
 * second scope of the same kind thus overwrites the first, and the end of either clears the fault
 * for both, so such scopes must not overlap.
 */
#include "tests/support/FileCallFaults.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::atomic<int> g_failingCloses{0};
std::atomic<int> g_closeError{EIO};

// Whether the close just made is to be reported as failed.
bool CloseFails()
{
    if (g_failingCloses.load() <= 0)
        return false;
    --g_failingCloses;
    errno = g_closeError.load();
    return true;
}

}  // namespace

#if defined(_WIN32)

namespace {

constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};
std::atomic<std::uint64_t> g_sizeLimit{kNoLimit};

}  // namespace

// The CRT's functions are called through their import slots (__imp_...):
// those are what the linker wraps, and each wrapper is such a slot too.
extern "C" {
extern int (*__real___imp__close)(int);
extern int (*__real___imp__write)(int, const void*, unsigned int);

static int WrappedClose(int fd)
{
    // The real close comes first, so the descriptor is gone and the chosen errno is set last,
    // where nothing overwrites it.
    const int result = __real___imp__close(fd);
    return CloseFails() ? -1 : result;
}

static int WrappedWrite(int fd, const void* data, unsigned int size)
{
    const std::uint64_t limit = g_sizeLimit.load();
    if (limit != kNoLimit) {
        // A descriptor that cannot seek, such as a pipe, answers -1 here and is written without a
        // limit.
        const long long position = _lseeki64(fd, 0, SEEK_CUR);
        if (position >= 0) {
            const std::uint64_t at = static_cast<std::uint64_t>(position);
            // With a limit of 10, a write of 8 bytes at offset 6 has room for 4 and is cut to
            // that; the next, at 10, has none and fails. An offset already past the limit counts
            // as no room instead of wrapping.
            const std::uint64_t room = at < limit ? limit - at : 0;
            if (room == 0) {
                errno = ENOSPC;
                return -1;
            }
            if (room < size)
                size = static_cast<unsigned int>(room);
        }
    }
    return __real___imp__write(fd, data, size);
}

int (*__wrap___imp__close)(int) = WrappedClose;
int (*__wrap___imp__write)(int, const void*, unsigned int) = WrappedWrite;
}

namespace qeltest {

FileSizeLimit::FileSizeLimit(std::uint64_t limit)
{
    g_sizeLimit = limit;
}

FileSizeLimit::~FileSizeLimit()
{
    Lift();
}

void FileSizeLimit::Lift()
{
    g_sizeLimit = kNoLimit;
}

}  // namespace qeltest

#else

extern "C" int __real_close(int fd);

extern "C" int __wrap_close(int fd)
{
    // Closed for real before a failure is reported, so a test leaks no descriptor and errno keeps
    // the chosen error.
    const int result = __real_close(fd);
    return CloseFails() ? -1 : result;
}

#endif

namespace qeltest {

FailingCloses::FailingCloses(int count, int error)
{
    // Stored before the count, so that a close on another thread which sees the new count also
    // finds its error.
    g_closeError = error;
    g_failingCloses = count;
}

FailingCloses::~FailingCloses()
{
    // Failures not used up are dropped.
    g_failingCloses = 0;
}

}  // namespace qeltest
