/*
 * Puts wrappers around the program's file calls through the linker's symbol wrapping, so that
 * tests can make a close, a rename, a size-limited write or a flag query fail on demand. Guard
 * objects arm program-wide state in their constructors and clear it in their destructors, and the
 * wrappers consult that state at each call. Because guards of one kind share the same state, a
 * second one overwrites the first, and whichever ends first disarms both.
 */
#include "tests/support/FileCallFaults.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/fs.h>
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

std::atomic<int> g_failingRenames{0};
// Only the renameat wrapper reads this; the Windows one reports ERROR_ACCESS_DENIED whatever is
// stored here.
std::atomic<int> g_renameError{EIO};
std::function<void()> g_afterClose;

bool RenameFails()
{
    if (g_failingRenames.load() <= 0)
        return false;
    --g_failingRenames;
    return true;
}

// The step to run after the close just made, once.
void AfterClose()
{
    // Taken out and cleared before it runs, because the step may close files itself: that nested
    // close finds nothing armed and does not recurse.
    std::function<void()> step = std::move(g_afterClose);
    g_afterClose = nullptr;
    if (step)
        step();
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
extern BOOL(WINAPI* __real___imp_MoveFileExW)(LPCWSTR, LPCWSTR, DWORD);

static int WrappedClose(int fd)
{
    // The descriptor is really closed even when failure is reported. The failure is counted before
    // the step runs, so with a count of 1 the step's own closes are not failed.
    const int result = __real___imp__close(fd);
    const bool fails = CloseFails();
    AfterClose();
    return fails ? -1 : result;
}

static BOOL WINAPI WrappedMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    // Refused before the real call, so both names stay as they were.
    if (RenameFails()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return __real___imp_MoveFileExW(from, to, flags);
}

static int WrappedWrite(int fd, const void* data, unsigned int size)
{
    const std::uint64_t limit = g_sizeLimit.load();
    if (limit != kNoLimit) {
        const long long position = _lseeki64(fd, 0, SEEK_CUR);
        if (position >= 0) {
            const std::uint64_t at = static_cast<std::uint64_t>(position);
            // With a limit of 100, a 20-byte write at offset 90 is cut to 10, a short write; the
            // next one, at 100, has no room and gets ENOSPC. The comparison keeps the unsigned
            // subtraction from wrapping when the position is already past the limit.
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
BOOL(WINAPI* __wrap___imp_MoveFileExW)(LPCWSTR, LPCWSTR, DWORD) = WrappedMoveFileExW;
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
extern "C" int __real_renameat(int fromFolder, const char* from, int toFolder, const char* to);

extern "C" int __wrap_close(int fd)
{
    const int result = __real_close(fd);
    const bool fails = CloseFails();
    AfterClose();
    return fails ? -1 : result;
}

extern "C" int __wrap_renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (RenameFails()) {
        errno = g_renameError.load();
        return -1;
    }
    return __real_renameat(fromFolder, from, toFolder, to);
}

#if defined(__linux__)
namespace {
std::atomic<bool> g_unreadableFlags{false};
}  // namespace

// glibc's ioctl takes its argument through "...": one pointer here. Seen
// from outside the program too: a sanitizer's runtime calls ioctl itself.
extern "C" int __real_ioctl(int fd, unsigned long request, void* argument);

extern "C" __attribute__((visibility("default"))) int __wrap_ioctl(int fd, unsigned long request, void* argument)
{
    // Only the request that reads inode flags fails, with the error a file system without such
    // flags gives; other requests pass through.
    if (g_unreadableFlags.load() && request == static_cast<unsigned long>(FS_IOC_GETFLAGS)) {
        errno = ENOTTY;
        return -1;
    }
    return __real_ioctl(fd, request, argument);
}

namespace qeltest {

UnreadableFlags::UnreadableFlags()
{
    g_unreadableFlags = true;
}

UnreadableFlags::~UnreadableFlags()
{
    g_unreadableFlags = false;
}

}  // namespace qeltest
#endif

#endif

namespace qeltest {

FailingCloses::FailingCloses(int count, int error)
{
    // The error is stored before the count, so a close that sees the new count also finds its
    // error.
    g_closeError = error;
    g_failingCloses = count;
}

FailingCloses::~FailingCloses()
{
    // Drops failures not used up, so they cannot hit closes made after the guard ends.
    g_failingCloses = 0;
}

FailingRenames::FailingRenames(int count, int error)
{
    g_renameError = error;
    g_failingRenames = count;
}

FailingRenames::~FailingRenames()
{
    g_failingRenames = 0;
}

AfterNextClose::AfterNextClose(std::function<void()> step)
{
    g_afterClose = std::move(step);
}

AfterNextClose::~AfterNextClose()
{
    // A step that no close triggered is discarded here, before anything it refers to in the test's
    // scope can go away unnoticed.
    g_afterClose = nullptr;
}

}  // namespace qeltest
