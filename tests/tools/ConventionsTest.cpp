// Command-line conventions shared by every qelxml command.
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

// One wrong command line and the part of the error message that tells it apart from the other
// usage errors.
struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // expected in standard error
};

TEST(QelxmlConventions, UsageErrorsExitTwoOnStandardErrorOnly)
{
    const std::string golden = ToolData("persistent_ids/one_body.qelid");
    // The golden file is used where the path itself is fine, so only the arguments can be at
    // fault. "model.qelid.bak" shows that the last extension decides, and "--format" at the end of
    // the line shows an option left without its value.
    const std::vector<UsageCase> cases = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"dump"}, "dump takes exactly one file"},
        {{"dump", golden, golden}, "dump takes exactly one file"},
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
        SCOPED_TRACE("qelxml" + line);
        const ToolResult r = RunQelxml(c.args);
        // Status 2 is kept for a wrong command line. Files that cannot be read or are damaged give
        // 1, as the other tests here and those of dump and check expect.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "a usage error prints nothing on standard output";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line, which points to the help of the command it is about.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // Only a known command has a help text of its own. With no arguments, an unknown command,
        // "help" or "--version" in first place, the message must point to the general help
        // instead.
        const bool command = !c.args.empty() &&
                             (c.args[0] == "demo" || c.args[0] == "dump" || c.args[0] == "check" || c.args[0] == "ids");
        const std::string help = command ? "'qelxml " + c.args[0] + " --help'" : "'qelxml --help'";
        // The search includes the semicolon and the line end, so the pointer to the help has to be
        // the last thing on the line.
        EXPECT_NE(r.err.find("; see " + help + "\n"), std::string::npos) << r.err;
    }
}

TEST(QelxmlConventions, HelpAndVersionGoToStandardOutput)
{
    // Each row pairs the arguments with the text that standard output must start with. "help dump"
    // and "dump --help" have to lead to the same usage.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--help"}, "usage: qelxml <command>"},      {{"-h"}, "usage: qelxml <command>"},
        {{"help"}, "usage: qelxml <command>"},        {{"dump", "--help"}, "usage: qelxml dump"},
        {{"check", "--help"}, "usage: qelxml check"}, {{"ids", "--help"}, "usage: qelxml ids"},
        {{"demo", "--help"}, "usage: qelxml demo"},   {{"help", "dump"}, "usage: qelxml dump"},
        {{"help", "demo"}, "usage: qelxml demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.back());
        const ToolResult r = RunQelxml(c.first);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(c.second, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }

    // The version is answered after a command as well, although "dump" and "check" would otherwise
    // complain that no file was given.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--version"},
                                                                                      {"-V"},
                                                                                      {"check", "-V"},
                                                                                      {"dump", "--version"},
                                                                                      {"check", "--version"},
                                                                                      {"ids", "--version"},
                                                                                      {"demo", "--version"}}) {
        SCOPED_TRACE(args.front());
        const ToolResult version = RunQelxml(args);
        EXPECT_EQ(version.status, 0);
        // Compared whole, so nothing may stand before or after the single version line.
        EXPECT_EQ(version.out, std::string("qelxml ") + QELXML_EXPECTED_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(QelxmlConventions, TopLevelUsageNamesEveryCommandForm)
{
    const ToolResult r = RunQelxml({"--help"});
    // Searched for as plain substrings, so a changed option in a command's usage line has to be
    // changed here as well.
    for (const char* form : {"demo [--sections] [DIR]", "dump [--format F] [--data hex] [--max-output BYTES] FILE",
                             "check [--format F] [--json] FILE...", "ids [--max-output BYTES] DOCUMENT.xml"})
        EXPECT_NE(r.out.find(form), std::string::npos) << form << "\n" << r.out;
}

// Nothing the tool prints may be lost without the exit status saying so:
// standard output a full device (POSIX only: Windows has none) or a file
// opened for reading only, where every write fails.
TEST(QelxmlConventions, FailedWritesToStandardOutputExitOne)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    WriteBytes(dir.File("scene.xml"), ReadBytes(ToolData("tools/scene.xml")));
    // Covers help, version and each of the four commands. Short texts matter as much as long ones:
    // buffered output may reach the device only at the final flush, so an error there must still
    // count.
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},          {"--version"},        {"dump", "--help"}, {"check", "a.qelid"},
        {"dump", "a.qelid"}, {"ids", "scene.xml"}, {"demo", "out"},
    };
    // One way to make each write fail. The shown text serves only to label a failing case.
    struct Output {
        const char* shown;
        bool readOnly;
        const char* reason;  // after "cannot write standard output"
    };
    // A full device accepts the open and refuses the write with "No space left on device". A
    // descriptor opened for reading refuses it with "Bad file descriptor".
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
            EXPECT_EQ(r.status, 1);
            const std::string told = "qelxml: cannot write standard output";
            // Searched for and not compared whole, so other lines on standard error do not matter.
            // The position must be valid before the arithmetic below uses it.
            const std::size_t at = r.err.find(told);
            ASSERT_NE(at, std::string::npos) << r.err;
            const std::size_t end = r.err.find('\n', at);
            // Takes the rest of the line including its line end. For ": Bad file descriptor" the
            // line end is 57 characters after the start of the message, which itself has 36, so 57
            // - 36 + 1 = 22 characters are taken.
            const std::string reason = r.err.substr(at + told.size(), end - at - told.size() + 1);
            EXPECT_EQ(reason, output.reason) << r.err;
            if (output.readOnly) {
                // The file behind the read-only descriptor must still be empty, which shows that
                // the failure was real and no output slipped through.
                EXPECT_EQ(ReadBytes(dir.File("read-only")), std::vector<std::uint8_t>());
            }
        }
    }
}

// A reader that went away (`qelxml dump big.qelid | head`) is a failed write
// like any other: exit status 1 and the reason, not death by SIGPIPE.
TEST(QelxmlConventions, ClosedPipeExitsOne)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"dump", "a.qelid"}, {"check", "a.qelid"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        RunOptions options;
        options.workDir = dir.Path();
        options.closedPipe = true;
        const ToolResult r = RunQelxml(args, options);
        EXPECT_EQ(r.status, 1) << "-1: killed by a signal";
        // This reason can be printed only if the process survives the write: under the default
        // action of SIGPIPE it would be killed before the write could return an error.
        EXPECT_EQ(r.err, "qelxml: cannot write standard output: Broken pipe\n");
    }
}

// A folder is a file that cannot be opened, whichever command is given it
// and whatever its name.
TEST(QelxmlConventions, DumpAndCheckOfAFolderSayTheSame)
{
    TempDir dir;
    // As a plain argument, "scene.xml" makes dump exit 2 with a usage error, and a name without
    // extension leaves the format unknown. Status 1 for all three shows that the folder is noticed
    // before the name is judged.
    for (const char* name : {"models", "models.qelid", "scene.xml"}) {
        SCOPED_TRACE(name);
        boost::filesystem::create_directories(dir.File(name));
        const ToolResult check = RunQelxml({"check", name}, dir.Path());
        EXPECT_EQ(check.status, 1);
        // check reports the folder as a result line on standard output, while dump keeps standard
        // output empty and uses standard error.
        EXPECT_EQ(check.out, std::string(name) + ": cannot open: is a directory\n");
        const ToolResult dump = RunQelxml({"dump", name}, dir.Path());
        EXPECT_EQ(dump.status, 1);
        EXPECT_EQ(dump.out, "");
        EXPECT_EQ(dump.err, std::string("qelxml: ") + name + ": cannot open: is a directory\n");
    }
}

TEST(QelxmlConventions, DoubleDashEndsTheOptions)
{
    TempDir dir;
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    // The name starts like an option. Without the "--" in the command line it would be taken for
    // one and not for a file.
    WriteBytes(dir.File("--odd.qelid"), golden);
    const ToolResult r = RunQelxml({"check", "--", "--odd.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("--odd.qelid: ok", 0), 0u) << r.out;
}

}  // namespace
}  // namespace qeltest
