// Command-line conventions shared by every qelxml command.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // expected in standard error
};

TEST(QelxmlConventions, UsageErrorsExitTwoOnStandardErrorOnly)
{
    const std::string golden = ToolData("example.qelid");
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
        {{"check", golden, "notes.txt"}, "cannot tell the format of notes.txt"},
        {{"ids"}, "ids takes exactly one document"},
        {{"ids", "-x", "scene.xml"}, "unknown option -x"},
        {{"demo", "a", "b"}, "usage: qelxml demo"},
    };
    for (const UsageCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        SCOPED_TRACE("qelxml" + line);
        const ToolResult r = RunQelxml(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "a usage error prints nothing on standard output";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: qelxml"), std::string::npos) << r.err;
    }
}

TEST(QelxmlConventions, HelpAndVersionGoToStandardOutput)
{
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--help"}, "usage: qelxml <command>"},    {{"-h"}, "usage: qelxml <command>"},
        {{"dump", "--help"}, "usage: qelxml dump"}, {{"check", "--help"}, "usage: qelxml check"},
        {{"ids", "--help"}, "usage: qelxml ids"},   {{"demo", "--help"}, "usage: qelxml demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.back());
        const ToolResult r = RunQelxml(c.first);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(c.second, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }

    const ToolResult version = RunQelxml({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("qelxml ") + QELXML_EXPECTED_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(QelxmlConventions, DoubleDashEndsTheOptions)
{
    TempDir dir;
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("example.qelid"));
    WriteBytes(dir.File("--odd.qelid"), golden);
    const ToolResult r = RunQelxml({"check", "--", "--odd.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("--odd.qelid: ok", 0), 0u) << r.out;
}

}  // namespace
}  // namespace qeltest
