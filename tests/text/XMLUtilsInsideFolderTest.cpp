// XMLUtils::GetFilePathInsideDocumentFolder: a "Path" is followed only to
// something inside the document's folder, links resolved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLUtils.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLUtils;
using qeltest::ParsedDocument;
using qeltest::TempDir;

namespace {

namespace fs = boost::filesystem;

// `path` with the host's separators: Windows answers with '\\' throughout.
std::string Native(std::string path)
{
#if defined(_WIN32)
    for (char& c : path)
        if (c == '/')
            c = '\\';
#endif
    return path;
}

// A document folder "doc" with a file and a sub-folder, a folder "outside"
// beside it with a file, and links of every kind in "doc".
class InsideFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir.File("doc/sub"));
        fs::create_directories(m_dir.File("outside"));
        qeltest::WriteBytes(m_dir.File("doc/model.qelid"), {1});
        qeltest::WriteBytes(m_dir.File("doc/sub/part.qelid"), {2});
        qeltest::WriteBytes(m_dir.File("outside/secret.qelid"), {3});
        // The link cases are POSIX only: Wine makes no symbolic links.
#if !defined(_WIN32)
        fs::create_symlink("../outside/secret.qelid", m_dir.File("doc/to-secret.qelid"));
        fs::create_symlink("../outside", m_dir.File("doc/to-outside"));
        fs::create_symlink("/etc/passwd", m_dir.File("doc/passwd.qelid"));
        fs::create_symlink("sub/part.qelid", m_dir.File("doc/to-part.qelid"));
        fs::create_symlink("sub", m_dir.File("doc/to-sub"));
        fs::create_symlink("..", m_dir.File("doc/sub/up"));
        fs::create_symlink("../outside/later.qelid", m_dir.File("doc/dangling.qelid"));
        fs::create_symlink("later.qelid", m_dir.File("doc/to-missing.qelid"));
        fs::create_symlink("loop-b", m_dir.File("doc/loop-a"));
        fs::create_symlink("loop-a", m_dir.File("doc/loop-b"));
        fs::create_symlink(fs::canonical(m_dir.File("doc/sub")), m_dir.File("doc/absolute-sub"));
#endif
        m_folder = fs::canonical(m_dir.File("doc")).string();
    }

    // The answer for `path` written in a document at `document`.
    bool Inside(const std::string& path, std::string& resolved, const std::string& document = std::string())
    {
        ParsedDocument doc("<Info Path='" + path + "'/>");
        UTF16String result(UTF8String("untouched"));
        const bool inside = XMLUtils::GetFilePathInsideDocumentFolder(
            doc.Root(), UTF16String(QEL::StandIn::Utf8(document.empty() ? m_dir.File("doc/scene.xml") : document)),
            result);
        resolved = QEL::StandIn::Str(UTF8String(result));
        return inside;
    }

    TempDir m_dir;
    std::string m_folder;
};

TEST_F(InsideFolderTest, PathsThatStayInsideResolveToTheFile)
{
    struct Case {
        const char* path;
        const char* resolved;  // below the document's folder
    };
    const Case cases[] = {
        {"model.qelid", "model.qelid"},
        {"sub/part.qelid", "sub/part.qelid"},
        {"./sub/../model.qelid", "model.qelid"},
        {"missing.qelid", "missing.qelid"},  // may be made later
        {"sub/missing/deeper.qelid", "sub/missing/deeper.qelid"},
#if !defined(_WIN32)
        {"/model.qelid", "model.qelid"},         // GetFilePath appends it to the folder
        {"sub\\name.qelid", "sub\\name.qelid"},  // one name, '\\' in it
        {"to-part.qelid", "sub/part.qelid"},
        {"to-sub/part.qelid", "sub/part.qelid"},
        {"sub/up/model.qelid", "model.qelid"},
        {"absolute-sub/part.qelid", "sub/part.qelid"},
        {"to-sub/up/to-sub/missing/../part.qelid", "sub/part.qelid"},
        {"missing/../model.qelid", "model.qelid"},
        {"../doc/sub/part.qelid", "sub/part.qelid"},
        {"../outside/../doc/model.qelid", "model.qelid"},
#endif
    };
    for (const Case& c : cases) {
        std::string resolved;
        EXPECT_TRUE(Inside(c.path, resolved)) << c.path;
        EXPECT_EQ(resolved, Native(m_folder + "/" + c.resolved)) << c.path;
    }
}

#if defined(_WIN32)
// Windows reads a "Path" with a drive, a root, a UNC or device prefix, a
// stream, a device name or a part ending in '.' or ' ' as something other
// than a name in the folder: refused. Both separators are separators.
TEST_F(InsideFolderTest, WindowsPathsOutsideTheFolderOrNotFilesAreRefused)
{
    const char* const refused[] = {
        "D:\\x",
        "C:x",
        "C:\\model.qelid",
        "\\x.bin",
        "/model.qelid",
        "\\\\server\\share\\x",
        "//server/share/x",
        "\\\\?\\C:\\x",
        "b\\c.qelid:stream",
        "model.qelid::$DATA",
        "Aux .qelid",
        "model.qelid.",
        "model.qelid ",
        "sub.\\part.qelid",
        "sub \\part.qelid",
    };
    for (const char* path : refused) {
        std::string resolved;
        EXPECT_FALSE(Inside(path, resolved)) << path;
        EXPECT_EQ(resolved, "untouched") << path;
    }
    // Every name Windows reserves for a device, in both cases, alone, with
    // an extension and in a sub-folder: the superscript digits are U+00B9,
    // U+00B2 and U+00B3.
    std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* port : {"COM", "LPT"}) {
        for (char digit = '0'; digit <= '9'; ++digit)
            devices.push_back(port + std::string(1, digit));
        for (const char* superscript : {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"})
            devices.push_back(port + std::string(superscript));
    }
    for (const std::string& device : devices) {
        std::string lower = device;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (const std::string& name : {device, lower}) {
            for (const std::string& path : {name, name + ".qelid", "sub\\" + name + ".x.y", "sub/" + name}) {
                std::string resolved;
                EXPECT_FALSE(Inside(path, resolved)) << path;
                EXPECT_EQ(resolved, "untouched") << path;
            }
        }
    }
    const struct {
        const char* path;
        const char* resolved;
    } accepted[] = {
        {"sub\\part.qelid", "sub\\part.qelid"},
        {"sub/part.qelid", "sub\\part.qelid"},
        {".\\sub/..\\model.qelid", "model.qelid"},
        {"COM10.qelid", "COM10.qelid"},
        {"console.qelid", "console.qelid"},
        {"..model.qelid", "..model.qelid"},
        {"CONIN.qelid", "CONIN.qelid"},
        {"COM\xc2\xb9\xc2\xb9", "COM\xc2\xb9\xc2\xb9"},
        {"LPT\xc2\xb4", "LPT\xc2\xb4"},
        // The folder is named without regard to case, and answered as it
        // was resolved.
        {"..\\DOC\\model.qelid", "model.qelid"},
        {"../Doc/Sub/part.qelid", "Sub\\part.qelid"},
    };
    for (const auto& c : accepted) {
        std::string resolved;
        EXPECT_TRUE(Inside(c.path, resolved)) << c.path;
        EXPECT_EQ(resolved, Native(m_folder) + "\\" + c.resolved) << c.path;
    }
}
#endif

TEST_F(InsideFolderTest, PathsThatLeaveTheFolderAreRefusedAndLeaveTheResultUntouched)
{
    const char* const cases[] = {
        "../outside/secret.qelid",
        "sub/../../outside/secret.qelid",
        "..",
        "",
        ".",
        "sub/..",
#if !defined(_WIN32)
        "to-secret.qelid",
        "to-outside/secret.qelid",
        "to-outside",
        "passwd.qelid",
        "sub/up/../outside/secret.qelid",
        "dangling.qelid",
        "to-missing.qelid",  // a link whose target may appear elsewhere
        "loop-a",
        "sub/missing/../../../outside/secret.qelid",
        "absolute-sub/../../outside/secret.qelid",
#endif
    };
    for (const char* path : cases) {
        std::string resolved;
        EXPECT_FALSE(Inside(path, resolved)) << path;
        EXPECT_EQ(resolved, "untouched") << path;
    }
}

// A "Path" or document path the file system would read as another name (a
// lone surrogate becomes U+FFFD, a zero cuts the name) names nothing.
TEST_F(InsideFolderTest, PathsWithoutAFileSystemNameAreRefused)
{
    qeltest::WriteBytes(m_dir.File("doc/c\xef\xbf\xbd"), {4});
    ParsedDocument doc("<Info Path='x'/>");
    const qeltest::XmlString document = QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(m_dir.File("doc/scene.xml"))));
    for (const qeltest::XmlString& path :
         {qeltest::XmlString(QEL_XML("c\xD800")), qeltest::XmlString(QEL_XML("c\xDC00")),
          qeltest::XmlString(QEL_XML("c\xFFFD"))}) {
        doc.Root()->setAttribute(reinterpret_cast<const XMLCh*>(QEL_XML("Path")),
                                 reinterpret_cast<const XMLCh*>(path.c_str()));
        UTF16String result(UTF8String("untouched"));
        const bool inside =
            XMLUtils::GetFilePathInsideDocumentFolder(doc.Root(), QEL::StandIn::MakeUtf16(document), result);
        EXPECT_EQ(inside, path == QEL_XML("c\xFFFD")) << QEL::StandIn::Str(UTF8String(result));
    }
    doc.Root()->setAttribute(reinterpret_cast<const XMLCh*>(QEL_XML("Path")),
                             reinterpret_cast<const XMLCh*>(QEL_XML("model.qelid")));
    const qeltest::XmlString folder = QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(m_dir.File("doc"))));
    UTF16String result(UTF8String("untouched"));
    EXPECT_FALSE(XMLUtils::GetFilePathInsideDocumentFolder(
        doc.Root(), QEL::StandIn::MakeUtf16(folder + qeltest::XmlString(QEL_XML("\0/../outside/scene.xml"), 22)),
        result));
    EXPECT_EQ(result, UTF16String(UTF8String("untouched")));

    // A lone surrogate in the document's own name, its folder sound: the
    // document names no file, so nothing is beside it.
    for (const qeltest::XmlString& name :
         {qeltest::XmlString(QEL_XML("/scene\xDC00.xml")), qeltest::XmlString(QEL_XML("/scene\xD800.xml"))}) {
        EXPECT_FALSE(
            XMLUtils::GetFilePathInsideDocumentFolder(doc.Root(), UTF16String((folder + name).c_str()), result));
        EXPECT_EQ(result, UTF16String(UTF8String("untouched")));
    }
    // The same "Path" from a document with a sound name is inside.
    EXPECT_TRUE(XMLUtils::GetFilePathInsideDocumentFolder(
        doc.Root(), UTF16String((folder + QEL_XML("/scene.xml")).c_str()), result));
}

// An empty document path names no document, and so no folder: not the
// current directory, where the "Path" would otherwise be looked for.
TEST_F(InsideFolderTest, AnEmptyDocumentPathIsRefused)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_dir.File("doc"));
    ParsedDocument doc("<Info Path='model.qelid'/>");
    UTF16String result(UTF8String("untouched"));
    const bool empty = XMLUtils::GetFilePathInsideDocumentFolder(doc.Root(), UTF16String(), result);
    const std::string untouched = std::string(UTF8String(result).Value());
    const bool named =
        XMLUtils::GetFilePathInsideDocumentFolder(doc.Root(), UTF16String(UTF8String("scene.xml")), result);
    fs::current_path(before);
    EXPECT_FALSE(empty);
    EXPECT_EQ(untouched, "untouched");
    EXPECT_TRUE(named);
    EXPECT_EQ(std::string(UTF8String(result).Value()), Native(m_folder + "/model.qelid"));
}

TEST_F(InsideFolderTest, DocumentsGivenRelativeOrInAFolderThatIsNot)
{
    std::string resolved;
    // A document named without a folder lives in the current directory.
    const fs::path before = fs::current_path();
    fs::current_path(m_dir.File("doc"));
    EXPECT_TRUE(Inside("sub/part.qelid", resolved, "scene.xml"));
    EXPECT_EQ(resolved, Native(m_folder + "/sub/part.qelid"));
    EXPECT_FALSE(Inside("../outside/secret.qelid", resolved, "scene.xml"));
    fs::current_path(before);

    EXPECT_FALSE(Inside("model.qelid", resolved, m_dir.File("no-such-folder/scene.xml")));

    ParsedDocument noPath("<Info/>");
    UTF16String result(UTF8String("untouched"));
    EXPECT_FALSE(XMLUtils::GetFilePathInsideDocumentFolder(
        noPath.Root(), UTF16String(QEL::StandIn::Utf8(m_dir.File("doc/s.xml"))), result));
    EXPECT_FALSE(XMLUtils::GetFilePathInsideDocumentFolder(
        nullptr, UTF16String(QEL::StandIn::Utf8(m_dir.File("doc/s.xml"))), result));
    EXPECT_EQ(QEL::StandIn::Str(UTF8String(result)), "untouched");
}

}  // namespace
