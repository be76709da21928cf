// XMLUtils::SaveDocument: a document saved whole or not at all, never
// through a link planted at its name, every lost byte reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <xercesc/dom/DOM.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLUtils;
using QEL::XStr;
using namespace qeltest;

namespace {

// Builds documents through the DOM, saves them into a temporary folder and judges the save by its
// answer, by the bytes then found under the name and by the folder's listing. A test that expects
// a refusal first puts known bytes at the target, because an untouched file can only be recognised
// if there was one. Where a save should succeed, the file is usually parsed again and compared
// with what was built. The listing is compared whole, so a leftover temporary fails a test under
// whatever name it has.
UTF16String U16(const std::string& path)
{
    return UTF16String(QEL::StandIn::Utf8(path));
}

// Copies byte for byte without decoding, so comparisons see exactly what is on disk.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A scene of `bodies` "Body" elements, each with an ID and a label.
class Scene {
public:
    // IDs count from B0. The label mixes two letters that take two bytes each in UTF-8 with <, &,
    // > and a double quote, so a saved scene reads back only if encoding and escaping are both
    // right.
    explicit Scene(int bodies)
    {
        for (int i = 0; i < bodies; ++i) {
            xercesc::DOMElement* body = m_doc.AddElement(m_doc.Root(), "Body");
            body->setAttribute(XStr("ID").unicodeForm(), XStr(("B" + std::to_string(i)).c_str()).unicodeForm());
            body->setAttribute(XStr("Label").unicodeForm(), XStr("Gr\xc3\xbc\xc3\x9f <&> \"x\"").unicodeForm());
        }
    }
    xercesc::DOMDocument* Doc() const { return m_doc.Doc(); }

private:
    NewDocument m_doc;
};

// GoogleTest makes a new fixture object for each test, so every test has its own folder and a
// listing shows only what that test left there.
class SaveDocumentTest : public ::testing::Test {
protected:
    TempDir dir;
};

}  // namespace

TEST_F(SaveDocumentTest, SavedDocumentParsesBackAndReplacesThePreviousFile)
{
    const std::string path = dir.File("scene.xml");
    WriteBytes(path, {'o', 'l', 'd'});
    Scene scene(3);
    ASSERT_TRUE(XMLUtils::SaveDocument(scene.Doc(), U16(path)));

    const std::string text = Text(ReadBytes(path));
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
    ParsedDocument back(text);
    ASSERT_NE(back.Root(), nullptr);
    EXPECT_EQ(Utf8(back.Root()->getTagName()), "Scene");
    xercesc::DOMNodeList* bodies = back.Doc()->getElementsByTagName(XStr("Body").unicodeForm());
    ASSERT_EQ(bodies->getLength(), 3u);
    // Items count from 0 in document order, so item 2 is the third body, B2.
    EXPECT_EQ(Attr(static_cast<xercesc::DOMElement*>(bodies->item(2)), "ID"), "B2");
    EXPECT_EQ(Attr(static_cast<xercesc::DOMElement*>(bodies->item(0)), "Label"), "Gr\xc3\xbc\xc3\x9f <&> \"x\"");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"scene.xml"}) << "no temporary is left";
}

TEST_F(SaveDocumentTest, RefusedSavesLeaveThePreviousFileAndNoTemporary)
{
    Scene scene(1);
    const std::string path = dir.File("scene.xml");
    WriteBytes(path, {'o', 'l', 'd'});
    EXPECT_FALSE(XMLUtils::SaveDocument(nullptr, U16(path)));

    // A path the file system would read as another name.
    const XStr path16(path.c_str());
    std::vector<XMLCh> units;
    for (const XMLCh* c = path16.unicodeForm(); *c; ++c)
        units.push_back(*c);
    // Gives the existing file's path, then a zero, then ".xml". Code that stopped at the zero
    // would take this for scene.xml and replace the old file, which the check at the end would
    // notice. The length is passed along because the text cannot be measured by its terminator.
    units.insert(units.end(), {0, u'.', u'x', u'm', u'l'});
    EXPECT_FALSE(XMLUtils::SaveDocument(scene.Doc(), QEL::StandIn::MakeUtf16(units.data(), units.size())));
    EXPECT_FALSE(XMLUtils::SaveDocument(scene.Doc(), UTF16String()));

    // A text the UTF-8 encoder cannot write: a lone surrogate.
    NewDocument broken;
    // 0xD800 opens a surrogate pair, but 'b' follows where the second half belongs.
    const XMLCh lone[] = {u'a', 0xD800, u'b', 0};
    broken.Root()->setAttribute(XStr("Label").unicodeForm(), lone);
    EXPECT_FALSE(XMLUtils::SaveDocument(broken.Doc(), U16(path)));

    // A folder where the file would go, a folder that does not exist.
    const std::string folder = dir.File("folder.xml");
    // Made inside the test's folder, so it belongs in the final listing; "missing" must not appear
    // there, as a save creates no folders.
    ASSERT_TRUE(boost::filesystem::create_directory(folder));
    EXPECT_FALSE(XMLUtils::SaveDocument(scene.Doc(), U16(folder)));
    EXPECT_FALSE(XMLUtils::SaveDocument(scene.Doc(), U16(dir.File("missing/scene.xml"))));

    // One look at the end covers the refused saves aimed at this file: the null document, the name
    // cut by a zero and the lone surrogate.
    EXPECT_EQ(Text(ReadBytes(path)), "old");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"folder.xml", "scene.xml"}));
}

// What a translator can build through the DOM but no file can hold so that
// it reads back the same is not saved: the save answers false and the
// previous file stays. Its sound neighbours are saved and read back.
TEST_F(SaveDocumentTest, ANodeThatWouldNotReadBackIsNotSaved)
{
    using Build = void (*)(xercesc::DOMDocument*, xercesc::DOMElement*);
    // One node to build, whether its save should succeed and, if so, what it reads back as. A
    // refused case has null for readBack, which the loop never reaches.
    struct NodeCase {
        const char* name;
        Build build;
        bool saved;
        /// The root's first child's text as read back, for a saved case.
        const char* readBack;
    };
    const XMLCh control[] = {u'a', 0x01, u'b', 0};
    // The builders are plain function pointers, and a lambda converts to one only if it captures
    // nothing. A static can be used without a capture; it points to the local array, so it is good
    // only while this test runs.
    static const XMLCh* s_control = nullptr;
    s_control = control;
    const NodeCase cases[] = {
        {"a comment holding --",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             r->appendChild(d->createComment(XStr("a--b").unicodeForm()));
         },
         false, nullptr},
        {"a comment ending in -",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             // Written out, this would end in "--->", putting a double dash inside the comment.
             r->appendChild(d->createComment(XStr("a-").unicodeForm()));
         },
         false, nullptr},
        {"a comment with single dashes",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             r->appendChild(d->createComment(XStr("a-b-c").unicodeForm()));
         },
         true, "a-b-c"},
        {"a processing instruction whose data holds ?>",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             // Written as it stands, the instruction would end at the first "?>" and "<y/" would
             // turn into markup.
             r->appendChild(d->createProcessingInstruction(XStr("app").unicodeForm(), XStr("x?><y/").unicodeForm()));
         },
         false, nullptr},
        {"a processing instruction with ? and >",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             r->appendChild(d->createProcessingInstruction(XStr("app").unicodeForm(), XStr("x? >y").unicodeForm()));
         },
         true, "x? >y"},
        {"a CDATA section holding ]]>",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             // The section would close after "a", leaving "b" outside it as ordinary text.
             r->appendChild(d->createCDATASection(XStr("a]]>b").unicodeForm()));
         },
         false, nullptr},
        {"a CDATA section holding ]] and >",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             r->appendChild(d->createCDATASection(XStr("a]]b>").unicodeForm()));
         },
         true, "a]]b>"},
        {"an undeclared entity reference",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             r->appendChild(d->createEntityReference(XStr("nowhere").unicodeForm()));
         },
         false, nullptr},
        {"a reference to XML's own entity amp",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) {
             // XML predefines amp, so no declaration is needed; it comes back as the text "&", not
             // as a reference.
             r->appendChild(d->createEntityReference(XStr("amp").unicodeForm()));
         },
         true, "&"},
        {"a text holding U+0001",
         [](xercesc::DOMDocument* d, xercesc::DOMElement* r) { r->appendChild(d->createTextNode(s_control)); }, false,
         nullptr},
        {"an attribute holding U+0001",
         [](xercesc::DOMDocument*, xercesc::DOMElement* r) { r->setAttribute(XStr("Label").unicodeForm(), s_control); },
         false, nullptr},
    };
    const std::string path = dir.File("scene.xml");
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, since a saved case has replaced the file.
        WriteBytes(path, {'o', 'l', 'd'});
        NewDocument document;
        c.build(document.Doc(), document.Root());
        EXPECT_EQ(XMLUtils::SaveDocument(document.Doc(), U16(path)), c.saved);
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"scene.xml"});
        if (!c.saved) {
            EXPECT_EQ(Text(ReadBytes(path)), "old");
            continue;
        }
        ParsedDocument back(Text(ReadBytes(path)));
        const xercesc::DOMNode* first = back.Root()->getFirstChild();
        // Past the indentation the serialiser puts before the node.
        while (first && first->getNodeType() == xercesc::DOMNode::TEXT_NODE &&
               Utf8(first->getNodeValue()).find_first_not_of(" \n") == std::string::npos)
            first = first->getNextSibling();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Utf8(first->getNodeValue()), c.readBack);
    }

    // White space that a parser would normalise comes back as it was.
    WriteBytes(path, {'o', 'l', 'd'});
    NewDocument spaced;
    // A parser turns a literal newline, tab or carriage return in an attribute into a space, and a
    // carriage return in text into a newline. Both copies can match only if the save writes such
    // characters in a form that survives, such as character references.
    const char* const kSpaced = "a\nb\tc\rd  e";
    spaced.Root()->setAttribute(XStr("Label").unicodeForm(), XStr(kSpaced).unicodeForm());
    spaced.Root()->appendChild(spaced.Doc()->createTextNode(XStr(kSpaced).unicodeForm()));
    ASSERT_TRUE(XMLUtils::SaveDocument(spaced.Doc(), U16(path)));
    ParsedDocument back(Text(ReadBytes(path)));
    EXPECT_EQ(Attr(back.Root(), "Label"), kSpaced);
    ASSERT_NE(back.Root()->getFirstChild(), nullptr);
    EXPECT_EQ(Utf8(back.Root()->getFirstChild()->getNodeValue()), kSpaced);
}

TEST_F(SaveDocumentTest, LinkAtTheNameIsReplacedNotWrittenThrough)
{
    const std::string victim = dir.File("precious.txt");
    WriteBytes(victim, {'k', 'e', 'e', 'p'});
    const std::string path = dir.File("scene.xml");
    // Windows may deny the right to make links, so the test is skipped there; elsewhere a link
    // that cannot be made is a failure, so the check never drops out unnoticed.
    if (!MakeSymbolicLink(victim, path)) {
#if defined(_WIN32)
        GTEST_SKIP() << kNoSymbolicLinks;
#else
        FAIL() << kNoSymbolicLinks;
#endif
    }
    Scene scene(1);
    ASSERT_TRUE(XMLUtils::SaveDocument(scene.Doc(), U16(path)));
    EXPECT_EQ(Text(ReadBytes(victim)), "keep");
    // symlink_status looks at the name itself. Plain status would follow a link to precious.txt
    // and call that a regular file too.
    EXPECT_TRUE(boost::filesystem::is_regular_file(boost::filesystem::symlink_status(path)))
        << "the link gave way to the document";
    EXPECT_NE(Text(ReadBytes(path)).find("<Body"), std::string::npos);
}

// A disk that fills up part-way: a file size limit at points across the
// document (tests/support/FullDisk.h). Every cut save answers false and
// leaves the previous document; a limit the document fits in saves it.
TEST_F(SaveDocumentTest, FullDiskAtAnyPointIsReportedAndKeepsThePreviousFile)
{
    const std::string path = dir.File("scene.xml");
    const std::vector<std::uint8_t> old(100, 'o');
    WriteBytes(path, old);
    // Large enough to pass the 64 KiB asserted below, so that the limits fall at points well apart
    // within the document.
    Scene scene(2000);
    const std::string probe = dir.File("probe.xml");
    // An unlimited save measures the exact size in bytes. The probe is then removed, as the
    // listings below expect scene.xml alone.
    ASSERT_TRUE(XMLUtils::SaveDocument(scene.Doc(), U16(probe)));
    const std::uint64_t size = ReadBytes(probe).size();
    ASSERT_GT(size, 64u * 1024);
    RemoveFile(probe);

    // Only the last limit holds the whole document. With size - 1 a single byte is lost at the
    // very end, which a save that ignored its final write or flush would miss.
    for (const std::uint64_t limit :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4096}, size / 2, size - 1, size}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " + std::to_string(size));
        // 1 means saved and 0 refused; 255 means the limit could not be set, and as it equals
        // neither expected answer the case fails instead of passing untested.
        const int answer = WithDiskRoom([&](DiskRoom& room) {
            if (!room.Limit(limit))
                return 255;
            return XMLUtils::SaveDocument(scene.Doc(), U16(path)) ? 1 : 0;
        });
        EXPECT_EQ(answer, limit >= size ? 1 : 0) << "the save's answer";
        if (limit < size)
            EXPECT_EQ(ReadBytes(path), old);
        else
            EXPECT_EQ(ReadBytes(path).size(), size);
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"scene.xml"});
        // Restores the 100 old bytes, so each limit starts from the same previous file.
        WriteBytes(path, old);
    }
}

#if defined(_WIN32)
// What Windows refuses to replace: a read-only document and one another
// handle holds open without sharing its deletion. The save answers false
// and the previous document stays, with no temporary.
TEST_F(SaveDocumentTest, ADocumentWindowsWillNotReplaceStays)
{
    const std::string path = dir.File("scene.xml");
    WriteBytes(path, {'o', 'l', 'd'});
    Scene scene(1);
    ASSERT_TRUE(SetReadOnly(path, true));
    EXPECT_FALSE(XMLUtils::SaveDocument(scene.Doc(), U16(path)));
    // Cleared so that the next refusal can only come from the open handle.
    ASSERT_TRUE(SetReadOnly(path, false));
    EXPECT_EQ(Text(ReadBytes(path)), "old");

    HeldOpen held(path);
    ASSERT_TRUE(held.IsOpen());
    // The answer is kept and checked later, so that the handle is closed before the file is read
    // back.
    const bool saved = XMLUtils::SaveDocument(scene.Doc(), U16(path));
    held.Close();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Text(ReadBytes(path)), "old");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"scene.xml"});
    // The same call succeeds once the handle is gone, so the handle was what stopped it.
    EXPECT_TRUE(XMLUtils::SaveDocument(scene.Doc(), U16(path))) << "free again";
}
#endif
