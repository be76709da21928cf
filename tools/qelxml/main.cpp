// qelxml: runs the library's typical translator job and inspects its files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>

#if defined(_WIN32)
#include <codecvt>
#include <locale>

#include <fcntl.h>
#include <io.h>

#include <boost/filesystem/path.hpp>
#endif

#include "common/CommandLine.h"
#include "demo/DemoCommand.h"
#include "inspect/CheckCommand.h"
#include "inspect/DiffCommand.h"
#include "inspect/DumpCommand.h"
#include "inspect/IdsCommand.h"

namespace {

// Turns the command line into one call of a subcommand and its result into the process exit
// status. The entry point for the platform gathers the arguments without the program name and
// hands them to Run, which answers help and version requests itself and otherwise looks the first
// word up in FindCommand. Xerces is started just before the chosen command runs and shut down just
// after it. The status then passes through FinishStandardOutput as the last step on both
// platforms.
const char kUsage[] = "usage: qelxml <command> [arguments]\n"
                      "       qelxml help <command>\n"
                      "\n"
                      "commands:\n"
                      "  demo [--sections] [--json] [-q] [DIR]\n"
                      "      write a sample scene and its side files, read them back, report;\n"
                      "      --sections then walks through each subsystem\n"
                      "  dump [--format F] [--data hex] [--max-output BYTES] [--json] [-q]\n"
                      "       [--progress|--no-progress] FILE...\n"
                      "      decode .qelid or .qelkorvane files to JSON, one document each\n"
                      "  check [--format F] [--json] [--strict] [-q] [--progress|--no-progress]\n"
                      "        [--max-nodes N] [--max-attributes N] [--max-names N] FILE...\n"
                      "      check side files and scene documents, one line per file\n"
                      "  ids [--max-output BYTES] [--json] [-q] [--progress|--no-progress]\n"
                      "      [--max-nodes N] [--max-attributes N] [--max-names N] DOCUMENT.xml\n"
                      "      the persistent ids a scene document holds, as JSON\n"
                      "  diff [--format F] [--json] [-q] [--progress|--no-progress]\n"
                      "       [--max-nodes N] [--max-attributes N] [--max-names N] A B\n"
                      "      compare two scenes (or two side files of one kind) by what they mean\n"
                      "\n"
                      "options of dump, check, ids and diff:\n"
                      "  --json       JSON output (dump and ids print JSON whatever)\n"
                      "  -q, --quiet  print nothing on standard output: the exit status answers\n"
                      "  --progress, --no-progress\n"
                      "               progress on standard error always, or never (by default on a\n"
                      "               terminal, for work past 64 MiB or a second)\n"
                      "\n"
                      "FILE - is standard input for dump and check, with --format F (qelid or\n"
                      "qelkorvane). 'qelxml help <command>' tells each option.\n"
                      "\n"
                      "options:\n"
                      "  -h, --help   show this text (also after a command: its own help)\n"
                      "  -V, --version\n"
                      "               show the version (also after a command)\n"
                      "\n"
                      "exit status: 0 done and sound (diff: equal), 1 damaged or not sound (check,\n"
                      "dump, ids) or different (diff, demo), 2 trouble: wrong usage, a file that\n"
                      "cannot be opened or read, an output that cannot be written (the reason on\n"
                      "standard error)\n";

using Command = int (*)(const std::vector<std::string>&);

// The match is exact and case-sensitive, and an unknown name gives null, which callers must test
// before calling the result. Both running a command and asking for its help go through here, so a
// new command needs a branch here as well as its entry in kUsage.
Command FindCommand(const std::string& name)
{
    if (name == "demo")
        return qelxml::RunDemo;
    if (name == "dump")
        return qelxml::RunDump;
    if (name == "check")
        return qelxml::RunCheck;
    if (name == "ids")
        return qelxml::RunIds;
    if (name == "diff")
        return qelxml::RunDiff;
    return nullptr;
}

int Run(std::vector<std::string> args)
{
    if (args.empty())
        return qelxml::UsageError("no command given", kUsage);
    // Has to be a copy: the erase below shifts the remaining arguments down, so a reference to
    // args[0] would then name the next one. With {"dump", "a.qelid"}, first stays "dump" and args
    // becomes {"a.qelid"}.
    const std::string first = args[0];
    args.erase(args.begin());
    if (first == "--help" || first == "-h" || first == "help") {
        if (args.empty())
            return qelxml::PrintUsage(kUsage);
        if (args.size() > 1)
            return qelxml::UsageError("help takes at most one command", kUsage);
        if (!FindCommand(args[0]))
            return qelxml::UsageError("unknown command '" + args[0] + "'", kUsage);
        // "help dump" becomes the same call as "dump --help", so each command keeps its own help
        // text. Xerces is not initialized on this path, so a command has to answer --help before
        // it uses any Xerces class.
        return FindCommand(args[0])({"--help"});
    }
    if (first == "--version" || first == "-V") {
        if (!args.empty())
            return qelxml::UsageError("--version takes no arguments", kUsage);
        return qelxml::PrintVersion();
    }
    const Command run = FindCommand(first);
    if (!run)
        return qelxml::UsageError("unknown command '" + first + "'", kUsage);
    // Xerces classes may be used only between these two calls. The command's local objects are
    // gone once it returns, so none of them outlives Terminate.
    xercesc::XMLPlatformUtils::Initialize();
    const int status = run(args);
    xercesc::XMLPlatformUtils::Terminate();
    return status;
}

}  // namespace

#if defined(_WIN32)
namespace {

// Appends one code point in one to four bytes, the count chosen by its range. The lead byte
// carries the highest bits and each following byte six more: 0x20AC gives E2 82 AC. Surrogate
// values are not rejected, which Argument relies on.
void AppendUtf8(std::string& text, std::uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An argument as UTF-8. A surrogate outside a pair (which a Windows file
// name may hold) keeps its three-byte form, which no well-formed UTF-8
// holds: the commands refuse it by name, as a name that is not UTF-8 is
// refused on other hosts, instead of opening the name its U+FFFD form
// gives.
std::string Argument(const wchar_t* text)
{
    std::string utf8;
    for (; *text; ++text) {
        const std::uint32_t unit = static_cast<std::uint16_t>(*text);
        // At the last unit text[1] is the terminating zero, which fails the range test, so the
        // look-ahead stays inside the string.
        if (unit >= 0xD800 && unit <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint16_t>(text[1]) - 0xDC00));
            // Steps over the second half, which would otherwise be encoded again as a lone
            // surrogate.
            ++text;
        } else {
            // A lone 0xD800 comes out as ED A0 80.
            AppendUtf8(utf8, unit);
        }
    }
    return utf8;
}

}  // namespace

// Windows hands the arguments over as UTF-16: inside the tool they are
// UTF-8, as on every host, and Boost's narrow paths are read as UTF-8 too.
// Standard output and error are binary, so that they hold the same bytes
// as on other hosts (LF line ends).
int wmain(int argc, wchar_t** argv)
{
    // The mode has to be set before anything is written, since text mode would turn each LF into
    // CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The locale takes ownership of the facet, so it needs no delete. This has to come before any
    // path is built from a narrow string.
    boost::filesystem::path::imbue(std::locale(std::locale::classic(), new std::codecvt_utf8_utf16<wchar_t>));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Argument(argv[i]));
    return qelxml::FinishStandardOutput(Run(args));
}
#else
int main(int argc, char** argv)
{
    qelxml::IgnoreBrokenPipe();
    // With no arguments after the program name the range is empty, and Run reports that no command
    // was given.
    return qelxml::FinishStandardOutput(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
#endif
