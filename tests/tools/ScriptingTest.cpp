// What scripts and regression tests lean on: exit statuses that tell damage
// from trouble, check --json's counts and coded findings, --strict, -q,
// standard input, several files at once, and progress only where a person
// watches.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/tools/JsonValidator.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the tool on small files made from a golden side file and short scene texts, and compares
// status, standard output and standard error. A table drives the finding codes: each row is run
// plain and strict, and each of these runs is repeated with -q. The other tests take the same
// golden bytes through standard input, several files at once and progress display. Across them 0
// means sound, 1 damage, and 2 trouble such as a file that cannot be opened.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Golden()
{
    return ToolData("persistent_ids/one_body.qelid");
}

// A scene document and its side file holding the body B1 of the golden file.
const char kFace[] = "<Face ID=\"F1\"><PersistentIds><PersistentId ID=\"7_-2\"/></PersistentIds></Face>";
// The Path fits the name under which the tests store the golden file, so a scene with this element
// finds body B1 in it.
const char kInfo[] = "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"scene.qelid\"/>";

struct FindingCase {
    // Shown by SCOPED_TRACE, so that a failure tells its row.
    const char* what;
    /// The file checked, written into the folder (besides scene.qelid).
    const char* name;
    // Written byte for byte, so it may hold a cut side file as well as text. An empty content
    // still makes a file, of no bytes; only an empty name stands for a missing one.
    std::string content;
    /// In the one JSON line: the finding, and the status.
    std::string finding;
    // The status expected without --strict; the test derives the strict one from strictExit.
    const char* status;
    int exit;
    /// With --strict.
    int strictExit;
    // Put before the file name on the command line.
    std::vector<std::string> options;
};

TEST(QelxmlScripting, CheckJsonGivesCodedFindingsAndTheExitStatusTellsDamageFromTrouble)
{
    const Bytes golden = ReadBytes(Golden());
    // Built from the range of bytes, so zero bytes do not end the string and substr can cut it at
    // any offset.
    const std::string goldenText(golden.begin(), golden.end());
    // exit and strictExit differ only in the two rows whose finding is a warning; an error gives
    // the same status either way. A missing file named on the command line is trouble (2), while a
    // missing side file of a scene is damage to that scene (1). In the first row 40 - 36 = 4 bytes
    // are left for a count of 8. The limit row has four elements against a limit of 2.
    const std::vector<FindingCase> cases = {
        {"a cut .qelid",
         "cut.qelid",
         goldenText.substr(0, 40),
         "{\"code\": \"SIDE_FILE_DAMAGED\", \"severity\": \"error\", \"format\": \"qelid\", \"damageOffset\": 36, "
         "\"text\": "
         "\"damaged at offset 36: file ends inside the list count (8 bytes needed, 4 bytes left)\"}",
         "damaged",
         1,
         1,
         {}},
        {"a .qelid as a .qelkorvane",
         "cut.qelkorvane",
         goldenText.substr(0, 20),
         "{\"code\": \"SIDE_FILE_DAMAGED\", \"severity\": \"error\", \"format\": \"qelkorvane\", \"damageOffset\": "
         "18, ",
         "damaged",
         1,
         1,
         {}},
        {"a missing file",
         "",
         "",
         "{\"code\": \"CANNOT_OPEN\", \"severity\": \"error\", \"text\": \"cannot open: ",
         "trouble",
         2,
         2,
         {}},
        {"no known kind",
         "notes.txt",
         "hello",
         "{\"code\": \"UNKNOWN_KIND\", \"severity\": \"error\", \"text\": ",
         "trouble",
         2,
         2,
         {}},
        {"no XML",
         "empty.xml",
         "",
         "{\"code\": \"NOT_XML\", \"severity\": \"error\", \"text\": \"not an XML document",
         "damaged",
         1,
         1,
         {}},
        {"cut XML",
         "cut.xml",
         "<Scene><Body ID=\"B1\">",
         "{\"code\": \"XML_NOT_WELL_FORMED\", \"severity\": \"error\", \"text\": \"cannot parse: ",
         "damaged",
         1,
         1,
         {}},
        {"beyond a limit",
         "many.xml",
         "<Scene><a/><a/><a/></Scene>",
         "{\"code\": \"DOCUMENT_REFUSED\", \"severity\": \"error\", \"text\": \"refused: ",
         "trouble",
         2,
         2,
         {"--max-nodes", "2"}},
        {"a body without ID",
         "scene.xml",
         std::string("<Scene><Body>") + kFace + "</Body></Scene>",
         "{\"code\": \"BODY_WITHOUT_ID\", \"severity\": \"warning\", \"part\": \"body <Body without ID>\", ",
         "ok",
         0,
         1,
         {}},
        {"a side-file body no element carries",
         "scene.xml",
         std::string("<Scene>") + kInfo + "</Scene>",
         "{\"code\": \"SIDE_FILE_BODY_UNMATCHED\", \"severity\": \"warning\", \"part\": \"body B1 of scene.qelid\", "
         "\"text\": \"no body element has this ID\"}",
         "ok",
         0,
         1,
         {}},
        {"a body with ids in both forms",
         "scene.xml",
         std::string("<Scene><Body ID=\"B1\">") + kFace + "</Body>" + kInfo + "</Scene>",
         "{\"code\": \"BODY_IDS_IN_BOTH_FORMS\", \"severity\": \"error\", \"part\": \"body B1\", ",
         "damaged",
         1,
         1,
         {}},
        {"a side file outside the folder",
         "scene.xml",
         "<Scene><SubObjectPersistentIdInfo Path=\"../elsewhere.qelid\"/></Scene>",
         "{\"code\": \"SIDE_FILE_OUTSIDE_FOLDER\", \"severity\": \"error\", \"part\": ",
         "damaged",
         1,
         1,
         {}},
        {"an info element without Path",
         "scene.xml",
         "<Scene><SubObjectPersistentIdInfo/></Scene>",
         "{\"code\": \"INFO_WITHOUT_PATH\", \"severity\": \"error\", \"part\": \"SubObjectPersistentIdInfo\", ",
         "damaged",
         1,
         1,
         {}},
        {"a missing side file",
         "scene.xml",
         "<Scene><SubObjectPersistentIdInfo Path=\"gone.qelid\"/></Scene>",
         "{\"code\": \"SIDE_FILE_CANNOT_OPEN\", \"severity\": \"error\", \"part\": ",
         "damaged",
         1,
         1,
         {}},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so no file of an earlier row can be picked up by a later one.
        TempDir dir;
        // Present for every row, even where the content does not refer to it.
        WriteBytes(dir.File("scene.qelid"), golden);
        // An empty name stands for a file that is never written, so the tool is given a path it
        // cannot open.
        const std::string name = *c.name ? c.name : "missing.qelid";
        if (*c.name)
            WriteText(dir.File(name), c.content);
        for (const bool strict : {false, true}) {
            // Built anew for each pass, so the -q added at the end does not reach the strict run.
            std::vector<std::string> args{"check", "--json"};
            if (strict)
                args.push_back("--strict");
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(name);
            const ToolResult r = RunQelxml(args, dir.Path());
            EXPECT_EQ(r.status, strict ? c.strictExit : c.exit) << r.out << r.err;
            std::string error;
            EXPECT_TRUE(IsValidJson(r.out, error)) << error << "\n" << r.out;
            // The first newline is also the last character, so the output is one complete line.
            EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line";
            EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
            // --strict turns "ok" into "damaged" where a warning now fails. Rows that were
            // "damaged" stay so, and rows with status 2 keep "trouble".
            const std::string status = strict && c.strictExit == 1 ? "damaged" : c.status;
            EXPECT_NE(r.out.find("\"status\": \"" + status + "\""), std::string::npos) << r.out;

            // The same answer without a word on standard output.
            args.push_back("-q");
            const ToolResult quiet = RunQelxml(args, dir.Path());
            EXPECT_EQ(quiet.status, r.status);
            EXPECT_EQ(quiet.out, "");
        }
    }
}

TEST(QelxmlScripting, CheckJsonCountsAreNumbers)
{
    const ToolResult r = RunQelxml({"check", "--json", Golden()});
    EXPECT_EQ(r.status, 0);
    // "subObjects" is the number that the plain line calls entries, and "bytes" is the size of the
    // whole file, 68. The match runs to the newline, so no finding may follow.
    EXPECT_NE(r.out.find("\"kind\": \"qelid\", \"format\": \"qelid\", \"status\": \"ok\", \"counts\": {\"bodies\": 1, "
                         "\"subObjects\": 1, \"idLists\": 1, \"ids\": 2, \"bytes\": 68}, \"findings\": []}\n"),
              std::string::npos)
        << r.out;
}

// --strict fails a scene on a note that is only a remark otherwise.
TEST(QelxmlScripting, StrictMakesWarningsFail)
{
    TempDir dir;
    WriteBytes(dir.File("scene.qelid"), ReadBytes(Golden()));
    // The scene has no body element at all, so B1 of the side file is left without one, which is a
    // warning.
    WriteText(dir.File("scene.xml"), std::string("<Scene>") + kInfo + "</Scene>");
    ToolResult r = RunQelxml({"check", "scene.xml"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "scene.xml: ok (scene, 0 bodies: 0 with ids inline, 0 in a side file, 0 with none)\n"
                     "  scene.qelid: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n"
                     "  body B1 of scene.qelid: no body element has this ID\n");
    r = RunQelxml({"check", "--strict", "scene.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    // Only the first line differs from the run without --strict; the notes below it are worded the
    // same.
    EXPECT_EQ(r.out, "scene.xml: not sound (1 problem, below)\n"
                     "  scene.qelid: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n"
                     "  body B1 of scene.qelid: no body element has this ID\n");
}

TEST(QelxmlScripting, StandardInputIsASideFileOfTheKindFormatNames)
{
    const Bytes golden = ReadBytes(Golden());
    RunOptions options;
    // Tells an input that is given but empty from none given; the last run below relies on it.
    options.inputGiven = true;
    options.input.assign(golden.begin(), golden.end());
    ToolResult r = RunQelxml({"check", "--format", "qelid", "-"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n");

    r = RunQelxml({"dump", "--format", "qelid", "-"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string error;
    EXPECT_TRUE(IsValidJson(r.out, error)) << error;
    // The name shown is "-", and the size is the number of bytes read from the input, 68.
    EXPECT_EQ(r.out.rfind("{\n  \"file\": \"-\",\n  \"format\": \"qelid\",\n  \"size\": 68,\n", 0), 0u) << r.out;

    // The same cut as in the table of findings, so the same offset 36 is expected through standard
    // input.
    options.input.resize(40);
    r = RunQelxml({"check", "--json", "--format", "qelid", "-"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"format\": \"qelid\", \"damageOffset\": 36"), std::string::npos) << r.out;

    // The input is still given, now with no bytes, so the first field is already missing and the
    // damage is at offset 0.
    options.input.clear();
    r = RunQelxml({"dump", "--format", "qelkorvane", "-"}, options);
    EXPECT_EQ(r.status, 1) << "an empty input is a damaged file";
    EXPECT_EQ(r.err.rfind("qelxml: -: damaged at offset 0: ", 0), 0u) << r.err;
}

// One JSON document per file, one after the other; a file that cannot be
// opened does not stop the others, and its trouble outranks their damage.
TEST(QelxmlScripting, DumpTakesSeveralFiles)
{
    TempDir dir;
    const Bytes golden = ReadBytes(Golden());
    WriteBytes(dir.File("a.qelid"), golden);
    // b.qelid is cut, which makes the status 1, but its document must still be valid JSON.
    WriteBytes(dir.File("b.qelid"), Bytes(golden.begin(), golden.begin() + 40));
    ToolResult r = RunQelxml({"dump", "a.qelid", "b.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    // Only a brace at the start of a line ends a document, since the inner ones are indented;
    // adding 3 steps past "\n}\n" to where the second one begins.
    const std::size_t split = r.out.find("\n}\n") + 3;
    // With only one document the split would fall at the end of the output.
    ASSERT_LT(split, r.out.size()) << r.out;
    for (const std::string& document : {r.out.substr(0, split), r.out.substr(split)}) {
        std::string error;
        EXPECT_TRUE(IsValidJson(document, error)) << error << "\n" << document;
    }
    EXPECT_EQ(r.out.rfind("{\n  \"file\": \"a.qelid\",", 0), 0u) << r.out;
    const std::string second = "{\n  \"file\": \"b.qelid\",\n";
    EXPECT_EQ(r.out.compare(split, second.size(), second), 0) << r.out;

    // The missing file stands between the other two, so the document of b.qelid shows that the run
    // went on. Its own message goes to standard error.
    r = RunQelxml({"dump", "--json", "a.qelid", "missing.qelid", "b.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("\"file\": \"b.qelid\""), std::string::npos);
    EXPECT_NE(r.err.find("qelxml: missing.qelid: cannot open: "), std::string::npos) << r.err;

    r = RunQelxml({"dump", "-q", "a.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    boost::filesystem::create_directory(dir.File("demo"));
    // The side files are copied along with the scene, because it refers to them by paths within
    // its own folder.
    for (const char* name : {"scene.xml", "scene.qelid", "scene.qelkorvane", "scene.qelkorvaneblob"})
        boost::filesystem::copy_file(ToolData(std::string("demo/") + name), dir.File(std::string("demo/") + name));
    r = RunQelxml({"ids", "--json", "-q", "scene.xml"}, dir.File("demo"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // Options may stand before the folder name; the folder is made by the tool, not by the test.
    r = RunQelxml({"demo", "-q", "--sections", "quiet"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(boost::filesystem::exists(dir.File("quiet/sections"))) << "the run is the same, unseen";
    r = RunQelxml({"demo", "--json", "json"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::string error;
    EXPECT_TRUE(IsValidJson(r.out, error)) << error << "\n" << r.out;
    // The paths are told relative, as the folder was given, and not made absolute.
    EXPECT_EQ(r.out, "{\"folder\": \"json\", \"document\": \"json/scene.xml\", \"sound\": true}\n");
}

// --progress asks for it on any standard error; nothing of it reaches
// standard output, and without it a pipe or a file never gets any.
TEST(QelxmlScripting, ProgressGoesToStandardErrorOnlyWhenAskedOrWatched)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelid"), ReadBytes(Golden()));
    WriteBytes(dir.File("b.qelid"), ReadBytes(Golden()));
    WriteText(dir.File("scene.xml"), std::string("<Scene>") + kInfo + "</Scene>");
    // A third copy under the name the scene refers to, so that `ids scene.xml` has a side file to
    // read.
    boost::filesystem::copy_file(dir.File("a.qelid"), dir.File("scene.qelid"));
    // One command line for each command that reads side files; the file first read is a.qelid, or
    // scene.qelid for ids.
    const std::vector<std::vector<std::string>> commands = {
        {"check", "a.qelid"}, {"dump", "a.qelid"}, {"ids", "scene.xml"}, {"diff", "a.qelid", "b.qelid"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const ToolResult plain = RunQelxml(command, dir.Path());
        EXPECT_EQ(plain.err, "") << "no progress on a file";
        std::vector<std::string> asked = command;
        // Goes right after the command name, before the files.
        asked.insert(asked.begin() + 1, "--progress");
        const ToolResult shown = RunQelxml(asked, dir.Path());
        EXPECT_EQ(shown.status, plain.status);
        EXPECT_EQ(shown.out, plain.out) << "nothing of it on standard output";
        // The carriage return in front starts the line anew, so each state is drawn over the one
        // before.
        EXPECT_EQ(shown.err.rfind("\ra.qelid [", 0) == 0 || shown.err.rfind("\rscene.qelid [", 0) == 0, true)
            << shown.err;
        // All copies are the golden file, so the total is 68 bytes whichever command runs.
        EXPECT_NE(shown.err.find("100% 68 B of 68 B"), std::string::npos) << shown.err;
        EXPECT_EQ(shown.err.back(), '\r') << "the line is cleared at the end";
        asked.insert(asked.begin() + 1, "--no-progress");
        EXPECT_EQ(RunQelxml(asked, dir.Path()).err, "") << "the last one given wins";
    }
}

#if !defined(_WIN32)
// A terminal gets it for work of 64 MiB (a sparse material file of one
// record, which the check passes over); --no-progress keeps it off there.
TEST(QelxmlScripting, ATerminalSeesProgressOfLargeWork)
{
    TempDir dir;
    // 64 * 1048576 + 1 = 67108865 bytes, the number in the expected verdict. In the display the
    // one byte more is lost in rounding, and it reads 64.0 MiB.
    const std::uint64_t data = (std::uint64_t{64} << 20) + 1;
    Bytes head;
    const bool flag = LittleEndianFileFlag();
    PutU64(head, 1, flag);
    PutText(head, "M1", flag);
    PutText(head, "", flag);
    // The length of the data comes last in the head, because the data itself must follow it
    // directly.
    PutU64(head, data, flag);
    const std::string big = dir.File("big.qelkorvane");
    WriteBytes(big, head);
    // Lengthens the file without writing the data: the new part reads as zeros and takes next to
    // no disk space. The size must be head plus data exactly, or the length in the head would not
    // fit the file.
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(head.size() + data)), 0);

    RunOptions terminal;
    terminal.workDir = dir.Path();
    // Makes standard error a terminal for the tool, so progress shows without --progress.
    terminal.errorTerminal = true;
    const ToolResult r = RunQelxml({"check", "big.qelkorvane"}, terminal);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "big.qelkorvane: ok (qelkorvane, 1 record, 67108865 bytes of asset data)\n");
    // The first state drawn is an empty bar at 0%, before any data is passed over.
    EXPECT_EQ(r.err.rfind("\rbig.qelkorvane [....................] 0% 0 B of 64.0 MiB", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("] 100% 64.0 MiB of 64.0 MiB"), std::string::npos) << r.err;

    EXPECT_EQ(RunQelxml({"check", "--no-progress", "big.qelkorvane"}, terminal).err, "");
    // The same large file without the terminal option: size alone does not bring progress up.
    EXPECT_EQ(RunQelxml({"check", "big.qelkorvane"}, dir.Path()).err, "") << "a file is no terminal";
}
#endif

}  // namespace
}  // namespace qeltest
