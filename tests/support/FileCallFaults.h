// Faults of the calls the side-file rules close and write their files with,
// made on purpose: a program links this support and wraps those calls with
// the linker (qel_wrap_file_calls() in tests/support/CMakeLists.txt), so
// that the library's objects linked into it call the wrappers. Where the
// library is a shared library of its own, its calls are not the wrapped ones.
#pragma once

#include <cstdint>
#include <functional>

namespace qeltest {

/// The next `count` closes of a file descriptor fail with `error` (the
/// descriptor is released either way, as Linux and the Windows CRT both
/// do); none once the scope ends.
class FailingCloses {
public:
    FailingCloses(int count, int error);
    ~FailingCloses();
    FailingCloses(const FailingCloses&) = delete;
    FailingCloses& operator=(const FailingCloses&) = delete;
};

/// The next `count` renames of a file (renameat; on Windows MoveFileExW)
/// fail with `error` (on Windows ERROR_ACCESS_DENIED) and move nothing;
/// none once the scope ends.
class FailingRenames {
public:
    FailingRenames(int count, int error);
    ~FailingRenames();
    FailingRenames(const FailingRenames&) = delete;
    FailingRenames& operator=(const FailingRenames&) = delete;
};

/// Right after the next close of a file descriptor, `step` runs (another
/// program acting between a close and what follows it); nothing once the
/// scope ends.
class AfterNextClose {
public:
    explicit AfterNextClose(std::function<void()> step);
    ~AfterNextClose();
    AfterNextClose(const AfterNextClose&) = delete;
    AfterNextClose& operator=(const AfterNextClose&) = delete;
};

#if defined(__linux__)
/// While the scope is active, reading a file's or folder's flags
/// (FS_IOC_GETFLAGS) fails with ENOTTY, as on a file system without them.
class UnreadableFlags {
public:
    UnreadableFlags();
    ~UnreadableFlags();
    UnreadableFlags(const UnreadableFlags&) = delete;
    UnreadableFlags& operator=(const UnreadableFlags&) = delete;
};
#endif

#if defined(_WIN32)
/// A disk that fills up: while the scope is active (until Lift()), no file
/// written through the CRT's _write grows beyond `limit` bytes. A write
/// that would cross it writes what fits and answers that; one at the limit
/// answers -1 with ENOSPC, as the CRT does on ERROR_DISK_FULL. Windows has
/// no per-process file size limit (RLIMIT_FSIZE) to make one with.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Room again: later writes go through whole.
    void Lift();
};
#endif

}  // namespace qeltest
