// `qelxml check` over many kinds of file, and a scene document checked as a
// whole with its side files, on the demo's scene and damaged copies of it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/JsonValidator.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the tool on files in a fresh folder and compares its exit status and its text. SetUp lets
// the demo command write a scene with its side files; a test then cuts, renames, rewrites or links
// them and calls Check, which runs the tool inside that folder, so the output shows the short
// names given. The expected statuses are 0 for sound files, 1 for damage, and 2 when a named file
// cannot be opened or has no known kind.
void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // tool is started.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so a document written back differs only where
    // Replace changed it. A file that cannot be opened gives an empty string, on which Replace
    // then fails.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes the first occurrence only. The assertion leaves just this helper, not the test that
// called it: if `from` is missing, the test is marked failed and goes on with the text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The demo's scene, written once per test into a folder of its own.
class SceneCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scene = m_dir.File("scene");
        const ToolResult demo = RunQelxml({"demo", m_scene});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-written scene.
        ASSERT_EQ(demo.status, 0) << demo.err;
    }

    // Names are relative to the scene folder, which is the tool's working folder here. Tests that
    // read or write a file themselves need the full path from File() instead.
    ToolResult Check(const std::vector<std::string>& files)
    {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), files.begin(), files.end());
        return RunQelxml(args, m_scene);
    }

    std::string File(const std::string& name) const { return m_scene + "/" + name; }

    // Each test has its own fixture object and so its own folder; what one test damages is not
    // seen by the next.
    TempDir m_dir;
    std::string m_scene;
};

// The whole output for the untouched scene: one line for the document, then one indented line for
// each side file. The bodies add up as 1 inline + 1 in a side file + 0 with none = 2.
const char kSoundScene[] = "scene.xml: ok (scene, 2 bodies: 1 with ids inline, 1 in a side file, 0 with none)\n"
                           "  scene.qelid: ok (qelid, 1 body, 3 entries, 4 id lists, 6 ids)\n"
                           "  scene.qelkorvane: ok (qelkorvane, 2 records, 16 bytes of asset data)\n"
                           "  scene.qelkorvaneblob: ok (binary data, 16 bytes)\n";

// The folder's files as a glob names them, side files before their scene:
// each file is read once, the side files taking the verdict of the scene's
// check of them; a file named twice gets its line twice, from one check.
TEST_F(SceneCheckTest, EveryFileOfTheDemosFolderGetsItsLineFromOneCheck)
{
    const ToolResult r = Check({"scene.qelid", "scene.qelkorvane", "scene.qelkorvaneblob", "scene.xml"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // Lines come in the order of the arguments. The side files stand before the scene, yet their
    // lines already name it, so the tool has to look at all arguments before it prints the first
    // line.
    EXPECT_EQ(r.out, std::string("scene.qelid: ok (qelid, 1 body, 3 entries, 4 id lists, 6 ids), as a part of "
                                 "scene.xml\n"
                                 "scene.qelkorvane: ok (qelkorvane, 2 records, 16 bytes of asset data), as a part of "
                                 "scene.xml\n"
                                 "scene.qelkorvaneblob: ok (binary data, 16 bytes), as a part of scene.xml\n") +
                         kSoundScene);

    WriteBytes(File("other.qelid"), {1, 2, 3});
    // Two spellings of one path, which a comparison of the bare argument strings would take for
    // two files.
    const ToolResult twice = Check({"other.qelid", "./other.qelid"});
    EXPECT_EQ(twice.status, 1);
    const std::string verdict = twice.out.substr(0, twice.out.find('\n') + 1);
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with". The
    // tests below use the same form.
    EXPECT_EQ(verdict.rfind("other.qelid: damaged at offset 0: ", 0), 0u) << twice.out;
    // The second line is the first with "./" before it: the name is printed as it was given and
    // the rest is the same.
    EXPECT_EQ(twice.out, verdict + "./" + verdict);
}

// --json: one object per file and line, with the verdict of the line and
// the first damage.
TEST_F(SceneCheckTest, JsonGivesOneObjectPerFile)
{
    const Bytes ids = ReadBytes(File("scene.qelid"));
    // The cut leaves 40 bytes. The length at offset 26 takes 8 bytes and ends at 34, so 40 - 34 =
    // 6 bytes are left for a data id of 7, which is the damage expected below.
    WriteBytes(File("scene.qelid"), Bytes(ids.begin(), ids.begin() + 40));
    WriteBytes(File("loose.qelkorvaneblob"), {1, 2});
    const ToolResult r = Check({"--json", "scene.xml", "loose.qelkorvaneblob", "missing.qelid"});
    EXPECT_EQ(r.status, 2) << "a file that cannot be opened is trouble";
    std::vector<std::string> lines;
    // Takes only text ended by a newline, so an unfinished last line would be missing from the
    // count of three.
    for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const std::string& line : lines) {
        std::string error;
        EXPECT_TRUE(IsValidJson(line, error)) << error << "\n" << line;
    }
    // The damage at the top level names the part it lies in, because the offset counts within
    // scene.qelid and not within the document.
    EXPECT_EQ(
        lines[0].rfind("{\"path\": \"scene.xml\", \"sound\": false, \"verdict\": \"not sound (1 problem, below)\", "
                       "\"damage\": {\"part\": \"scene.qelid\", \"offset\": 26, \"reason\": \"data id length 7 "
                       "exceeds the 6 bytes left\"}, \"parts\": [{\"part\": \"scene.qelid\", \"sound\": false, ",
                       0),
        0u)
        << lines[0];
    // The parts after the damaged one are still checked and keep their own verdicts.
    EXPECT_NE(lines[0].find("{\"part\": \"scene.qelkorvaneblob\", \"sound\": true, \"verdict\": \"ok (binary data, 16 "
                            "bytes)\", \"counts\": {\"bytes\": 16}}"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("\"kind\": \"scene\", \"status\": \"damaged\", \"counts\": {\"bodies\": 2, \"inline\": 1, "
                            "\"sideFile\": 1, \"none\": 0}, \"findings\": [{\"code\": \"SIDE_FILE_DAMAGED\", "
                            "\"severity\": \"error\", \"part\": \"scene.qelid\", \"format\": \"qelid\", "
                            "\"damageOffset\": 26, \"text\": \"damaged at offset 26: data id length 7 exceeds the 6 "
                            "bytes left\"}]}"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1], "{\"path\": \"loose.qelkorvaneblob\", \"sound\": true, \"verdict\": \"ok (binary data, 2 "
                        "bytes)\", \"kind\": \"binaryData\", \"status\": \"ok\", \"counts\": {\"bytes\": 2}, "
                        "\"findings\": []}");
    EXPECT_EQ(lines[2],
              "{\"path\": \"missing.qelid\", \"sound\": false, \"verdict\": \"cannot open: No such file or "
              "directory\", \"kind\": \"qelid\", \"status\": \"trouble\", \"counts\": {}, \"findings\": "
              "[{\"code\": \"CANNOT_OPEN\", \"severity\": \"error\", \"text\": \"cannot open: No such file or "
              "directory\"}]}");
}

TEST_F(SceneCheckTest, OneUnknownFileDoesNotStopTheBatch)
{
    WriteText(File("notes.txt"), "nothing of ours");
    // Sound .qelid bytes under an unknown extension: the name decides the kind, and what the bytes
    // decode as is only added as a hint.
    WriteBytes(File("ids.bin"), ReadBytes(File("scene.qelid")));
    WriteText(File("copy.scn"), ReadText(File("scene.xml")));
    const ToolResult r = Check({"notes.txt", "scene.qelid", "ids.bin", "copy.scn", "gone.qelid"});
    EXPECT_EQ(r.status, 2) << "a file of no known kind cannot be checked: trouble";
    // scene.xml is not among the arguments, so the line of scene.qelid has no "as a part of". The
    // missing file stands last and still gets its line after three of unknown kind.
    EXPECT_EQ(r.out,
              "notes.txt: unknown kind: not a .qelid, .qelkorvane, .qelkorvaneblob or .xml file by its name\n"
              "scene.qelid: ok (qelid, 1 body, 3 entries, 4 id lists, 6 ids)\n"
              "ids.bin: unknown kind: not a .qelid, .qelkorvane, .qelkorvaneblob or .xml file by its name; its bytes "
              "decode cleanly as a .qelid file (--format qelid checks it as one)\n"
              "copy.scn: unknown kind: not a .qelid, .qelkorvane, .qelkorvaneblob or .xml file by its name; it looks "
              "like an XML document (scene documents are checked when named .xml)\n"
              "gone.qelid: cannot open: No such file or directory\n");
}

TEST_F(SceneCheckTest, AFileRenamedToTheOtherFormatSaysWhatItIs)
{
    WriteBytes(File("assets.qelid"), ReadBytes(File("scene.qelkorvane")));
    WriteBytes(File("ids.qelkorvane"), ReadBytes(File("scene.qelid")));
    const ToolResult r = Check({"assets.qelid", "ids.qelkorvane"});
    // The extensions are known ones, so wrong content counts as damage (1) and not as trouble (2).
    EXPECT_EQ(r.status, 1);
    // Bytes of the other format read as a length give a huge number, and the damage is reported at
    // that length. In the first file the length ends at 26 + 8 = 34, and the 79 bytes left make a
    // file of 113.
    EXPECT_EQ(r.out, "assets.qelid: damaged at offset 26: data id length 2334102006172840546 exceeds the 79 bytes "
                     "left; the bytes decode cleanly as a .qelkorvane file (2 records, 16 bytes of asset data)\n"
                     "ids.qelkorvane: damaged at offset 29: data length 8299377649243914240 exceeds the 135 bytes "
                     "left; the bytes decode cleanly as a .qelid file (1 body, 3 entries, 4 id lists, 6 ids)\n");

    // Damage that is only damage says nothing more.
    const Bytes ids = ReadBytes(File("scene.qelid"));
    WriteBytes(File("cut.qelid"), Bytes(ids.begin(), ids.begin() + 20));
    const ToolResult cut = Check({"cut.qelid"});
    EXPECT_EQ(cut.out.find("decode cleanly"), std::string::npos) << cut.out;
}

// Damaged copies of the scene: each problem is named in a line below the
// document's, and makes the status 1.
TEST_F(SceneCheckTest, DamagedScenesNameEachProblem)
{
    // The good contents are kept in memory because each case below overwrites the files on disk.
    const std::string document = ReadText(File("scene.xml"));
    const Bytes ids = ReadBytes(File("scene.qelid"));
    const Bytes assets = ReadBytes(File("scene.qelkorvane"));
    struct Case {
        const char* what;
        std::string document;
        Bytes ids;
        Bytes assets;
        std::vector<std::string> lines;  // each expected among the parts
    };
    // No file of this name is written; the case is about where the Path points, not about what
    // lies there.
    std::string outside = document;
    Replace(outside, "Path=\"scene.qelid\"", "Path=\"../elsewhere.qelid\"");
    std::string noPath = document;
    Replace(noPath, "Path=\"scene.qelid\"", "");
    std::string both = document;
    // The new B2 closes at once with a Face inside, and the rest of the old start tag and its
    // content go to B9. B2 thus has ids inline and in the side file, while B9 has them in neither,
    // which gives the two lines expected.
    Replace(both, "<Body ID=\"B2\"", "<Body ID=\"B2\"><Face ID=\"P-head\"/></Body><Body ID=\"B9\"");
    const std::vector<Case> cases = {
        {"side file cut",
         document,
         Bytes(ids.begin(), ids.begin() + 40),
         assets,
         {"  scene.qelid: damaged at offset 26: data id length 7 exceeds the 6 bytes left\n"}},
        {"material asset file cut",
         document,
         ids,
         Bytes(assets.begin(), assets.begin() + 30),
         {"  scene.qelkorvane: damaged at offset "}},
        {"side file outside the folder",
         outside,
         ids,
         assets,
         {"  ../elsewhere.qelid: not followed: the Path names no file inside the document's folder"}},
        {"info element without a Path", noPath, ids, assets, {"  SubObjectPersistentIdInfo: no Path attribute"}},
        {"body with ids in both forms",
         both,
         ids,
         assets,
         {"  body B2: persistent ids both inline and in scene.qelid; a reader takes one form or mixes both",
          "  body B9: no persistent ids, neither inline nor in a side file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written for every case, so damage from the case before does not
        // carry over.
        WriteText(File("scene.xml"), c.document);
        WriteBytes(File("scene.qelid"), c.ids);
        WriteBytes(File("scene.qelkorvane"), c.assets);
        const ToolResult r = Check({"scene.xml"});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out.rfind("scene.xml: not sound (", 0), 0u) << r.out;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }

    // A side-file body no element carries is told, and is no problem.
    std::string missingBody = document;
    // One renaming gives two notes: the element no longer finds its ids, and B2 in the side file
    // no longer finds its element. Both are remarks, so the status stays 0.
    Replace(missingBody, "ID=\"B2\"", "ID=\"B2-renamed\"");
    WriteText(File("scene.xml"), missingBody);
    WriteBytes(File("scene.qelid"), ids);
    WriteBytes(File("scene.qelkorvane"), assets);
    const ToolResult r = Check({"scene.xml"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("  body B2-renamed: no persistent ids, neither inline nor in a side file\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  body B2 of scene.qelid: no body element has this ID\n"), std::string::npos) << r.out;
}

TEST_F(SceneCheckTest, DocumentsThatAreNoSceneAreNamedSo)
{
    // Begins as XML but ends with two elements open, so it is a parse error; ids.xml below holds
    // no XML at all. The column is left out of the expected text.
    WriteText(File("cut.xml"), "<Scene><Body ID=\"B1\">");
    WriteBytes(File("ids.xml"), ReadBytes(File("scene.qelid")));
    const ToolResult r = Check({"cut.xml", "ids.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("cut.xml: cannot parse: line 1, column ", 0), 0u) << r.out;
    // The newline before the name ties the match to the start of a line.
    EXPECT_NE(r.out.find("\nids.xml: not an XML document; it decodes cleanly as a .qelid file"), std::string::npos)
        << r.out;
}

// A link in the document's folder is followed only when it stays inside.
TEST_F(SceneCheckTest, SideFileLinksAreFollowedOnlyInside)
{
    boost::filesystem::create_directory(File("sub"));
    // Frees the name scene.qelid for a link and keeps the real file inside the document's folder.
    boost::filesystem::rename(File("scene.qelid"), File("sub/real.qelid"));
    // The target is relative to the link's own folder. Where links cannot be made the test is
    // skipped; once this one worked, a failure further down is a real one.
    if (!MakeSymbolicLink("sub/real.qelid", File("scene.qelid")))
        GTEST_SKIP() << kNoSymbolicLinks;
    ToolResult r = Check({"scene.xml"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, kSoundScene);

    // The bytes outside are a sound copy, so only the place of the file can make the check fail.
    WriteBytes(m_dir.File("outside.qelid"), ReadBytes(File("sub/real.qelid")));
    // Removes the link and not its target; the name must be free before the next link is made.
    ASSERT_TRUE(boost::filesystem::remove(File("scene.qelid")));
    ASSERT_TRUE(MakeSymbolicLink("../outside.qelid", File("scene.qelid")));
    r = Check({"scene.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  scene.qelid: not followed: the Path names no file inside the document's folder\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace qeltest
