// Writers run in a child process, where a file size limit, another user or
// a mount of its own touch nothing of the test program (POSIX hosts), and
// what a write left behind, told back through the exit code (or, on
// Windows, where the writers run in the test program, as its answer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qeltest {

/// What a write left behind, one bit each; 0 is the sound outcome.
enum WriteOutcome : int {
    kCloseAnsweredTrue = 1,
    kPreviousChanged = 2,
    kTemporaryLeft = 4,
    kPreviousUnreadable = 8,
    kSetUpFailed = 64,
};

/// The bits for a write whose close answered `closed`, after which
/// `folder` should hold the file `target` alone, still with `previous`.
int WriteOutcomeOf(bool closed, const std::string& folder, const std::string& target,
                   const std::vector<std::uint8_t>& previous);

#if !defined(_WIN32)
/// Runs `body` in a child process and answers its result (0 to 255), or
/// kSetUpFailed when the child did not exit normally.
int InChild(const std::function<int()>& body);
#endif

}  // namespace qeltest
