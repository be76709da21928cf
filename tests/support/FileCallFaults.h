// Faults of the calls the side-file rules close and write their files with,
// made on purpose: a program links this support and wraps those calls with
// the linker (qel_wrap_file_calls() in tests/support/CMakeLists.txt), so
// that the library's objects linked into it call the wrappers. Where the
// library is a shared library of its own, its calls are not the wrapped ones.
#pragma once

#include <cstdint>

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
