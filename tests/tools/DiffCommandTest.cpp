// `qelxml diff`: two scenes, or two side files of one kind, compared by what
// they mean, on the demo's scenes and copies of them changed in one place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/tools/JsonValidator.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A ".qelkorvane" file of (key, text, data) records.
Bytes MaterialFile(const std::vector<std::vector<std::string>>& records)
{
    const bool flag = LittleEndianFileFlag();
    Bytes file;
    PutU64(file, records.size(), flag);
    for (const std::vector<std::string>& record : records)
        for (const std::string& field : record)
            PutText(file, field, flag);
    return file;
}

// A ".qelid" file of bodies, each an id and entries of a data id and its
// id lists.
using Lists = std::vector<std::vector<std::int64_t>>;
using Entries = std::vector<std::pair<std::string, Lists>>;
Bytes IdsFile(const std::vector<std::pair<std::string, Entries>>& bodies)
{
    const bool flag = LittleEndianFileFlag();
    Bytes file;
    PutU64(file, bodies.size(), flag);
    for (const auto& body : bodies) {
        PutText(file, body.first, flag);
        PutU64(file, body.second.size(), flag);
        for (const auto& entry : body.second) {
            PutText(file, entry.first, flag);
            PutU64(file, entry.second.size(), flag);
            for (const std::vector<std::int64_t>& list : entry.second) {
                PutU64(file, list.size(), flag);
                for (std::int64_t id : list)
                    PutU64(file, static_cast<std::uint64_t>(id), flag);
            }
        }
    }
    return file;
}

// The demo's scene written twice, into the folders a and b.
class DiffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* side : {"a", "b"}) {
            const ToolResult demo = RunQelxml({"demo", m_dir.File(side)});
            ASSERT_EQ(demo.status, 0) << demo.err;
        }
    }

    ToolResult Diff(std::vector<std::string> options = {})
    {
        options.push_back("a/scene.xml");
        options.push_back("b/scene.xml");
        options.insert(options.begin(), "diff");
        return RunQelxml(options, m_dir.Path());
    }

    std::string File(const std::string& name) const { return m_dir.File(name); }

    TempDir m_dir;
};

TEST_F(DiffTest, TheSameSceneInTwoFoldersIsEqual)
{
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"--json"}, {"-q"}, {"--quiet"}}) {
        SCOPED_TRACE(options.empty() ? "" : options[0]);
        const ToolResult r = Diff(options);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

// One change of each kind in B, each told on one line where it is, and as
// one JSON object on its line.
TEST_F(DiffTest, OneChangeGivesOneLineThatSaysWhere)
{
    Bytes ids = ReadBytes(File("b/scene.qelid"));
    ASSERT_EQ(ids.size(), 172u);
    ASSERT_EQ(ids[164], 33) << "the last id of P-rim";
    ids[164] = 34;
    WriteBytes(File("b/scene.qelid"), ids);
    Bytes assets = ReadBytes(File("b/scene.qelkorvane"));
    assets.back() ^= 0x01;  // the last byte of M2's asset
    WriteBytes(File("b/scene.qelkorvane"), assets);
    std::string scene = ReadText(File("b/scene.xml"));
    const std::size_t begin = scene.find("<Body ID=\"B1\"");
    const std::size_t end = scene.find("</Body>", begin);
    ASSERT_NE(end, std::string::npos);
    scene.erase(begin, end + 7 - begin);
    WriteText(File("b/scene.xml"), scene);
    Bytes blob = ReadBytes(File("b/scene.qelkorvaneblob"));
    blob.push_back(0);
    WriteBytes(File("b/scene.qelkorvaneblob"), blob);

    const ToolResult r = Diff();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "only in A: body B1\n"
                     "body B2, sub-object P-rim: ids [31] [32 33] / [31] [32 34]\n"
                     "material M2: 9 bytes each, the first difference at offset 8\n"
                     "binary data .qelkorvaneblob: 16 bytes / 17 bytes\n");

    const ToolResult json = Diff({"--json"});
    EXPECT_EQ(json.status, 1);
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 4u) << json.out;
    for (const std::string& line : lines) {
        std::string error;
        EXPECT_TRUE(IsValidJson(line, error)) << error << "\n" << line;
    }
    EXPECT_EQ(lines[0], "{\"kind\": \"onlyInA\", \"body\": \"B1\", \"text\": \"only in A: body B1\"}");
    EXPECT_EQ(lines[1],
              "{\"kind\": \"ids\", \"body\": \"B2\", \"subObject\": \"P-rim\", \"a\": [[31], [32, 33]], \"b\": "
              "[[31], [32, 34]], \"text\": \"body B2, sub-object P-rim: ids [31] [32 33] / [31] [32 34]\"}");
    EXPECT_EQ(lines[2],
              "{\"kind\": \"materialBytes\", \"material\": \"M2\", \"a\": 9, \"b\": 9, \"offset\": 8, \"text\": "
              "\"material M2: 9 bytes each, the first difference at offset 8\"}");
    EXPECT_EQ(lines[3],
              "{\"kind\": \"binaryData\", \"binaryData\": \".qelkorvaneblob\", \"a\": 16, \"b\": 17, \"text\": "
              "\"binary data .qelkorvaneblob: 16 bytes / 17 bytes\"}");

    const ToolResult quiet = Diff({"-q"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "");
}

// B holds the side-file body B2 inline, with the ids its side file holds,
// and no side file: the same scene. One id off inline is a difference.
TEST_F(DiffTest, AnInlineSceneEqualsItsSideFileTwin)
{
    std::string scene = ReadText(File("b/scene.xml"));
    const std::string info = "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"scene.qelid\"/>";
    const std::size_t at = scene.find(info);
    ASSERT_NE(at, std::string::npos) << scene;
    scene.erase(at, info.size());
    const std::string pin = "<KernelEdge DataxId=\"P-rim\" Faces=\"P-shaft,P-head\"/>";
    const std::size_t rim = scene.find(pin);
    ASSERT_NE(rim, std::string::npos) << scene;
    const std::string inlined =
        "<Face ID=\"P-shaft\"><PersistentIds><PersistentId ID=\"2147483647\"/></PersistentIds></Face>"
        "<Face ID=\"P-head\"><PersistentIds><PersistentId ID=\"-2147483648_0\"/></PersistentIds></Face>"
        "<Edge ID=\"P-rim\"><PersistentIds><PersistentId ID=\"31\"/><PersistentId ID=\"32_33\"/></PersistentIds>"
        "</Edge>";
    scene.insert(rim + pin.size(), inlined);
    WriteText(File("b/scene.xml"), scene);
    boost::filesystem::remove(File("b/scene.qelid"));

    ToolResult r = Diff();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");

    // The other way round too.
    r = RunQelxml({"diff", "b/scene.xml", "a/scene.xml"}, m_dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    std::string changed = scene;
    changed.replace(changed.find("32_33"), 5, "32_3");
    WriteText(File("b/scene.xml"), changed);
    r = Diff();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "body B2, sub-object P-rim: ids [31] [32 33] / [31] [32 3]\n");
}

TEST_F(DiffTest, TroubleIsExitTwoAndNamesTheFile)
{
    Bytes ids = ReadBytes(File("b/scene.qelid"));
    ids.resize(40);
    WriteBytes(File("b/scene.qelid"), ids);
    ToolResult r = Diff();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The side file as the document's "Path" names it, joined to its folder.
    const std::string damage = "scene.qelid: damaged at offset 26: data id length 7 exceeds the 6 bytes left\n";
    EXPECT_EQ(r.err.rfind("qelxml: B: b", 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), damage.size());
    EXPECT_EQ(r.err.substr(r.err.size() - damage.size()), damage) << r.err;

    r = RunQelxml({"diff", "a/scene.xml", "missing/scene.xml"}, m_dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qelxml: B: missing/scene.xml: cannot open: No such file or directory\n");

    WriteText(File("a/scene.xml"), "<Scene><Body ID=\"B1\">");
    r = Diff({"-q"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("qelxml: A: a/scene.xml: cannot parse: ", 0), 0u) << r.err;
}

// Two side files of one kind: bodies, materials or bytes alone.
TEST(QelxmlDiff, TwoSideFilesOfOneKind)
{
    TempDir dir;
    WriteBytes(dir.File("a.qelkorvane"), MaterialFile({{"M1", "steel", "1234567"}, {"M3", "x", "1"}}));
    WriteBytes(dir.File("b.qelkorvane"), MaterialFile({{"M1", "steel", "123456789"}, {"M4", "y", "2"}}));
    ToolResult r = RunQelxml({"diff", "a.qelkorvane", "b.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "material M1: 7 bytes / 9 bytes\n"
                     "only in A: material M3\n"
                     "only in B: material M4\n");

    // By kind, whatever the names; a record without data gives nothing, the
    // first record of a key stays.
    WriteBytes(dir.File("c.bin"), MaterialFile({{"M1", "steel", "1234567"}, {"M1", "other", "zz"}, {"M3", "x", "1"}}));
    WriteBytes(dir.File("d.bin"), MaterialFile({{"M9", "none", ""}, {"M1", "steel", "1234567"}, {"M3", "x", "1"}}));
    r = RunQelxml({"diff", "--format", "qelkorvane", "c.bin", "d.bin"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    WriteBytes(dir.File("e.qelkorvane"), MaterialFile({{"M1", "stee1", "1234567"}}));
    r = RunQelxml({"diff", "a.qelkorvane", "e.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.out, "material M1: text \"steel\" / \"stee1\"\nonly in A: material M3\n");

    WriteBytes(dir.File("a.qelkorvaneblob"), {1, 2, 3, 4});
    WriteBytes(dir.File("b.qelkorvaneblob3"), {1, 2, 9, 4});
    r = RunQelxml({"diff", "a.qelkorvaneblob", "b.qelkorvaneblob3"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "binary data: 4 bytes each, the first difference at offset 2\n");

    const Bytes golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    WriteBytes(dir.File("one.qelid"), golden);
    r = RunQelxml({"diff", "one.qelid", ToolData("persistent_ids/one_body.qelid")}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // What the reader makes of a body: the first record of a body id, a
    // later entry of a data id replacing the lists of the first, empty id
    // lists dropped, entries without lists left out, ids as their low 32
    // bits.
    WriteBytes(
        dir.File("raw.qelid"),
        IdsFile({{"B1",
                  {{"S1", {{1}}}, {"S2", {{}, {3}}}, {"S3", {}}, {"S1", {{2}}}, {"S4", {{std::int64_t{0x100000005}}}}}},
                 {"B1", {{"S9", {{9}}}}}}));
    WriteBytes(dir.File("read.qelid"), IdsFile({{"B1", {{"S1", {{2}}}, {"S2", {{3}}}, {"S4", {{5}}}}}}));
    r = RunQelxml({"diff", "raw.qelid", "read.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    WriteBytes(dir.File("other.qelid"), IdsFile({{"B1", {{"S1", {{1}}}, {"S2", {{3}}}, {"S5", {{5}}}}}}));
    r = RunQelxml({"diff", "raw.qelid", "other.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "body B1, sub-object S1: ids [2] / [1]\n"
                     "only in A: body B1, sub-object S4\n"
                     "only in B: body B1, sub-object S5\n");

    WriteBytes(dir.File("none.qelid"), Bytes(8, 0));
    r = RunQelxml({"diff", "one.qelid", "none.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "only in A: body B1\n");
}

}  // namespace
}  // namespace qeltest
