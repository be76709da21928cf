// The tool on folders and names that someone else prepared: links planted
// beside a scene, names that are not UTF-8, control bytes in names and in
// the texts of documents.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// No character that a terminal takes as a control: a byte below 0x20 but
// the line ends, 0x7F, U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F).
void ExpectNoControlBytes(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "byte " << int(byte) << " in:\n" << text;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        EXPECT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "U+00" << std::hex << next << " in:\n" << text;
    }
}

// The demo's scene, written into a folder of its own.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scene = m_dir.File("scene");
        const ToolResult demo = RunQelxml({"demo", m_scene});
        ASSERT_EQ(demo.status, 0) << demo.err;
    }

    std::string File(const std::string& name) const { return m_scene + "/" + name; }

    TempDir m_dir;
    std::string m_scene;
};

}  // namespace

// The material asset file and the blobs are found by name; a link at that
// name to a file outside the folder is told, never read (not even its size).
TEST_F(HostileInputTest, FilesFoundByNameAreNotFollowedOutOfTheFolder)
{
    const std::string secret = m_dir.File("secret");
    WriteText(secret, "QELKORV\x01SECRET-BYTES-8-15 and more");
#if !defined(_WIN32)
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
#endif
    for (const char* name : {"scene.qelkorvane", "scene.qelkorvaneblob"}) {
        boost::filesystem::remove(File(name));
        if (!MakeSymbolicLink(secret, File(name)))
            GTEST_SKIP() << kNoSymbolicLinks;
    }
    const ToolResult r = RunQelxml({"check", "scene.xml"}, m_scene);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "scene.xml: not sound (2 problems, below)\n"
                     "  scene.qelid: ok (qelid, 1 body, 3 entries, 4 id lists, 6 ids)\n"
                     "  scene.qelkorvane: not followed: a link to a file outside the document's folder\n"
                     "  scene.qelkorvaneblob: not followed: a link to a file outside the document's folder\n");

    // A link that stays inside the folder is followed, as a "Path" is.
    boost::filesystem::remove(File("scene.qelkorvaneblob"));
    WriteBytes(File("data.bin"), {1, 2, 3});
    ASSERT_TRUE(MakeSymbolicLink("data.bin", File("scene.qelkorvaneblob")));
    const ToolResult inside = RunQelxml({"check", "scene.xml"}, m_scene);
    EXPECT_NE(inside.out.find("  scene.qelkorvaneblob: ok (binary data, 3 bytes)\n"), std::string::npos) << inside.out;
}

namespace {

// Names the tool cannot take: not UTF-8 on POSIX hosts; on Windows, where
// names are UTF-16, a name holding a lone surrogate (NTFS keeps one), given
// here in the surrogate's three-byte form (see Utf16). Either would be
// opened by another name than the one its side files are derived from.
#if defined(_WIN32)
const char kRawName[] = "M\xed\xb3\xbcller";  // U+DCFC alone
const char kRawShown[] = "M\\xed\\xb3\\xbcller";
const char kRawReason[] =
    "the name holds a lone surrogate (not valid UTF-16); the tool opens files by valid UTF-16 names "
    "only";

// Whether the file system keeps the name: NTFS does; Wine's does not (its
// Unix names are UTF-8), and then only the refusals are seen.
bool MakeRawFolder(const std::string& path)
{
    return CreateDirectoryW(Utf16(path).c_str(), nullptr) != 0;
}

void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = _wfopen(Utf16(path).c_str(), L"wb");
    ASSERT_NE(out, nullptr) << path;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    EXPECT_EQ(std::fclose(out), 0);
}

std::vector<std::uint8_t> ReadRaw(const std::string& path)
{
    std::vector<std::uint8_t> bytes(64);
    std::FILE* in = _wfopen(Utf16(path).c_str(), L"rb");
    if (!in)
        return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    return bytes;
}
#else
const char kRawName[] = "M\xfcller";
const char kRawShown[] = "M\\xfcller";
const char kRawReason[] = "the name is not UTF-8; the tool opens files by UTF-8 names only";

bool MakeRawFolder(const std::string& path)
{
    return boost::filesystem::create_directories(path);
}

void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    WriteBytes(path, bytes);
}

std::vector<std::uint8_t> ReadRaw(const std::string& path)
{
    return ReadBytes(path);
}
#endif

}  // namespace

// Such a name would be opened by its bytes while its side files go by a
// U+FFFD form that names a sibling folder: refused, said in escaped form,
// exit status 2, for every command, and nothing is written.
TEST_F(HostileInputTest, NamesThatAreNotUtf8AreRefused)
{
    const std::string raw = m_dir.File(kRawName);
    const std::string replaced = m_dir.File("M\xef\xbf\xbdller");
    const bool rawMade = MakeRawFolder(raw);
#if !defined(_WIN32)
    ASSERT_TRUE(rawMade);
#endif
    if (rawMade) {
        WriteRaw(raw + "/scene.xml", ReadBytes(File("scene.xml")));
        WriteRaw(raw + "/scene.qelid", {1, 2, 3});  // damaged
    }
    boost::filesystem::rename(m_scene, replaced);  // sound
    const std::vector<std::string> replacedFiles = FolderNames(replaced);
    const std::string shown = m_dir.File(kRawShown);

    const ToolResult check = RunQelxml({"check", raw + "/scene.xml", raw + "/scene.qelid"});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.out, shown + "/scene.xml: cannot open: " + kRawReason + "\n" + shown +
                             "/scene.qelid: cannot open: " + kRawReason + "\n");
    const std::vector<std::vector<std::string>> others = {
        {"ids", raw + "/scene.xml"}, {"dump", raw + "/scene.qelid"}, {"demo", raw}};
    for (const std::vector<std::string>& args : others) {
        SCOPED_TRACE(args[0]);
        const ToolResult r = RunQelxml(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("qelxml: " + shown, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(kRawReason), std::string::npos) << r.err;
    }
    if (rawMade) {
        EXPECT_EQ(ReadRaw(raw + "/scene.qelid"), (std::vector<std::uint8_t>{1, 2, 3})) << "demo wrote nothing";
    }
    EXPECT_EQ(FolderNames(replaced), replacedFiles) << "nor into the folder of the U+FFFD form";
}

#if !defined(_WIN32)
// Sequences shaped like UTF-8 that no UTF-8 holds: a surrogate encoded on
// its own, a code beyond U+10FFFF. Refused by name, never opened (the side
// file there is sound), and shown as the bytes they are.
TEST_F(HostileInputTest, EncodedSurrogatesAndCodesBeyondTheLastAreNotUtf8)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"s\xed\xa0\x80.qelid", "s\\xed\\xa0\\x80.qelid"},
                 {"s\xed\xbf\xbf.qelid", "s\\xed\\xbf\\xbf.qelid"},
                 {"s\xf4\x90\x80\x80.qelid", "s\\xf4\\x90\\x80\\x80.qelid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        boost::filesystem::copy_file(File("scene.qelid"), File(c.name));
        const ToolResult r = RunQelxml({"check", c.name}, m_scene);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, std::string(c.shown) + ": cannot open: " + kRawReason + "\n");
    }
}
#endif

// A character beyond U+FFFF is one character of a name on every host: on
// Windows a surrogate pair, whose low half may be the last one, U+DFFF
// (U+1F3FF), or the first, U+DC00 (U+10000). The name reaches the tool and
// is shown as it is.
TEST_F(HostileInputTest, NamesBeyondTheBasicPlaneAreTakenWhole)
{
    for (const char* name : {"\xf0\x9f\x8f\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"}) {
        const std::string folder = m_dir.File(std::string("scene ") + name);
        SCOPED_TRACE(folder);
        const ToolResult demo = RunQelxml({"demo", folder});
        ASSERT_EQ(demo.status, 0) << demo.err;
        const ToolResult r = RunQelxml({"check", folder + "/scene.xml"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.rfind(folder + "/scene.xml: ok (scene, ", 0), 0u) << r.out;
    }
}

// Names from the command line and texts from documents reach the terminal
// with every control byte escaped: a forged line or a cleared screen is
// shown as the bytes it is made of.
TEST_F(HostileInputTest, ControlBytesInNamesAndTextsAreEscaped)
{
    struct Name {
        const char* name;
        const char* shown;
        const char* verdict;  // of check and dump
    };
    const std::vector<Name> names = {
#if defined(_WIN32)
        // Windows file names hold no character below U+0020: such a name
        // is told when it cannot be opened. DEL and the C1 controls (U+009B
        // starts a terminal's commands as ESC [ does) are names there.
        {"a\r\x1b[1A\x1b[2K"
         "ok\x7f.qelid",
         "a\\x0d\\x1b[1A\\x1b[2Kok\\x7f.qelid", "cannot open: "},
        {"a\xc2\x9b"
         "1A\xc2\x9b"
         "2K\xc2\x85ok\x7f.qelid",
         "a\\xc2\\x9b1A\\xc2\\x9b2K\\xc2\\x85ok\\x7f.qelid", "damaged"},
#else
        {"a\r\x1b[1A\x1b[2K"
         "ok\x7f.qelid",
         "a\\x0d\\x1b[1A\\x1b[2Kok\\x7f.qelid", "damaged"},
#endif
    };
    for (const Name& forged : names) {
        SCOPED_TRACE(forged.shown);
        const bool made = std::string(forged.verdict) == "damaged";
        if (made)
            WriteBytes(File(forged.name), {1, 2, 3});
        const ToolResult check = RunQelxml({"check", forged.name}, m_scene);
        EXPECT_EQ(check.status, made ? 1 : 2) << "damage, or a name that cannot be opened";
        EXPECT_EQ(
            check.out.rfind(std::string(forged.shown) + ": " + forged.verdict + (made ? " at offset 0: " : ""), 0), 0u)
            << check.out;
        ExpectNoControlBytes(check.out);
        const ToolResult dump = RunQelxml({"dump", forged.name}, m_scene);
        EXPECT_EQ(dump.status, made ? 1 : 2);
        EXPECT_EQ(dump.err.rfind(std::string("qelxml: ") + forged.shown + ": " + forged.verdict, 0), 0u) << dump.err;
        ExpectNoControlBytes(dump.err);
        ExpectNoControlBytes(dump.out);  // JSON escapes on its own
    }

    // An XML 1.1 document may hold an ESC as a character reference.
    WriteText(File("evil.xml"), "<?xml version=\"1.1\"?>\n<Scene><SubObjectPersistentIdInfo "
                                "GenerateSubObjectPersistentId=\"1\" Path=\"&#x1B;[2J&#x7F;.qelid\"/></Scene>\n");
    for (const char* command : {"check", "ids"}) {
        SCOPED_TRACE(command);
        const ToolResult r = RunQelxml({command, "evil.xml"}, m_scene);
        EXPECT_EQ(r.status, 1);
        ExpectNoControlBytes(r.out);
        ExpectNoControlBytes(r.err);
        EXPECT_NE((r.out + r.err).find("\\x1b[2J\\x7f.qelid"), std::string::npos) << r.out << r.err;
    }
}

// Documents shaped to make a DOM parser spend far more than their size are
// refused before parsing by counts taken in one streaming pass; each limit
// is an option. Markup inside attribute values, comments and CDATA is no
// markup; UTF-16 documents are counted by their units.
TEST_F(HostileInputTest, DocumentsBeyondTheLimitsAreRefusedBeforeParsing)
{
    std::string elements = "<S>";
    for (int i = 0; i < 9; ++i)
        elements += "<a/>";
    elements += "</S>";  // 10 elements
    std::string attributes = "<S";
    for (int i = 0; i < 5; ++i)
        attributes += " a" + std::to_string(i) + "=\"x\"";
    attributes += "/>";  // 1 element with 5 attributes, 6 names, 6 nodes
    const std::string hidden = "<S a=\"&lt;b/>\"><!-- <c/><d/> --><![CDATA[<e/><f/>]]><?p <g/>?></S>";
    std::string utf16 = "\xff\xfe";  // little-endian, with its byte-order mark
    for (const char c : elements)
        utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* what;
        std::string document;
        std::vector<std::string> options;
        const char* refusal;  // null: parsed
    };
    const std::vector<Case> cases = {
        {"nodes at the limit", elements, {"--max-nodes", "10"}, nullptr},
        {"nodes beyond", elements, {"--max-nodes", "9"}, "refused: the document has more than 9 nodes"},
        {"texts count", "<S> <a/> </S>", {"--max-nodes", "3"}, "refused: the document has more than 3 nodes"},
        {"UTF-16 by units", utf16, {"--max-nodes", "9"}, "refused: the document has more than 9 nodes"},
        {"UTF-16 at the limit", utf16, {"--max-nodes", "10"}, nullptr},
        {"attributes at the limit", attributes, {"--max-attributes", "5"}, nullptr},
        {"attributes beyond", attributes, {"--max-attributes", "4"}, "refused: an element has more than 4 attributes"},
        {"names at the limit", attributes, {"--max-names", "6"}, nullptr},
        {"names beyond", attributes, {"--max-names", "5"}, "refused: the document has more than 5 distinct"},
        {"no markup in values, comments, CDATA", hidden, {"--max-names", "2", "--max-nodes", "5"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(File("shape.xml"), c.document);
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("shape.xml");
        const ToolResult check = RunQelxml(args, m_scene);
        if (c.refusal) {
            EXPECT_EQ(check.status, 2) << "a refused document is trouble, not damage";
            EXPECT_NE(check.out.find(std::string("shape.xml: ") + c.refusal), std::string::npos) << check.out;
            EXPECT_NE(check.out.find(" sets the limit)"), std::string::npos) << check.out;
        } else {
            EXPECT_EQ(check.out.rfind("shape.xml: ok (scene, ", 0), 0u) << check.out;
        }
        args[0] = "ids";
        const ToolResult ids = RunQelxml(args, m_scene);
        EXPECT_EQ(ids.status, c.refusal ? 2 : 0) << ids.err;
    }

    // The defaults: a million nodes (about 250 MB of DOM) and no more.
    std::string many = "<S>";
    for (int i = 0; i < 1000000; ++i)
        many += "<a/>";
    many += "</S>";
    WriteText(File("many.xml"), many);
    const ToolResult r = RunQelxml({"check", "many.xml"}, m_scene);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "many.xml: refused: the document has more than 1000000 nodes (elements, attributes, texts, "
                     "comments; --max-nodes sets the limit)\n");
    EXPECT_EQ(RunQelxml({"check", "--max-nodes", "x", "many.xml"}, m_scene).status, 2);

    // Only UTF-8 and UTF-16 are read: a document in another encoding would
    // be counted in one and parsed in another.
    const struct {
        const char* encoding;
        std::string document;
    } others[] = {{"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-S/+AD4-"},
                  {"UTF-32LE", std::string("\xff\xfe\0\0<\0\0\0S\0\0\0/\0\0\0>\0\0\0", 20)}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.encoding);
        WriteText(File("other.xml"), other.document);
        EXPECT_EQ(RunQelxml({"check", "other.xml"}, m_scene).out,
                  std::string("other.xml: refused: the document is encoded in ") + other.encoding +
                      "; only UTF-8 and UTF-16 documents are read\n");
    }
}

// `ids` reads a side file once however many elements point to it.
TEST_F(HostileInputTest, IdsReadsEachSideFileOnce)
{
    std::string document;
    {
        std::ifstream in(File("scene.xml"), std::ios::binary);
        document.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string info = "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"scene.qelid\"/>";
    const std::size_t at = document.find(info);
    ASSERT_NE(at, std::string::npos);
#if defined(_WIN32)
    const std::string other = ".\\SCENE.Qelid";  // one file there, however its name is spelt
#else
    const std::string other = "./scene.qelid";
#endif
    std::string copies;
    for (int i = 0; i < 99; ++i)
        copies += info + "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"" + other + "\"/>";
    document.insert(at, copies);
    WriteText(File("many.xml"), document);
    const ToolResult r = RunQelxml({"ids", "many.xml"}, m_scene);
    EXPECT_EQ(r.status, 0) << r.err;
    std::size_t bodies = 0;
    std::size_t same = 0;
    for (std::size_t p = 0; (p = r.out.find("\"bodies\"", p)) != std::string::npos; ++p)
        ++bodies;
    for (std::size_t p = 0; (p = r.out.find("\"sameFileAs\": \"scene.qelid\"", p)) != std::string::npos; ++p)
        ++same;
    EXPECT_EQ(bodies, 1u) << r.out;
    EXPECT_EQ(same, 198u);
}

#if !defined(_WIN32) && !defined(QELXML_EMULATOR)
namespace {

// The calls that name or look at a file which one run of qelxml makes, as
// strace counts them; -1 where strace cannot run.
long FileCalls(const std::vector<std::string>& args, const std::string& folder)
{
    const std::string counts = folder + "/../strace.txt";
    std::string command =
        "cd '" + folder + "' && strace -f -qq -c -o '" + counts + "' -e trace=%file,%stat '" + QELXML_PATH + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " >/dev/null 2>&1";
    RemoveFile(counts);
    if (std::system(command.c_str()) == -1)
        return -1;
    std::ifstream in(counts);
    std::string line;
    long total = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                        std::istream_iterator<std::string>()};
        if (fields.size() >= 5 && fields.back() == "total")
            total = std::stol(fields[3]);
    }
    return total;
}

}  // namespace

// Each "SubObjectPersistentIdInfo" costs the lookups of its own "Path",
// not of the folder's depth: the folder is resolved once per document.
TEST(QelxmlFileCalls, SideFilesCostTheSameAtAnyFolderDepth)
{
    TempDir dir;
    std::string folder = dir.Path();
    for (int i = 0; i < 120; ++i)
        folder += "/d";
    boost::filesystem::create_directories(folder);
    ASSERT_EQ(RunQelxml({"demo", folder}).status, 0);
    std::string document;
    {
        std::ifstream in(folder + "/scene.xml", std::ios::binary);
        document.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string info = "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"scene.qelid\"/>";
    const std::size_t at = document.find(info);
    ASSERT_NE(at, std::string::npos);
    std::string copies;
    for (int i = 0; i < 100; ++i)
        copies += info;
    WriteText(folder + "/one.xml", document);
    WriteText(folder + "/many.xml", std::string(document).insert(at, copies));
    for (const char* command : {"check", "ids"}) {
        SCOPED_TRACE(command);
        const long one = FileCalls({command, "one.xml"}, folder);
        if (one < 0)
            GTEST_SKIP() << "strace cannot run here";
        const long many = FileCalls({command, "many.xml"}, folder);
        // 120 folders deep: a resolution from the root takes more than 120.
        EXPECT_LT(many - one, 100 * 12) << one << " calls for one element, " << many << " for 101";
    }
}
#endif

}  // namespace qeltest
