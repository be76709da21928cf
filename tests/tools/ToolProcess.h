// Runs the built qelxml program as a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {

struct ToolResult {
    /// Exit status, or -1 when the program did not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

/// How the program is run.
struct RunOptions {
    /// The folder it runs in; the test's own when empty.
    std::string workDir;
    /// Where standard output goes instead of being collected (e.g.
    /// "/dev/full"; `out` then stays empty).
    std::string outputFile;
    /// Standard output is a file opened for reading only, so that every
    /// write to it fails (a full device has no Windows form). `out` stays
    /// empty.
    bool readOnlyOutput = false;
    /// "NAME=value" settings added to its environment, each in place of
    /// the test's own setting of that name.
    std::vector<std::string> environment;
    /// The largest file it may write (RLIMIT_FSIZE, writes beyond fail
    /// with EFBIG); 0 for no limit.
    std::uint64_t fileSizeLimit = 0;
    /// Standard output is a pipe whose reading end is closed before the
    /// program starts, as when `| head` has gone; SIGPIPE has its default
    /// action, as under a shell. `out` stays empty.
    bool closedPipe = false;
    /// Standard error is a pseudo-terminal (POSIX only), whose output the
    /// result's `err` holds as the terminal got it (line ends as "\r\n").
    bool errorTerminal = false;
    /// With `inputGiven`, standard input is a file holding `input` (perhaps
    /// nothing); else it is the test's own.
    std::string input;
    bool inputGiven = false;
};

/// Runs qelxml with `args` and collects its exit status, standard output
/// and standard error. Every test starts the program here.
ToolResult RunQelxml(const std::vector<std::string>& args, const RunOptions& options);
/// The same, in `workDir` when it is not empty.
ToolResult RunQelxml(const std::vector<std::string>& args, const std::string& workDir = std::string());

#if defined(_WIN32)
/// `text` (UTF-8) as UTF-16, where a surrogate written in UTF-8's
/// three-byte form (ED A0..BF xx, which well-formed UTF-8 never holds)
/// stands for that unit alone: a test names with it what only a UTF-16 name
/// can hold. Every argument of RunQelxml goes through it.
std::wstring Utf16(const std::string& text);
#endif

/// The options a help text or manual tells of, in order, each once: every
/// "--name" and "-x" that starts a word (after a space, '[', '|', '(' or a
/// line start), not "--" alone nor a negative number.
std::vector<std::string> OptionsIn(const std::string& text);

/// Path of the golden file `name`, relative to tests/data.
std::string ToolData(const std::string& name);

}  // namespace qeltest
