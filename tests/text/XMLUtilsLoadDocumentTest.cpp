// XMLUtils::LoadDocument: a document from anyone parsed without reaching
// past its own bytes, refused before parsing when it would cost far more
// than its size, never waiting on a file that is no regular file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/text/XMLUtils.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#endif

using QEL::DocumentLoadOptions;
using QEL::LoadedDocument;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLUtils;
using namespace qeltest;

namespace {

using Failure = LoadedDocument::Failure;

UTF16String U16(const std::string& path)
{
    return UTF16String(UTF8String(path.c_str()));
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A billion laughs in 518 bytes: ten levels of ten references each.
std::string EntityBomb()
{
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE Scene [<!ENTITY a0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    return bomb + "]>\n<Scene><Body ID=\"&a9;\"/></Scene>";
}

class LoadDocumentTest : public ::testing::Test {
protected:
    LoadedDocument Load(const std::string& text, const DocumentLoadOptions& options = DocumentLoadOptions())
    {
        WriteText(dir.File("scene.xml"), text);
        return XMLUtils::LoadDocument(U16(dir.File("scene.xml")), options);
    }

    TempDir dir;
};

}  // namespace

TEST_F(LoadDocumentTest, ADocumentLoadsAndIsOwnedByTheAnswer)
{
    LoadedDocument loaded = Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene><Body ID=\"B\xc3\xa9\"/></Scene>");
    ASSERT_TRUE(loaded) << loaded.Reason();
    EXPECT_EQ(loaded.Why(), Failure::None);
    EXPECT_EQ(loaded.Reason(), "");
    xercesc::DOMElement* root = loaded.Document()->getDocumentElement();
    EXPECT_EQ(Utf8(root->getTagName()), "Scene");
    EXPECT_EQ(Attr(static_cast<xercesc::DOMElement*>(root->getFirstChild()), "ID"), "B\xc3\xa9");

    // Moved: the document goes along; released: it is the caller's.
    LoadedDocument moved(std::move(loaded));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(moved.Document()->getDocumentElement(), root);
    LoadedDocument assigned;
    EXPECT_FALSE(assigned);
    assigned = std::move(moved);
    xercesc::DOMDocument* mine = assigned.Release();
    EXPECT_FALSE(assigned);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getDocumentElement(), root);
    mine->release();
}

// UTF-16 of either byte order, with or without its mark, is parsed in the
// encoding it was counted in.
TEST_F(LoadDocumentTest, Utf16DocumentsLoadWithOrWithoutAMark)
{
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (mark ? ", marked" : ", no mark"));
            std::string bytes = mark ? (bigEndian ? "\xfe\xff" : "\xff\xfe") : "";
            for (const char c : std::string("<Scene><Body ID=\"B\"/></Scene>"))
                bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
            const LoadedDocument loaded = Load(bytes);
            ASSERT_TRUE(loaded) << loaded.Reason();
            EXPECT_EQ(Utf8(loaded.Document()->getDocumentElement()->getTagName()), "Scene");
        }
    }
}

// What the parser with Xerces' defaults would expand, load or count
// without end is refused before it is parsed.
TEST_F(LoadDocumentTest, HostileDocumentsAreRefusedBeforeParsing)
{
    WriteText(dir.File("secret.txt"), "TOPSECRET");
    std::string wide = "<Scene";
    for (int i = 0; i < 257; ++i)
        wide += " a" + std::to_string(i) + "=\"\"";
    wide += "/>";
    struct Case {
        const char* what;
        std::string document;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"an entity bomb", EntityBomb(),
         "refused: the DOCTYPE has an internal subset (entity or other declarations); scene documents declare none"},
        {"an external entity", "<!DOCTYPE Scene [<!ENTITY e SYSTEM \"secret.txt\">]><Scene>&e;</Scene>",
         "refused: the DOCTYPE has an internal subset"},
        {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-Scene/+AD4-",
         "refused: the document is encoded in UTF-7; only UTF-8 and UTF-16 documents are read"},
        {"UTF-32LE", std::string("\xff\xfe\0\0<\0\0\0S\0\0\0/\0\0\0>\0\0\0", 20),
         "refused: the document is encoded in UTF-32LE"},
        {"attributes beyond the default", wide,
         "refused: an element has more than 256 attributes (DocumentLoadOptions::attributesPerElement sets the "
         "limit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedDocument loaded = Load(c.document);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.Document(), nullptr);
        EXPECT_EQ(loaded.Why(), Failure::Refused);
        EXPECT_EQ(loaded.Reason().rfind(c.reason, 0), 0u) << loaded.Reason();
    }

    // Each limit is the caller's to set.
    DocumentLoadOptions options;
    options.nodes = 2;
    EXPECT_EQ(Load("<Scene><a/></Scene>", options).Why(), Failure::None);
    EXPECT_EQ(Load("<Scene><a/><a/></Scene>", options).Reason(),
              "refused: the document has more than 2 nodes (elements, attributes, texts, comments; "
              "DocumentLoadOptions::nodes sets the limit)");
    options = DocumentLoadOptions();
    options.names = 2;
    EXPECT_EQ(Load("<Scene><a/><a/></Scene>", options).Why(), Failure::None);
    EXPECT_EQ(Load("<Scene><a/><b/></Scene>", options).Why(), Failure::Refused);
    options = DocumentLoadOptions();
    options.bytes = 19;
    EXPECT_EQ(Load("<Scene><a/></Scene>", options).Why(), Failure::None);
    EXPECT_EQ(Load("<Scene><ab/></Scene>", options).Reason(),
              "refused: the document is 20 bytes, more than the 19 bytes DocumentLoadOptions::bytes allows");
}

// No DTD is loaded, so nothing it declares reaches the document.
TEST_F(LoadDocumentTest, AnExternalDtdIsNotLoaded)
{
    WriteText(dir.File("defs.dtd"), "<!ENTITY s \"TOPSECRET\"><!ATTLIST Scene Label CDATA \"TOPSECRET\">");
    LoadedDocument loaded = Load("<!DOCTYPE Scene SYSTEM \"defs.dtd\"><Scene/>");
    ASSERT_TRUE(loaded) << loaded.Reason();
    EXPECT_EQ(Attr(loaded.Document()->getDocumentElement(), "Label"), "<missing>");
    // Its entity is never defined: the reference stays unexpanded.
    loaded = Load("<!DOCTYPE Scene SYSTEM \"defs.dtd\"><Scene ID=\"&s;\"/>");
    ASSERT_TRUE(loaded) << loaded.Reason();
    EXPECT_EQ(Attr(loaded.Document()->getDocumentElement(), "ID").find("TOPSECRET"), std::string::npos);
}

TEST_F(LoadDocumentTest, FilesThatCannotBeReadOrParsed)
{
    LoadedDocument loaded = Load("<Scene><Body>");
    EXPECT_EQ(loaded.Why(), Failure::CannotParse);
    EXPECT_EQ(loaded.Reason().rfind("cannot parse: line 1, column ", 0), 0u) << loaded.Reason();
    EXPECT_EQ(Load("").Why(), Failure::CannotParse);

    loaded = XMLUtils::LoadDocument(U16(dir.File("none.xml")));
    EXPECT_EQ(loaded.Why(), Failure::CannotOpen);
    // The system's own words follow, in the process's language.
    EXPECT_EQ(loaded.Reason().rfind("cannot open: ", 0), 0u) << loaded.Reason();
    EXPECT_GT(loaded.Reason().size(), std::string("cannot open: ").size());
    EXPECT_EQ(XMLUtils::LoadDocument(U16(dir.Path())).Reason(), "cannot open: is a directory");
    EXPECT_EQ(XMLUtils::LoadDocument(UTF16String()).Why(), Failure::CannotOpen);
}

#if !defined(_WIN32)
// A FIFO without a writer would hold a blocking open for ever: the load
// answers at once. Should it wait after all, the test opens the other end,
// so that it fails instead of hanging.
TEST_F(LoadDocumentTest, AFifoIsNoDocumentAndIsNotWaitedFor)
{
    const std::string fifo = dir.File("scene.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto loaded = std::async(std::launch::async, [&] { return XMLUtils::LoadDocument(U16(fifo)).Reason(); });
    if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "loading a FIFO without a writer waited";
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(loaded.get(), "cannot open: not a regular file");
    EXPECT_EQ(XMLUtils::LoadDocument(U16("/dev/zero")).Reason(), "cannot open: not a regular file");
}
#else
// Windows has no FIFO: a named pipe held by a server and device names.
TEST_F(LoadDocumentTest, APipeOrADeviceIsNoDocument)
{
    const std::wstring pipe = L"\\\\.\\pipe\\qel-load-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    for (const std::wstring& name : {pipe, std::wstring(L"NUL"), std::wstring(L"CON.xml")}) {
        const LoadedDocument loaded = XMLUtils::LoadDocument(UTF16String(name.c_str()));
        EXPECT_EQ(loaded.Why(), Failure::CannotOpen);
    }
    CloseHandle(server);
}
#endif
