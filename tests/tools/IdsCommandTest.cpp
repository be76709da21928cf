// `qelxml ids`: persistent ids of a scene document, inline and in side files,
// from documents parsed without reaching beyond the file.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <direct.h>
#include <windows.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/JsonValidator.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns and a
// run of the tool that follows sees the whole text. Binary mode keeps "\n" as one byte on Windows,
// and an existing file is replaced, which the loops below use to rewrite one scene.xml per case.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Makes one level only, so a parent has to be made first ("doc" before "doc/sub"). An ASSERT in a
// helper returns from the helper alone: the calling test records the failure and goes on.
void MakeFolder(const std::string& path)
{
#if defined(_WIN32)
    ASSERT_EQ(_mkdir(path.c_str()), 0) << path;
#else
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
#endif
}

// `text` inside a JSON string (the paths of a Windows host hold backslashes).
std::string JsonText(const std::string& text)
{
    // Only the backslash is escaped: C:\a becomes C:\\a. A quote or a control character would pass
    // through unchanged, so this serves paths that hold neither.
    std::string escaped;
    for (const char c : text)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// Body B7 carries its ids inline, and "7_-2" is one id of two numbers, printed as [7, -2]. Body B1
// has none inline and so is missing from the expected "inline" list; its ids come from the side
// file. The raw string begins right at the XML declaration because nothing, not even a line end,
// may stand before one.
const char kScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Scene>
  <Bodies>
    <Body ID="B7">
      <Face ID="F1">
        <PersistentIds Count="2">
          <PersistentId ID="7_-2"/>
          <PersistentId ID="12"/>
        </PersistentIds>
      </Face>
      <Edge ID="E1" AdjacentFaceId="F1">
        <PersistentIds Count="1"><PersistentId ID="5"/></PersistentIds>
      </Edge>
    </Body>
    <Body ID="B1"/>
  </Bodies>
  <SubObjectPersistentIdInfo GenerateSubObjectPersistentId="True" Path="model.qelid"/>
</Scene>
)";

// Compares the whole output, so a change to key order, indentation or line breaks fails here too.
// The other tests look for fragments or check that the JSON is valid.
TEST(QelxmlIds, InlineIdsAndTheSideFileResolvedAgainstTheDocument)
{
    TempDir dir;
    WriteText(dir.File("model.xml"), kScene);
    WriteBytes(dir.File("model.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    // Run from elsewhere: the side file is found beside the document (as
    // the library joins it, with the host's separator).
    const std::string document = dir.File("model.xml");
#if defined(_WIN32)
    // The document is named by its full path while the working directory is a root. A lookup
    // relative to the working directory would miss model.qelid. The printed side file path is full
    // as well, since it is joined to the document's folder; with a bare document name it stays
    // "model.qelid", as the next test expects.
    const ToolResult r = RunQelxml({"ids", document}, "C:\\");
    const std::string sideFile = dir.Path() + "\\model.qelid";
#else
    const ToolResult r = RunQelxml({"ids", document}, "/");
    const std::string sideFile = dir.File("model.qelid");
#endif
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\n"
                     "  \"document\": \"" +
                         JsonText(document) +
                         "\",\n"
                         R"(  "inline": [
    {
      "element": "Body",
      "id": "B7",
      "entries": [
        {"dataId": "F1", "persistentIds": [[7, -2], [12]]},
        {"dataId": "E1", "persistentIds": [[5]]}
      ]
    }
  ],
  "sideFiles": [
    {
      "path": ")" + JsonText(sideFile) +
                         R"(",
      "loaded": true,
      "bodies": [
        {
          "bodyId": "B1",
          "entries": [
            {"dataId": "F1", "persistentIds": [[7, -2]]}
          ]
        }
      ]
    }
  ]
}
)");
}

// Trouble with a side file gives status 1 and a line on stderr, yet the JSON stays complete and
// valid. Status 2 is kept for a document that itself cannot be opened or is refused.
TEST(QelxmlIds, MissingOrDamagedSideFileIsReportedAndFails)
{
    TempDir dir;
    WriteText(dir.File("model.xml"), kScene);
    ToolResult r = RunQelxml({"ids", "model.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    std::string error;
    EXPECT_TRUE(IsValidJson(r.out, error)) << error;
    // The "error" key has to follow the "path" line directly, which ties the message to this side
    // file and not to some other part of the listing.
    EXPECT_NE(r.out.find("\"path\": \"model.qelid\",\n      \"error\": \"cannot open: No such file or directory\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"id\": \"B7\""), std::string::npos) << "the inline ids are still printed";
    EXPECT_EQ(r.err, "qelxml: model.qelid: cannot open: No such file or directory\n");

    // Cut inside the second id: the library loads no map for the incomplete
    // body record; the damage is named.
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    // Keeps the bytes at offsets 0 to 63. The damage is reported at offset 60, so four bytes of
    // the second id remain: enough to begin it, too few to finish it.
    WriteBytes(dir.File("model.qelid"), std::vector<std::uint8_t>(golden.begin(), golden.begin() + 64));
    r = RunQelxml({"ids", "model.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(IsValidJson(r.out, error)) << error;
    EXPECT_NE(r.out.find("\"damage\": {\"offset\": 60, \"reason\": \"file ends inside id 2 of 2"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("qelxml: model.qelid: damaged at offset 60"), std::string::npos) << r.err;
}

// A missing attribute prints as null with an error of its own. A Path that is present but empty is
// a different case, "not followed", in the next test.
TEST(QelxmlIds, InfoElementWithoutPathFails)
{
    TempDir dir;
    WriteText(dir.File("a.xml"), "<Scene><SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\"/></Scene>");
    const ToolResult r = RunQelxml({"ids", "a.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"path\": null,\n      \"error\": \"no Path attribute\""), std::string::npos) << r.out;
}

// Side files are followed inside the document's folder only.
TEST(QelxmlIds, SideFilesOutsideTheDocumentsFolderAreNotFollowed)
{
    TempDir dir;
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    // The file outside and the one inside hold the same sound bytes, so a refusal can only come
    // from where the file lies, not from its content.
    WriteBytes(dir.File("outside.qelid"), golden);
    MakeFolder(dir.File("doc"));
    MakeFolder(dir.File("doc/sub"));
    WriteBytes(dir.File("doc/sub/model.qelid"), golden);
    const std::string info = "<SubObjectPersistentIdInfo GenerateSubObjectPersistentId=\"True\" Path=\"";
    struct Case {
        std::string path;
        bool followed;
    };
    // "sub/../../outside.qelid" starts inside the folder, but goes from doc/sub to doc and then to
    // its parent, so checking only the start of a Path would let it through. The full path leads
    // to the same outside file, and the empty Path names no file at all.
    for (const Case& c :
         {Case{"sub/model.qelid", true}, Case{"../outside.qelid", false}, Case{"sub/../../outside.qelid", false},
          Case{dir.File("outside.qelid"), false}, Case{"", false}}) {
        SCOPED_TRACE(c.path);
        WriteText(dir.File("doc/scene.xml"), "<Scene>" + info + c.path + "\"/></Scene>");
        const ToolResult r = RunQelxml({"ids", "scene.xml"}, dir.File("doc"));
        if (c.followed) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("\"bodyId\": \"B1\""), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find("\"error\": \"not followed: the Path names no file inside the document's folder\""),
                      std::string::npos)
                << r.out;
            // The outside file is sound, so a "bodyId" here would show that it was read in spite
            // of the error.
            EXPECT_EQ(r.out.find("\"bodyId\""), std::string::npos) << r.out;
            EXPECT_NE(r.err.find("not followed"), std::string::npos) << r.err;
        }
    }
}

// A link is resolved before it is followed: to a file or folder outside, or
// to a system file, it is not; to a file inside, it is.
TEST(QelxmlIds, SymbolicLinksAreFollowedOnlyInsideTheFolder)
{
    TempDir dir;
    const std::vector<std::uint8_t> golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    MakeFolder(dir.File("doc"));
    MakeFolder(dir.File("doc/sub"));
    MakeFolder(dir.File("outside"));
    WriteBytes(dir.File("outside/secret.qelid"), golden);
    WriteBytes(dir.File("doc/sub/real.qelid"), golden);
    // A relative target counts from the folder that holds the link, so this one leads from doc to
    // outside/secret.qelid. This first link also tells whether the host lets the test make links;
    // once it succeeds, a failure of a later one is an error and no reason to skip.
    if (!MakeSymbolicLink("../outside/secret.qelid", dir.File("doc/to-secret.qelid")))
        GTEST_SKIP() << kNoSymbolicLinks;
    boost::system::error_code error;  // a link to a folder is of its own kind on Windows
    // The overload with an error code reports a failure through `error` instead of throwing.
    // make_preferred gives the target the host's separators.
    boost::filesystem::create_directory_symlink(boost::filesystem::path("../outside").make_preferred(),
                                                dir.File("doc/to-outside"), error);
    ASSERT_FALSE(error) << error.message();
#if defined(_WIN32)
    ASSERT_TRUE(MakeSymbolicLink("C:\\Windows\\win.ini", dir.File("doc/passwd.qelid")));
#else
    ASSERT_TRUE(MakeSymbolicLink("/etc/passwd", dir.File("doc/passwd.qelid")));
#endif
    ASSERT_TRUE(MakeSymbolicLink("sub/real.qelid", dir.File("doc/inside.qelid")));
    struct Case {
        const char* path;
        bool followed;
    };
    for (const Case& c : {Case{"inside.qelid", true}, Case{"to-secret.qelid", false},
                          Case{"to-outside/secret.qelid", false}, Case{"passwd.qelid", false}}) {
        SCOPED_TRACE(c.path);
        // The element has no GenerateSubObjectPersistentId here, and the link to the inside file
        // is still expected to load: `ids` goes by the Path.
        WriteText(dir.File("doc/scene.xml"),
                  std::string("<Scene><SubObjectPersistentIdInfo Path=\"") + c.path + "\"/></Scene>");
        const ToolResult r = RunQelxml({"ids", "scene.xml"}, dir.File("doc"));
        EXPECT_EQ(r.status, c.followed ? 0 : 1) << r.err;
        // One comparison covers both directions: B1 must appear when the link is followed and must
        // be absent when it is not.
        EXPECT_EQ(r.out.find("\"bodyId\": \"B1\"") != std::string::npos, c.followed) << r.out;
        // On POSIX hosts the password file normally begins with "root:". The test looks for it in
        // the listing because file content could also slip out through an error text, where no
        // "bodyId" would show it.
        EXPECT_EQ(r.out.find("root:"), std::string::npos);
        if (!c.followed) {
            EXPECT_NE(r.out.find("\"error\": \"not followed: "), std::string::npos) << r.out;
        }
    }
}

#if !defined(_WIN32)  // POSIX only: it swaps a FIFO in at the side file's name, and no Windows folder holds one
// The side file is resolved, opened and read as one file: swapping a link to
// a file outside, or a FIFO, in at its name while ids runs never makes it
// print the outside file's ids or hang.
TEST(QelxmlIds, SwappingTheSideFileWhileItIsReadLeadsNowhereElse)
{
    TempDir dir;
    MakeFolder(dir.File("doc"));
    MakeFolder(dir.File("outside"));
    std::vector<std::uint8_t> secret = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    // Only the first letter of the body id changes, so the file still decodes and would be listed
    // as "S1" if it were read. That tells the outside file from the inside one, which keeps "B1".
    secret[16] = 'S';  // body id "S1" instead of "B1"
    WriteBytes(dir.File("outside/secret.qelid"), secret);
    WriteBytes(dir.File("doc/real.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    WriteText(dir.File("doc/scene.xml"), "<Scene><SubObjectPersistentIdInfo Path=\"side.qelid\"/></Scene>");
    const std::string side = dir.File("doc/side.qelid");
    const std::string next = dir.File("doc/next");
    const std::string real = dir.File("doc/real.qelid");
    // A hard link makes side.qelid a regular file inside the folder before the first run, so the
    // name exists even if the swapper has not had a turn yet.
    ASSERT_EQ(link(real.c_str(), side.c_str()), 0);

    std::atomic<bool> stop{false};
    // Turns 0, 1 and 2 put a link to the outside file, a FIFO and the inside file at the name,
    // then turn 3 starts over. Each is built as "next" and renamed over side.qelid: a rename
    // replaces the name in one step, so the tool finds one of the three and no gap between them.
    std::thread swapper([&] {
        for (unsigned turn = 0; !stop; ++turn) {
            // The calls that make the next entry fail if the name is taken. A leftover is possible
            // because rename does nothing when both names are already hard links to one file. If
            // "next" does not exist, the failed unlink does no harm.
            unlink(next.c_str());
            const int made = turn % 3 == 0   ? symlink("../outside/secret.qelid", next.c_str())
                             : turn % 3 == 1 ? mkfifo(next.c_str(), 0600)
                                             : link(real.c_str(), next.c_str());
            if (made == 0)
                rename(next.c_str(), side.c_str());
        }
    });
    // Counted but not asserted, since how often a run meets the inside file depends on timing.
    int followed = 0;
    for (int run = 0; run < 40; ++run) {
        const ToolResult r = RunQelxml({"ids", "scene.xml"}, dir.File("doc"));
        // Either status is right, depending on what stood at the name; 2 would mean trouble with
        // scene.xml, which is never swapped. These checks are EXPECT and not ASSERT because an
        // ASSERT would leave the test with the thread still joinable, and its destructor would
        // then end the whole process.
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
        EXPECT_EQ(r.out.find("\"bodyId\": \"S1\""), std::string::npos) << r.out;
        if (r.out.find("\"bodyId\": \"B1\"") != std::string::npos)
            ++followed;
    }
    // The flag has to be set before the join, or the swapper would loop forever. The join has to
    // come before the end of the test, since the thread uses the flag and the paths by reference.
    stop = true;
    swapper.join();
    RecordProperty("runs that read the file inside", followed);
}
#endif

// Neither the document nor a side file it names is waited for when it is a
// FIFO: both are refused as no regular file. Windows has no FIFO in a
// folder: a named pipe that a server holds open without writing stands for
// it (as a path of its own: a "Path" never names one), and device names,
// which name the device whatever their folder and extension.
TEST(QelxmlIds, FifosAreRefusedWithoutWaiting)
{
    TempDir dir;
#if defined(_WIN32)
    // Pipe names are shared by the whole machine; the process id keeps test processes running at
    // once from meeting each other's pipes.
    const std::string pipe = "\\\\.\\pipe\\qel-test-" + std::to_string(GetCurrentProcessId());
    HANDLE server[2];
    for (int i = 0; i < 2; ++i) {
        // The first pipe ends in ".qelid" and becomes `side`, the second ends in ".xml" and
        // becomes `fifo`.
        server[i] = CreateNamedPipeW(Utf16(pipe + (i ? ".xml" : ".qelid")).c_str(), PIPE_ACCESS_DUPLEX,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
        ASSERT_NE(server[i], INVALID_HANDLE_VALUE);
    }
    const std::string side = pipe + ".qelid";
    const std::string fifo = pipe + ".xml";
    // Closes both pipes at the end of the test, also when a later ASSERT returns early. It is set
    // up after the loop, when both handles are known to be valid.
    struct Closer {
        HANDLE* handles;
        ~Closer()
        {
            CloseHandle(handles[0]);
            CloseHandle(handles[1]);
        }
    } closer{server};
    const std::vector<std::vector<std::string>> devices = {
        {"ids", "NUL.xml"}, {"ids", "CON.xml"}, {"ids", "COM1.xml"}, {"dump", "nul.qelid"}};
    for (const std::vector<std::string>& args : devices) {
        SCOPED_TRACE(args[1]);
        const ToolResult r = RunQelxml(args, dir.Path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the prefix. The rest of the message is left open.
        EXPECT_EQ(r.err.rfind("qelxml: " + args[1] + ": cannot open: ", 0), 0u) << r.err;
    }
    // The same kind of name inside a document is stopped one step earlier: as a Path it is "not
    // followed" with status 1, while as an argument it "cannot open" with status 2.
    WriteText(dir.File("scene.xml"), "<Scene><SubObjectPersistentIdInfo Path=\"COM1.qelid\"/></Scene>");
    ToolResult r = RunQelxml({"ids", "scene.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"error\": \"not followed: "), std::string::npos) << r.out;
#else
    const std::string side = "side.qelid";
    const std::string fifo = "fifo.xml";
    // Opening a FIFO for reading normally blocks until a writer opens it. No writer ever comes
    // here, so a tool that waited would hang the test and not merely fail it.
    ASSERT_EQ(mkfifo(dir.File(side).c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File(fifo).c_str(), 0600), 0);
    WriteText(dir.File("scene.xml"), "<Scene><SubObjectPersistentIdInfo Path=\"side.qelid\"/></Scene>");
    ToolResult r = RunQelxml({"ids", "scene.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"error\": \"cannot open: not a regular file\""), std::string::npos) << r.out;
#endif
    // Now the FIFO is the document itself, so nothing can be listed and the status is 2, not the 1
    // of a bad side file.
    r = RunQelxml({"ids", fifo}, dir.Path());
    EXPECT_EQ(r.status, 2);
#if defined(_WIN32)
    // The reason is the C runtime's: its stat finds no file at a pipe's name.
    const std::string refused = "cannot open: ";
    EXPECT_EQ(r.err.rfind("qelxml: " + fifo + ": " + refused, 0), 0u) << r.err;
#else
    const std::string refused = "cannot open: not a regular file\n";
    EXPECT_EQ(r.err, "qelxml: " + fifo + ": " + refused);
#endif
    // `check` gets the FIFO as an argument of its own. Its report has to come first in the output,
    // and only the start is compared because that of scene.xml follows.
    r = RunQelxml({"check", side, "scene.xml"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind(side + ": " + refused, 0), 0u) << r.out;
}

TEST(QelxmlIds, FilesThatAreNoXmlDocumentSaySo)
{
    TempDir dir;
    WriteBytes(dir.File("scene.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    WriteText(dir.File("empty.xml"), "");
    // The file opens and reads well but is the wrong kind, which is status 1. The message names
    // the commands that do take it, because the tool has found that it decodes as a side file.
    ToolResult r = RunQelxml({"ids", "scene.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qelxml: scene.qelid: not an XML document; it decodes cleanly as a .qelid file (qelxml dump or "
                     "check show it)\n");
    r = RunQelxml({"ids", "empty.xml"}, dir.Path());
    EXPECT_EQ(r.err, "qelxml: empty.xml: not an XML document (the file is empty)\n");

    // Past the largest document the tool parses (a sparse file: no disk).
    const std::string big = dir.File("big.xml");
    WriteText(big, "<Scene>");
    // 256 << 20 is 268435456, the largest size accepted, so one byte more is the smallest size
    // refused. truncate lengthens the file here, and the bytes after "<Scene>" read as zeros.
    ASSERT_EQ(truncate(big.c_str(), (off_t{256} << 20) + 1), 0);
    r = RunQelxml({"ids", "big.xml"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qelxml: big.xml: refused: the document is 268435457 bytes, more than the 268435456 bytes the "
                     "tool reads\n");
}

// The 200 bodies need far more than 2000 bytes. A listing cut short still has to parse, so the
// tool ends it with a "truncated" member and the closing brackets.
TEST(QelxmlIds, OutputStopsAtItsLimitAsValidJson)
{
    TempDir dir;
    std::string scene = "<Scene>";
    for (int i = 0; i < 200; ++i)
        scene += "<Body ID=\"B" + std::to_string(i) +
                 "\"><Face ID=\"F\"><PersistentIds><PersistentId ID=\"1\"/></PersistentIds></Face></Body>";
    WriteText(dir.File("many.xml"), scene + "</Scene>");
    const ToolResult r = RunQelxml({"ids", "--max-output", "2000", "many.xml"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    std::string error;
    EXPECT_TRUE(IsValidJson(r.out, error)) << error << r.out;
    // The limit is not exact: the closing part is written after it is reached, and the test allows
    // up to 999 bytes for that and for the last entry.
    EXPECT_LT(r.out.size(), 3000u);
    EXPECT_NE(r.out.find("\"truncated\": \"output limit of 2000 bytes reached\""), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "qelxml: many.xml: output stopped at the limit of 2000 bytes (--max-output); the listing is not "
                     "complete\n");
    // Zero means no limit, and the value may be joined to the option with "=" as well as follow
    // it. B199 is the last of the bodies, so finding it shows that the listing ran to its end.
    const ToolResult all = RunQelxml({"ids", "--max-output=0", "many.xml"}, dir.Path());
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("\"id\": \"B199\""), std::string::npos);
}

// Text that opens but is not well formed gives status 1 with a position; a document that cannot be
// opened gives 2. In both cases stdout stays empty, with no partial JSON.
TEST(QelxmlIds, DocumentsThatAreNotReadable)
{
    TempDir dir;
    WriteText(dir.File("cut.xml"), "<Scene><Body ID=\"B1\">");
    ToolResult r = RunQelxml({"ids", "cut.xml"}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The column is left out of the comparison, so the test does not depend on where exactly the
    // parser notices the end of the text.
    EXPECT_EQ(r.err.rfind("qelxml: cut.xml: cannot parse: line 1, column ", 0), 0u) << r.err;

    r = RunQelxml({"ids", "none.xml"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qelxml: none.xml: cannot open: No such file or directory\n");
}

// Entities and DTDs never pull in other files or run away.
TEST(QelxmlIds, ParsingStaysInsideTheDocument)
{
    TempDir dir;
    WriteText(dir.File("secret.txt"), "TOPSECRET");
    WriteText(dir.File("defs.dtd"), "<!ENTITY s \"TOPSECRET\">");
    // Gives each body an id to print. A body without ids is left out of the listing, so without
    // this an empty result would prove less.
    const std::string face = "<Face ID=\"F\"><PersistentIds><PersistentId ID=\"1\"/></PersistentIds></Face>";
    WriteText(dir.File("external-entity.xml"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene [<!ENTITY e SYSTEM \"secret.txt\">]>\n"
              "<Scene><Body ID=\"B\">" +
                  face + "<Note>&e;</Note></Body></Scene>");
    WriteText(dir.File("remote-entity.xml"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]>\n"
              "<Scene><Body ID=\"B\">" +
                  face + "&e;</Body></Scene>");
    WriteText(dir.File("external-dtd.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene SYSTEM \"defs.dtd\">\n"
                                            "<Scene><Body ID=\"B&s;\">" +
                                                face + "</Body></Scene>");
    // Each entity repeats the one before ten times: a0 is 3 characters, a1 is 30, a2 is 300, and
    // a9 would be 3 * 10^9. A document of well under a kilobyte would thus grow to about three
    // billion characters if the reference in the Body's ID were expanded.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene [<!ENTITY a0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]>\n<Scene><Body ID=\"&a9;\">" + face + "</Body></Scene>";
    WriteText(dir.File("entity-bomb.xml"), bomb);

    // Any internal subset is refused before a declaration in it is read.
    WriteText(dir.File("empty-subset.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene []>\n<Scene/>");
    // One message fits all four, and it is compared in full. Nothing in it comes from the
    // entities, and the empty stdout shows that no listing was begun.
    for (const char* name : {"external-entity.xml", "remote-entity.xml", "entity-bomb.xml", "empty-subset.xml"}) {
        SCOPED_TRACE(name);
        const ToolResult r = RunQelxml({"ids", name}, dir.Path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("qelxml: ") + name +
                             ": refused: the DOCTYPE has an internal subset (entity or other declarations); scene "
                             "documents declare none, and the tool does not read them\n");
    }

    // The external DTD is not loaded, so its entity is never defined.
    const ToolResult r = RunQelxml({"ids", "external-dtd.xml"}, dir.Path());
    EXPECT_EQ(r.out.find("TOPSECRET"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("TOPSECRET"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qeltest
