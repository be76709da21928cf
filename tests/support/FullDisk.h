// A disk that fills up, made for a writer under test: no file it writes
// grows beyond a limit while one is set. POSIX hosts: the process's file
// size limit (RLIMIT_FSIZE, SIGXFSZ ignored), set in a child process only,
// where it touches nothing of the test program. Windows, which has no such
// limit: the CRT's _write wrapped by the linker (FileSizeLimit of
// FileCallFaults.h; a program using this there is linked with
// qel_wrap_file_calls() and the library's objects, qel_xml_util_static).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace qeltest {

class FileSizeLimit;

/// The room a writer finds on its disk; none set at first.
class DiskRoom {
public:
    DiskRoom();
    ~DiskRoom();
    DiskRoom(const DiskRoom&) = delete;
    DiskRoom& operator=(const DiskRoom&) = delete;

    /// No file grows beyond `bytes` from now on; false when that cannot be
    /// set up.
    bool Limit(std::uint64_t bytes);
    /// Room again; false when that cannot be set up.
    bool Lift();

private:
#if defined(_WIN32)
    std::unique_ptr<FileSizeLimit> m_limit;
#else
    rlimit m_unlimited{};
    bool m_known = false;
#endif
};

/// Runs `body` with a DiskRoom of its own (POSIX hosts: in a child process)
/// and answers its result (0 to 255), or kSetUpFailed of ChildProcess.h
/// when the child did not exit normally.
int WithDiskRoom(const std::function<int(DiskRoom&)>& body);

}  // namespace qeltest
