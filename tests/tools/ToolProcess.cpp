/*
 * Starts the qelxml program as a child process with the streams, folder and environment a test
 * asks for, waits for it to end and hands back its exit status and output. There is one
 * implementation for Windows and one for POSIX. Both send standard output and error to files in a
 * temporary folder by default, and read them only after the child has ended, so a long output
 * cannot block it. The helpers turn UTF-8 arguments into a Windows command line and pick the
 * option names out of a help text.
 */
#include "tests/tools/ToolProcess.h"

#if defined(_WIN32)
#include <wctype.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/TempDir.h"

namespace qeltest {

namespace {

std::string ReadText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Looks at every dash and keeps it only where a word can start. In "[--name|-x]" the first dash
// follows '[' and gives "--name", the second follows a dash and is passed over, and the last
// follows '|' and gives "-x".
std::vector<std::string> OptionsIn(const std::string& text)
{
    std::vector<std::string> options;
    for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
        // The very start of the text counts as a line start, which also avoids reading before
        // index 0.
        const char before = at == 0 ? '\n' : text[at - 1];
        if (before != ' ' && before != '[' && before != '|' && before != '(' && before != '\n')
            continue;
        std::size_t end = at + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        const std::string option = text.substr(at, end - at);
        // Drops a lone "-", a number such as "-5", and a word that ends in a dash, such as "--no-"
        // before a placeholder.
        if (option.size() < 2 || option == "--" || std::isdigit(static_cast<unsigned char>(option[1])) ||
            option.back() == '-')
            continue;
        if (std::find(options.begin(), options.end(), option) == options.end())
            options.push_back(option);
    }
    return options;
}

std::string ToolData(const std::string& name)
{
    return std::string(QEL_TEST_DATA_DIR) + "/" + name;
}

ToolResult RunQelxml(const std::vector<std::string>& args, const std::string& workDir)
{
    RunOptions options;
    options.workDir = workDir;
    return RunQelxml(args, options);
}

#if defined(_WIN32)

// Decodes one sequence per turn: the lead byte gives the length, then each following byte adds six
// bits. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
std::wstring Utf16(const std::string& text)
{
    std::wstring wide;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = bytes[at];
        // Length 0 marks a byte that cannot start a sequence: a stray continuation byte, or F8 and
        // above.
        const std::size_t length = code < 0x80             ? 1
                                   : (code & 0xE0) == 0xC0 ? 2
                                   : (code & 0xF0) == 0xE0 ? 3
                                   : (code & 0xF8) == 0xF0 ? 4
                                                           : 0;
        bool whole = length != 0 && at + length <= text.size();
        // Clears the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        if (length > 1)
            code &= 0x7Fu >> length;
        for (std::size_t i = 1; whole && i < length; ++i) {
            whole = (bytes[at + i] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[at + i] & 0x3F);
        }
        // Only one byte is skipped, so whatever follows a broken lead byte is still read: C2 41
        // gives U+FFFD and then 'A'.
        if (!whole) {
            wide += L'\xFFFD';
            ++at;
            continue;
        }
        // Beyond the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, which splits
        // into D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            // Surrogate values pass through without a check, so ED A0 80 becomes the single unit
            // D800, as the header promises.
            wide += static_cast<wchar_t>(code);
        }
        at += length;
    }
    return wide;
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    // An empty argument must take the quoted path, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        // The closing quote comes next, so trailing backslashes are doubled; otherwise the last
        // one would escape that quote.
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        // Backslashes before a quote are doubled and one more escapes the quote itself: one
        // backslash and a quote become three backslashes and a quote. Elsewhere backslashes stand
        // for themselves.
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

// The handle must be inheritable for the child to use it. An existing file is emptied, and with
// GENERIC_READ the child's writes fail.
HANDLE InheritableFile(const std::string& path, DWORD access = GENERIC_WRITE)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(Utf16(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The name of a "NAME=value" setting, in capitals: Windows takes names
// without regard to case.
std::wstring SettingName(const std::wstring& setting)
{
    // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose name itself
    // begins with '='.
    std::wstring name = setting.substr(0, setting.find(L'=', 1));
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(towupper(c));
    return name;
}

}  // namespace

// Windows: CreateProcessW with standard output and error in files (or a
// pipe whose reading end is closed). The file size limit has no Windows
// form: a test that needs it is POSIX only.
ToolResult RunQelxml(const std::vector<std::string>& args, const RunOptions& options)
{
    if (options.fileSizeLimit != 0)
        throw std::runtime_error("a file size limit needs a POSIX host");
    TempDir capture;
    const std::string outPath = options.outputFile.empty() ? capture.File("stdout") : options.outputFile;
    const std::string errPath = capture.File("stderr");
    std::wstring line;
    AppendQuoted(line, Utf16(QELXML_PATH));
    for (const std::string& arg : args)
        AppendQuoted(line, Utf16(arg));

    HANDLE out = INVALID_HANDLE_VALUE;
    if (options.closedPipe) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE reading = nullptr;
        if (!CreatePipe(&reading, &out, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        // With the only reading end closed before the start, the child cannot inherit it and its
        // writes find no reader.
        CloseHandle(reading);
    } else {
        out = InheritableFile(outPath, options.readOnlyOutput ? GENERIC_READ : GENERIC_WRITE);
    }
    if (options.errorTerminal)
        throw std::runtime_error("a pseudo-terminal needs a POSIX host");
    HANDLE err = InheritableFile(errPath);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make the output files");
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (options.inputGiven) {
        const std::string inPath = capture.File("stdin");
        WriteBytes(inPath, std::vector<std::uint8_t>(options.input.begin(), options.input.end()));
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        in = CreateFileW(Utf16(inPath).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot make the input file");
    }

    // The environment: the test's own, each setting given in place of the
    // one of its name (a name that came twice would leave the first one in
    // force).
    std::wstring environment;
    const std::vector<std::string>& settings = options.environment;
    if (!settings.empty()) {
        std::vector<std::wstring> given;
        for (const std::string& setting : settings)
            given.push_back(Utf16(setting));
        wchar_t* block = GetEnvironmentStringsW();
        // The block is a row of null-terminated strings, closed by an empty one.
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
            bool replaced = false;
            for (const std::wstring& setting : given)
                replaced = replaced || SettingName(entry) == SettingName(setting);
            if (!replaced) {
                environment += entry;
                environment += L'\0';
            }
        }
        FreeEnvironmentStringsW(block);
        for (const std::wstring& setting : given) {
            environment += setting;
            environment += L'\0';
        }
        // This second null in a row ends the whole block.
        environment += L'\0';
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring workDir = Utf16(options.workDir);
    // Under Wine on a loaded machine a start now and then fails for a
    // moment (the Wine server busy): a few tries, a little apart, before the
    // run counts as failed.
    BOOL started = FALSE;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // Waits 200, 400, 600 and 800 ms before the later tries, so two seconds at most in all.
        if (attempt > 0)
            Sleep(200 * attempt);
        // CreateProcessW may write into the command line, so it gets the string's own buffer. The
        // Unicode flag has to go with a wide environment block; a null block lets the child
        // inherit the test's own.
        started =
            CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, settings.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                           settings.empty() ? nullptr : &environment[0], workDir.empty() ? nullptr : workDir.c_str(),
                           &startup, &process);
        // Saved at once, since later API calls may overwrite the last error.
        if (!started)
            startError = GetLastError();
    }
    CloseHandle(out);
    CloseHandle(err);
    // Without given input this handle is the test's own standard input and must stay open.
    if (options.inputGiven)
        CloseHandle(in);
    if (!started)
        throw std::runtime_error("CreateProcessW failed 5 times, the last with error " + std::to_string(startError));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ToolResult result;
    result.status = static_cast<int>(code);
    result.out = options.outputFile.empty() && !options.closedPipe && !options.readOnlyOutput ? ReadText(outPath)
                                                                                              : std::string();
    result.err = ReadText(errPath);
    return result;
}

#else

// The child sets up its streams, folder, limits and environment between fork and execv. A step
// that fails there ends it with status 126, a failed execv with 127, so a test sees these as exit
// statuses and not as exceptions.
ToolResult RunQelxml(const std::vector<std::string>& args, const RunOptions& options)
{
    const std::string& workDir = options.workDir;
    const std::string& outputFile = options.outputFile;
    TempDir capture;
    const std::string outPath = outputFile.empty() ? capture.File("stdout") : outputFile;
    const std::string errPath = capture.File("stderr");
    std::vector<std::string> argv{
#ifdef QELXML_EMULATOR
        QELXML_EMULATOR,
#endif
        QELXML_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // These point into the strings of `argv`, which must not change from here until execv.
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (options.closedPipe) {
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe failed");
        // Closed before the fork, so that neither process holds a reading end; one left open would
        // keep writes from failing.
        close(pipeEnds[0]);
    }
    const std::string inPath = capture.File("stdin");
    if (options.inputGiven)
        WriteBytes(inPath, std::vector<std::uint8_t>(options.input.begin(), options.input.end()));
    // The terminal's slave side is open before the child starts, so that
    // the master never reads as closed before the child holds it.
    int master = -1;
    int slave = -1;
    if (options.errorTerminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0)
            throw std::runtime_error("cannot open the pseudo-terminal");
    }
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // An ignored signal stays ignored across execv, so the default action is set here whatever
        // the test process had.
        if (options.closedPipe && signal(SIGPIPE, SIG_DFL) == SIG_ERR)
            _exit(126);
        const int out = options.closedPipe       ? pipeEnds[1]
                        : options.readOnlyOutput ? open(outPath.c_str(), O_RDONLY | O_CREAT, 0600)
                                                 : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = options.errorTerminal ? slave : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        if (options.inputGiven) {
            const int in = open(inPath.c_str(), O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0)
                _exit(126);
        }
        // Comes after the output files are opened, so a relative `outputFile` is taken from the
        // test's folder, while a relative program path would be looked up from the new one.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        if (options.fileSizeLimit != 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            // By default SIGXFSZ would kill the program; ignored, it lets the write fail with
            // EFBIG instead.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                _exit(126);
        }
        for (const std::string& setting : options.environment) {
            // Splits at the first '=', so "A=b=c" sets A to "b=c". A setting without '=' ends the
            // child with 126.
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos ||
                setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1) != 0)
                _exit(126);
        }
        execv(pointers[0], pointers.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    if (options.closedPipe)
        close(pipeEnds[1]);
    std::string terminal;
    if (options.errorTerminal) {
        // While the parent held its own copy of the slave side, the read below would never see the
        // end.
        close(slave);
        // Read until the child's side closes (EIO on Linux, 0 elsewhere).
        char block[4096];
        // Drained before waitpid: a child that filled the terminal's buffer would otherwise block
        // while the parent waited for it.
        for (;;) {
            const ssize_t got = read(master, block, sizeof block);
            if (got > 0)
                terminal.append(block, static_cast<std::size_t>(got));
            else if (got < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        close(master);
    }
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0) {}
    ToolResult result;
    // A program killed by a signal, for example by SIGPIPE on the closed pipe, gives -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out =
        outputFile.empty() && !options.closedPipe && !options.readOnlyOutput ? ReadText(outPath) : std::string();
    result.err = options.errorTerminal ? terminal : ReadText(errPath);
    return result;
}

#endif

}  // namespace qeltest
