// Command-line conventions shared by every qelxml command.
#include <gtest/gtest.h>

#include <cctype>

#include <boost/filesystem/operations.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

// Runs the qelxml tool and checks what its commands have in common: the exit status, which of the
// two output streams a text goes to, and how a failure is worded. Most tests loop over a table of
// argument lists and use SCOPED_TRACE to name the row that failed. Tests that need files under
// short relative names first put them into their own TempDir and then run the tool with that
// folder as its working folder. The tests share no state, so their order does not matter.
struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // expected in standard error
};

TEST(QelxmlConventions, UsageErrorsExitTwoOnStandardErrorOnly)
{
    // A real, readable file, so that rows which name it can fail only for the other argument. In
    // the row with golden and scene.bin, the empty standard output expected below means the second
    // name must be refused before anything of the first is printed.
    const std::string golden = ToolData("persistent_ids/one_body.qelid");
    // Each message is matched as a part of standard error, so a row may give just the telling
    // words. Names such as a.xml or scene.bin are not created here: these errors have to come from
    // the arguments alone, before a file is opened.
    const std::vector<UsageCase> cases = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"dump"}, "dump needs at least one file"},
        {{"dump", golden, "scene.bin"}, "cannot tell the format of scene.bin from its extension"},
        {{"dump", "-"}, "standard input (-) needs --format qelid or --format qelkorvane"},
        {{"check", "-"}, "standard input (-) needs --format qelid or --format qelkorvane"},
        {{"check", "--format", "qelid", "-", "-"}, "standard input (-) can be named once"},
        {{"diff"}, "diff takes two files, A and B"},
        {{"diff", "a.xml"}, "diff takes two files, A and B"},
        {{"diff", "a.xml", "b.xml", "c.xml"}, "diff takes two files, A and B"},
        {{"diff", "a.xml", golden}, "are files of different kinds (scene, qelid)"},
        {{"diff", "a.txt", "b.txt"}, "cannot tell the kind of a.txt"},
        {{"diff", "--format", "xml", "a", "b"}, "unknown format xml"},
        {{"diff", "--max-nodes", "many", "a.xml", "b.xml"}, "--max-nodes takes a number"},
        {{"dump", "--bogus", golden}, "unknown option --bogus"},
        {{"dump", golden, "--format"}, "option --format needs a value"},
        {{"dump", "--format", "xml", golden}, "unknown format xml"},
        {{"dump", "--data", "base64", golden}, "--data takes \"hex\""},
        {{"dump", "scene.bin"}, "cannot tell the format of scene.bin from its extension"},
        {{"dump", "model.qelid.bak"}, "cannot tell the format"},
        {{"check"}, "check needs at least one file"},
        {{"check", "--format", "xml", golden}, "unknown format xml"},
        {{"dump", "scene.xml"}, "scene.xml is a scene document, not a side file: qelxml ids scene.xml"},
        {{"dump", "scene.qelkorvaneblob"}, "is a binary-data file"},
        {{"--version", "extra"}, "--version takes no arguments"},
        {{"help", "frobnicate"}, "unknown command 'frobnicate'"},
        {{"demo", ""}, "the folder name is empty"},
        {{"ids"}, "ids takes exactly one document"},
        {{"ids", "-x", "scene.xml"}, "unknown option -x"},
        {{"demo", "a", "b"}, "demo takes at most one folder"},
    };
    for (const UsageCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        // An empty argument shows up only as a trailing space: the row {"demo", ""} is traced as
        // "qelxml demo ".
        SCOPED_TRACE("qelxml" + line);
        const ToolResult r = RunQelxml(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "a usage error prints nothing on standard output";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line, which points to the help of the command it is about.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // The first row has no arguments, so the emptiness test must come before args[0] is read.
        // First words outside this list, such as "frobnicate", "help" or "--version", are expected
        // to point to the tool's own help. A new command has to be added here as well.
        const bool command = !c.args.empty() && (c.args[0] == "demo" || c.args[0] == "dump" || c.args[0] == "check" ||
                                                 c.args[0] == "ids" || c.args[0] == "diff");
        const std::string help = command ? "'qelxml " + c.args[0] + " --help'" : "'qelxml --help'";
        EXPECT_NE(r.err.find("; see " + help + "\n"), std::string::npos) << r.err;
    }
}

TEST(QelxmlConventions, HelpAndVersionGoToStandardOutput)
{
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--help"}, "usage: qelxml <command>"},      {{"-h"}, "usage: qelxml <command>"},
        {{"help"}, "usage: qelxml <command>"},        {{"dump", "--help"}, "usage: qelxml dump"},
        {{"check", "--help"}, "usage: qelxml check"}, {{"ids", "--help"}, "usage: qelxml ids"},
        {{"demo", "--help"}, "usage: qelxml demo"},   {{"help", "dump"}, "usage: qelxml dump"},
        {{"help", "demo"}, "usage: qelxml demo"},     {{"diff", "--help"}, "usage: qelxml diff"},
        {{"help", "diff"}, "usage: qelxml diff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.back());
        const ToolResult r = RunQelxml(c.first);
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the help begins with the usage line, without fixing the rest of its text.
        EXPECT_EQ(r.out.rfind(c.second, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }

    // The version options must work after a command name too, and there without the file that
    // check or dump would otherwise ask for.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--version"},
                                                                                      {"-V"},
                                                                                      {"check", "-V"},
                                                                                      {"dump", "--version"},
                                                                                      {"check", "--version"},
                                                                                      {"ids", "--version"},
                                                                                      {"diff", "--version"},
                                                                                      {"demo", "--version"}}) {
        SCOPED_TRACE(args.front());
        const ToolResult version = RunQelxml(args);
        EXPECT_EQ(version.status, 0);
        // Compared whole, so any extra line or a missing line break fails.
        EXPECT_EQ(version.out, std::string("qelxml ") + QELXML_EXPECTED_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

// The tool's own help names every option of every command, so that one
// page tells all of it.
TEST(QelxmlConventions, TopLevelUsageNamesEveryOptionOfEveryCommand)
{
    const ToolResult top = RunQelxml({"--help"});
    // Stops the test here, since the searches below would mean little without the help text.
    ASSERT_EQ(top.status, 0);
    for (const char* command : {"demo", "dump", "check", "ids", "diff"}) {
        SCOPED_TRACE(command);
        // The line break, two spaces and the bracket tie the match to the command's own usage
        // entry; a mention of the word in running text does not count.
        EXPECT_NE(top.out.find(std::string("\n  ") + command + " ["), std::string::npos) << top.out;
        const ToolResult own = RunQelxml({command, "--help"});
        // Every option the command's help tells of, in its usage lines and
        // option list.
        const std::vector<std::string> options = OptionsIn(own.out);
        for (const std::string& option : options)
            EXPECT_NE(top.out.find(option), std::string::npos) << command << " " << option;
        // Without this, a help text in which no options were found would pass, because the loop
        // above would have nothing to compare.
        EXPECT_FALSE(options.empty());
    }
    EXPECT_NE(top.out.find("--max-nodes N"), std::string::npos) << "check's LIMITS";
}

// Nothing the tool prints may be lost without the exit status saying so:
// standard output a full device (POSIX only: Windows has none) or a file
// opened for reading only, where every write fails.
TEST(QelxmlConventions, FailedWritesToStandardOutputExitTwo)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    std::vector<std::uint8_t> other = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    // Only one byte changes and the length stays the same. The index is not checked, so the golden
    // file must stay longer than 52 bytes.
    other[52] = 8;  // the id 7 made 8: diff has a line to print
    WriteBytes(dir.File("b.qelid"), other);
    WriteBytes(dir.File("scene.xml"), ReadBytes(ToolData("tools/scene.xml")));
    // The list is run once for each output, so on POSIX "demo" writes into the folder "out" a
    // second time and must still get as far as the failing write.
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},          {"--version"},        {"dump", "--help"}, {"check", "a.qelid"},
        {"dump", "a.qelid"}, {"ids", "scene.xml"}, {"demo", "out"},    {"diff", "a.qelid", "b.qelid"},
    };
    // `shown` is used only in the trace; `readOnly` chooses how the output is set up. `reason`
    // includes the line break, so the comparison also proves that the message ends there.
    struct Output {
        const char* shown;
        bool readOnly;
        const char* reason;  // after "cannot write standard output"
    };
    const std::vector<Output> outputs = {
#if !defined(_WIN32)
        {">/dev/full", false, ": No space left on device\n"},
#endif
        {"1<read-only", true, ": Bad file descriptor\n"},
    };
    for (const Output& output : outputs) {
        for (const std::vector<std::string>& args : commands) {
            std::string line;
            for (const std::string& a : args)
                line += " " + a;
            SCOPED_TRACE("qelxml" + line + " " + output.shown);
            RunOptions options;
            options.workDir = dir.Path();
            if (output.readOnly) {
                options.outputFile = dir.File("read-only");
                options.readOnlyOutput = true;
            } else {
                options.outputFile = "/dev/full";
            }
            const ToolResult r = RunQelxml(args, options);
            EXPECT_EQ(r.status, 2);
            const std::string told = "qelxml: cannot write standard output";
            // Searched for instead of compared whole, so other lines may stand before it in
            // standard error.
            const std::size_t at = r.err.find(told);
            // The position is used for the arithmetic below, so npos must not get through.
            ASSERT_NE(at, std::string::npos) << r.err;
            const std::size_t end = r.err.find('\n', at);
            // Takes the text after the 36 characters of `told` up to and including the line break.
            // With the message at 0 and ": Bad file descriptor" after it, the break is at 57 and
            // the count is 57 - 0 - 36 + 1 = 22. If there is no break, the count becomes huge,
            // substr stops at the end of the text and the comparison fails.
            const std::string reason = r.err.substr(at + told.size(), end - at - told.size() + 1);
            EXPECT_EQ(reason, output.reason) << r.err;
            if (output.readOnly) {
                EXPECT_EQ(ReadBytes(dir.File("read-only")), std::vector<std::uint8_t>());
            }
        }
    }
}

// A reader that went away (`qelxml dump big.qelid | head`) is a failed write
// like any other: exit status 2 and the reason, not death by SIGPIPE.
TEST(QelxmlConventions, ClosedPipeExitsTwo)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    // Even the single line of --version must report the failure, so the tool has to learn the
    // result of its last write before it settles its exit status.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"dump", "a.qelid"}, {"check", "a.qelid"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        RunOptions options;
        options.workDir = dir.Path();
        options.closedPipe = true;
        const ToolResult r = RunQelxml(args, options);
        EXPECT_EQ(r.status, 2) << "-1: killed by a signal";
        EXPECT_EQ(r.err, "qelxml: cannot write standard output: Broken pipe\n");
    }
}

// A folder is a file that cannot be opened, whichever command is given it
// and whatever its name.
TEST(QelxmlConventions, DumpAndCheckOfAFolderSayTheSame)
{
    TempDir dir;
    // Three kinds of name: no extension, a side file's and a scene document's. Going by the name
    // alone, dump would answer "scene.xml" with the usage error about scene documents, so the
    // folder has to be noticed first.
    for (const char* name : {"models", "models.qelid", "scene.xml"}) {
        SCOPED_TRACE(name);
        boost::filesystem::create_directories(dir.File(name));
        const ToolResult check = RunQelxml({"check", name}, dir.Path());
        EXPECT_EQ(check.status, 2);
        // check gives its finding on standard output with the bare name in front, whereas dump
        // keeps standard output empty and reports on standard error with the "qelxml: " prefix.
        EXPECT_EQ(check.out, std::string(name) + ": cannot open: is a directory\n");
        const ToolResult dump = RunQelxml({"dump", name}, dir.Path());
        EXPECT_EQ(dump.status, 2);
        EXPECT_EQ(dump.out, "");
        EXPECT_EQ(dump.err, std::string("qelxml: ") + name + ": cannot open: is a directory\n");
    }
}

TEST(QelxmlConventions, DoubleDashEndsTheOptions)
{
    TempDir dir;
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    WriteBytes(dir.File("--odd.qelid"), golden);
    // The name is given relative to the working folder because a full path would not begin with
    // dashes. Without the "--" before it, it would be taken for an option, as "--bogus" is in the
    // usage errors.
    const ToolResult r = RunQelxml({"check", "--", "--odd.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the start is compared; the counts that follow "ok" are left open.
    EXPECT_EQ(r.out.rfind("--odd.qelid: ok", 0), 0u) << r.out;
}

}  // namespace
}  // namespace qeltest
