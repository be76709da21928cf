/*
 * Runs a test body in a forked child and sums up, as combined flags, what an attempted write left
 * behind in its folder.
 */
#include "tests/support/ChildProcess.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/TempDir.h"

namespace qeltest {

int WriteOutcomeOf(bool closed, const std::string& folder, const std::string& target,
                   const std::vector<std::uint8_t>& previous)
{
    int found = closed ? kCloseAnsweredTrue : 0;
    if (ReadBytes(folder + "/" + target) != previous)
        found |= kPreviousChanged;
    if (FolderNames(folder) != std::vector<std::string>{target})
        found |= kTemporaryLeft;
    return found;
}

#if !defined(_WIN32)
// The body's result comes back as the exit status, of which only the low 8 bits survive. _exit
// skips the exit handlers and stdio buffers inherited from the parent, which would otherwise run
// and be flushed twice.
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    // The failed fork is tested first, because waitpid(-1) would wait for any child. A child ended
    // by a signal also gives kSetUpFailed.
    if (child < 0 || waitpid(child, &status, 0) != child)
        return kSetUpFailed;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSetUpFailed;
}
#endif

}  // namespace qeltest
