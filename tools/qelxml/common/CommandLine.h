// Argument handling and error reporting shared by the qelxml commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qelxml {

/// Exit statuses, as diff and cmp have them: 0 done and sound (or equal),
/// 1 damaged (check, dump, ids) or different (diff, demo), 2 trouble: wrong
/// usage, a file that cannot be opened or read, an output that cannot be
/// written. Trouble outranks damage when a run has both.
enum ExitStatus { kExitOk = 0, kExitDamaged = 1, kExitDifferent = 1, kExitTrouble = 2, kExitUsage = 2 };

/// The worse of two statuses: trouble over damage over done.
inline int WorseStatus(int a, int b)
{
    return a > b ? a : b;
}

/// What `dump` and `ids` write at most unless --max-output says otherwise:
/// 1 GiB (a 100 MB side file dumps to about 550 MB of JSON), so that a
/// hostile file cannot fill a disk.
constexpr std::uint64_t kDefaultMaxOutput = std::uint64_t{1} << 30;
/// A number of bytes written in decimal digits only.
bool ParseByteCount(const std::string& text, std::uint64_t& count);

/// Prints one line on standard error: "qelxml: <message>; see 'qelxml
/// <command> --help'", the command taken from the first line of `usage`.
int UsageError(const std::string& message, const char* usage);
/// Prints "qelxml: <path>: <reason>" on standard error; returns
/// kExitTrouble.
int FileError(const std::string& path, const std::string& reason);
/// Prints `usage` on standard output (for --help).
int PrintUsage(const char* usage);
/// Prints "qelxml <version>" on standard output (for --version).
int PrintVersion();
/// Makes a write to a pipe whose reader went away fail with EPIPE instead of
/// ending the process, so that FinishStandardOutput tells it (exit status
/// 1). No-op where there is no SIGPIPE.
void IgnoreBrokenPipe();
/// Keeps the reason of the first write to standard output that failed, for
/// FinishStandardOutput to tell.
void NoteStandardOutputError(int error);
/// Flushes and closes standard output. When any write to it, the flush or
/// the close failed, says so on standard error and returns kExitTrouble;
/// otherwise returns `status`.
int FinishStandardOutput(int status);

/// Walks a command's arguments: options (`--name value`, `--name=value`,
/// flags) first-come, operands collected in order; "--" ends the options.
class CommandLine {
public:
    /// An option a command takes: with a value (`value` set) or a flag
    /// (`flag` set).
    struct Option {
        const char* name;
        std::string* value;
        bool* flag;
    };
    /// Parse() found nothing that ends the command early.
    static constexpr int kGoOn = -1;

    explicit CommandLine(const std::vector<std::string>& args);

    /// Walks every argument the way each command does: --help and
    /// --version are answered at once (their exit status returned), the
    /// options given are taken, an option that is not one of them or lacks
    /// its value is wrong usage (status 2 returned), and the rest are
    /// operands. Returns kGoOn when the command is to go on.
    int Parse(const char* usage, std::initializer_list<Option> options);

    /// Moves to the next argument; false when none is left.
    bool Next();
    /// True when the current argument is the flag `name`.
    bool IsFlag(const char* name) const;
    /// --help or -h.
    bool IsHelp() const { return IsFlag("--help") || IsFlag("-h"); }
    /// --version or -V.
    bool IsVersion() const { return IsFlag("--version") || IsFlag("-V"); }
    /// True when the current argument is the option `name`; its value is
    /// taken (also from the next argument) into `value`, and `missing` says
    /// whether there was none.
    bool IsOption(const char* name, std::string& value, bool& missing);
    /// True when the current argument looks like an option nobody took.
    bool IsUnknownOption() const;
    const std::string& Current() const { return m_args[m_index]; }
    /// Takes the current argument as an operand.
    void TakeOperand() { m_operands.push_back(Current()); }
    const std::vector<std::string>& Operands() const { return m_operands; }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_index = 0;
    bool m_started = false;
    bool m_optionsEnded = false;
    std::vector<std::string> m_operands;
};

}  // namespace qelxml
