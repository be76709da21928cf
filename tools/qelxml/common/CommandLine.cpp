#include "common/CommandLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <winerror.h>
#endif

#include "common/Text.h"

namespace qelxml {

int UsageError(const std::string& message, const char* usage)
{
    // "usage: qelxml dump ..." points to "qelxml dump --help", the tool's own
    // "usage: qelxml <command> ..." to "qelxml --help".
    const std::string prefix = "usage: qelxml ";
    const std::string text = usage;
    std::string command;
    if (text.compare(0, prefix.size(), prefix) == 0 && text.size() > prefix.size() && text[prefix.size()] != '<')
        command = text.substr(prefix.size(), text.find_first_of(" \n", prefix.size()) - prefix.size()) + " ";
    std::fprintf(stderr, "qelxml: %s; see 'qelxml %s--help'\n", Printable(message).c_str(), command.c_str());
    return kExitUsage;
}

int FileError(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "qelxml: %s: %s\n", Printable(path).c_str(), Printable(reason).c_str());
    return kExitTrouble;
}

bool ParseByteCount(const std::string& text, std::uint64_t& count)
{
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::stoull(text);
    return true;
}

int PrintUsage(const char* usage)
{
    std::fputs(usage, stdout);
    return kExitOk;
}

int PrintVersion()
{
    std::printf("qelxml %s\n", QELXML_VERSION);
    return kExitOk;
}

namespace {

int g_firstOutputError = 0;

// The reason of a failed write to standard output that the system gave,
// as errno tells it; 0 where it is not known. On Windows the C runtime
// keeps the system's reason of its last failed call beside errno, which
// it reads differently from one runtime to the next (a pipe whose reader
// went away is EINVAL to Microsoft's and Wine's, a handle without write
// access EBADF to Microsoft's and EACCES to Wine's): the reasons only a
// write gives are told the same way everywhere. Another reason there is no
// reason of the write (a later failure of another kind).
int SystemOutputError()
{
#if defined(_WIN32)
    switch (_doserrno) {
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE: return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EBADF;
    default: return 0;
    }
#else
    return 0;
#endif
}

// The reason of a write to standard output that has just failed, from
// errno as it gave it.
int OutputError(int error)
{
    const int system = SystemOutputError();
    return system ? system : error;
}

// Clears errno (and on Windows the system error the C runtime keeps beside
// it) before a write whose failure is to be told.
void ClearOutputError()
{
    errno = 0;
#if defined(_WIN32)
    _doserrno = 0;
#endif
}

}  // namespace

void IgnoreBrokenPipe()
{
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void NoteStandardOutputError(int error)
{
    if (g_firstOutputError == 0)
        g_firstOutputError = OutputError(error);
}

int FinishStandardOutput(int status)
{
    // A write that failed before (a full disk, a closed pipe) leaves the
    // stream's error flag; the flush and the close may fail on their own.
    // The reason of an earlier failure nobody noted is known on Windows
    // only, where standard output may be written at each line end whatever
    // its buffer (Wine's runtime does), so that even a short output fails
    // before the flush.
    const bool earlier = std::ferror(stdout) != 0;
    const int earlierError = earlier ? SystemOutputError() : 0;
    ClearOutputError();
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = OutputError(errno);
    ClearOutputError();
    const bool closed = std::fclose(stdout) == 0;
    const int closeError = OutputError(errno);
    if (!earlier && flushed && closed)
        return status;
    const int error = g_firstOutputError ? g_firstOutputError
                      : earlierError     ? earlierError
                      : !flushed         ? flushError
                      : !closed          ? closeError
                                         : 0;
    std::fprintf(stderr, "qelxml: cannot write standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    (void)status;
    return kExitTrouble;
}

CommandLine::CommandLine(const std::vector<std::string>& args) : m_args(args) {}

int CommandLine::Parse(const char* usage, std::initializer_list<Option> options)
{
    while (Next()) {
        if (IsHelp())
            return PrintUsage(usage);
        if (IsVersion())
            return PrintVersion();
        bool taken = false;
        for (const Option& option : options) {
            bool missing = false;
            if (option.flag && IsFlag(option.name)) {
                *option.flag = true;
            } else if (!option.value || !IsOption(option.name, *option.value, missing)) {
                continue;
            }
            if (missing)
                return UsageError(std::string("option ") + option.name + " needs a value", usage);
            taken = true;
            break;
        }
        if (taken)
            continue;
        if (IsUnknownOption())
            return UsageError("unknown option " + Current(), usage);
        TakeOperand();
    }
    return kGoOn;
}

bool CommandLine::Next()
{
    for (;;) {
        if (m_started)
            ++m_index;
        m_started = true;
        if (m_index >= m_args.size())
            return false;
        if (!m_optionsEnded && m_args[m_index] == "--") {
            m_optionsEnded = true;
            continue;
        }
        if (!m_optionsEnded)
            return true;
        TakeOperand();
    }
}

bool CommandLine::IsFlag(const char* name) const
{
    return Current() == name;
}

bool CommandLine::IsOption(const char* name, std::string& value, bool& missing)
{
    const std::string& arg = Current();
    const std::size_t length = std::strlen(name);
    missing = false;
    if (arg == name) {
        if (m_index + 1 >= m_args.size()) {
            missing = true;
            return true;
        }
        value = m_args[++m_index];
        return true;
    }
    if (arg.size() > length && arg.compare(0, length, name) == 0 && arg[length] == '=') {
        value = arg.substr(length + 1);
        return true;
    }
    return false;
}

bool CommandLine::IsUnknownOption() const
{
    const std::string& arg = Current();
    return arg.size() > 1 && arg[0] == '-';
}

}  // namespace qelxml
