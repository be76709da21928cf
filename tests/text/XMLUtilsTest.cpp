// DOM attribute readers and document-relative paths, on a real Xerces DOM.
#include <gtest/gtest.h>

#include <standin_model/Comparisons.h>
#include <string>
#include <vector>

#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/XmlText.h"

using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLUtils;
using QEL::XStr;
using qeltest::ParsedDocument;

namespace {

// Reads attributes and document-relative paths through XMLUtils from real Xerces DOMs, some parsed
// from XML text and some built node by node. The fixture parses one scene, and the TEST_F cases
// read the attributes of its Body element; the other tests make their own documents. Most holders
// start with a marker such as "untouched", so a read that leaves its output alone can be told from
// one that writes an empty value. XStr supplies the attribute names as UTF-16.
class XMLUtilsTest : public ::testing::Test {
protected:
    // The Name literal is split after \x9F because a hex escape takes in all hex digits that
    // follow, and the next letter is an e. Wrapped is 2^32 + 1, which cut to 32 bits would be 1;
    // Huge lies above the signed 32-bit maximum, 2147483647. No whitespace stands between the
    // child nodes, since it would add text nodes and shift the sibling steps taken from the root.
    ParsedDocument doc{"<Scene>"
                       "<Body ID='B1' Empty='' Name='Stra\xC3\x9F"
                       "e \xF0\x9F\x98\x80' One='1' Minus='-3' Big='42' Zero='0'"
                       " TrueText='True' FalseText='False' Yes='yes' Wrapped='4294967297' Huge='3000000000'/>"
                       "<!-- a comment -->"
                       "text"
                       "</Scene>"};

    xercesc::DOMElement* Body() const { return doc.Find("Body"); }
};

UTF16String U16(const char* utf8)
{
    // The step through UTF8String fixes the encoding of the bytes, so C3 A9 becomes one UTF-16
    // unit and not two.
    return UTF16String(UTF8String(utf8));
}

}  // namespace

TEST_F(XMLUtilsTest, ReadsAttributesAsUtf16AndUtf8)
{
    UTF16String wide(QEL_XML("untouched"));
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(Body(), XStr("ID").unicodeForm(), wide));
    EXPECT_EQ(wide, UTF16String(QEL_XML("B1")));

    UTF8String narrow("untouched");
    // The emoji is a surrogate pair in the DOM's UTF-16, so the reader must join both halves to
    // get the four bytes F0 9F 98 80.
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(Body(), XStr("Name").unicodeForm(), narrow));
    EXPECT_EQ(narrow, UTF8String("Stra\xC3\x9F"
                                 "e \xF0\x9F\x98\x80"));

    // An attribute that is present but empty counts as found: the read returns true and must clear
    // what the holder kept from the read before, here "B1".
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(Body(), XStr("Empty").unicodeForm(), wide));
    EXPECT_TRUE(QEL::StandIn::Str(wide).empty());
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(Body(), XStr("Empty").unicodeForm(), narrow));
    EXPECT_TRUE(narrow.IsEmpty());
}

TEST_F(XMLUtilsTest, MissingAttributesAndNodesWithoutAttributesLeaveTheValue)
{
    // Body is the first child, the comment the second and the text the third. The type checks stop
    // the test if the scene's layout changes.
    xercesc::DOMNode* comment = doc.Root()->getFirstChild()->getNextSibling();
    xercesc::DOMNode* text = comment->getNextSibling();
    ASSERT_EQ(comment->getNodeType(), xercesc::DOMNode::COMMENT_NODE);
    ASSERT_EQ(text->getNodeType(), xercesc::DOMNode::TEXT_NODE);

    // The casts give the braced list one element type. Body is the only node here that has
    // attributes; it misses because it is asked for "id" while it holds "ID", and XML names are
    // case-sensitive.
    for (xercesc::DOMNode* node : {static_cast<xercesc::DOMNode*>(nullptr), comment, text,
                                   static_cast<xercesc::DOMNode*>(doc.Doc()), static_cast<xercesc::DOMNode*>(Body())}) {
        // The holder lives as long as the name is used: a pointer into a
        // destroyed temporary's text would read freed memory.
        const XStr nameText(node == Body() ? "id" : "ID");
        const XMLCh* name = nameText.unicodeForm();
        UTF16String wide(QEL_XML("untouched"));
        UTF8String narrow("untouched");
        // Starts as true because a failed read that stored false would otherwise go unnoticed.
        bool flag = true;
        EXPECT_FALSE(XMLUtils::GetNodeAttribute(node, name, wide));
        EXPECT_FALSE(XMLUtils::GetNodeAttribute(node, name, narrow));
        EXPECT_FALSE(XMLUtils::GetNodeAttribute(node, name, flag));
        EXPECT_EQ(wide, UTF16String(QEL_XML("untouched")));
        EXPECT_EQ(narrow, UTF8String("untouched"));
        EXPECT_TRUE(flag);
        // None of these nodes has a Path attribute, so the result is empty and not the document's
        // folder.
        EXPECT_TRUE(QEL::StandIn::Str(XMLUtils::GetFilePath(node, U16("/data/model.xml"))).empty());
    }
}

TEST_F(XMLUtilsTest, FlagsAreNonZeroIntegers)
{
    struct Case {
        const char* attribute;
        bool value;
    };
    // Words do not count as integers, so True and yes read as false just like False. Wrapped must
    // not turn into 1, and Huge must not turn into a negative, non-zero number; both read as
    // false.
    const Case cases[] = {
        {"One", true},        {"Minus", true}, {"Big", true},    {"Zero", false},    {"TrueText", false},
        {"FalseText", false}, {"Yes", false},  {"Empty", false}, {"Wrapped", false}, {"Huge", false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value makes a read that returns true without storing anything
        // fail.
        bool value = !c.value;
        // The return value tells that the attribute exists, not that its text was a number: Yes
        // and Empty return true as well.
        EXPECT_TRUE(XMLUtils::GetNodeAttribute(Body(), XStr(c.attribute).unicodeForm(), value)) << c.attribute;
        EXPECT_EQ(value, c.value) << c.attribute;
    }
}

// Typed nodes, const or not, read through the typed forms what an untyped
// pointer to the same node reads; a null pointer literal has no attributes.
TEST_F(XMLUtilsTest, TypedNodesReadLikeUntypedOnes)
{
    const xercesc::DOMElement* element = Body();
    const xercesc::DOMNode* node = Body();
    // Once the pointer is a void*, the compiler can make no base-class adjustment, so the reader
    // gets exactly the address of the element.
    void* untyped = Body();
    const XStr name("Name");
    const XStr minus("Minus");
    UTF8String fromElement, fromNode, fromUntyped;
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(element, name.unicodeForm(), fromElement));
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(node, name.unicodeForm(), fromNode));
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(untyped, name.unicodeForm(), fromUntyped));
    EXPECT_EQ(fromElement, fromUntyped);
    EXPECT_EQ(fromNode, fromUntyped);
    UTF16String wide;
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(element, name.unicodeForm(), wide));
    EXPECT_EQ(UTF8String(wide), fromUntyped);
    // Minus holds -3, so the change from false to true proves that the flag was written.
    bool flag = false;
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(element, minus.unicodeForm(), flag));
    EXPECT_TRUE(flag);

    const xercesc::DOMDocument* document = doc.Doc();
    UTF8String untouched("untouched");
    EXPECT_FALSE(XMLUtils::GetNodeAttribute(document, name.unicodeForm(), untouched));
    // A bare nullptr converts to every pointer type; that this line compiles shows that the
    // overloads are not ambiguous for it.
    EXPECT_FALSE(XMLUtils::GetNodeAttribute(nullptr, name.unicodeForm(), untouched));
    EXPECT_FALSE(
        XMLUtils::GetNodeAttribute(static_cast<const xercesc::DOMElement*>(nullptr), name.unicodeForm(), untouched));
    EXPECT_EQ(untouched, UTF8String("untouched"));
}

TEST(XMLUtilsPathTest, PathsResolveAgainstTheDocumentFolder)
{
    struct Case {
        const char* document;
        const char* path;
        const char* resolved;
    };
    // The document name is cut at its last separator and the path is joined to what is left:
    // /data/model.xml with sub/x.bin gives /data/sub/x.bin. A leading separator does not make the
    // path absolute, and an empty path gives the folder without a trailing separator. A document
    // name without a folder leaves the path as it is. After "D:" no separator is put in, since
    // D:\x.bin would name the drive's root and not its current folder.
    const Case cases[] = {
#if defined(_WIN32)
        {"D:\\data\\model.xml", "model.qelid", "D:\\data\\model.qelid"},
        {"D:\\data\\model.xml", "sub\\x.bin", "D:\\data\\sub\\x.bin"},
        {"D:\\data\\model.xml", "\\x.bin", "D:\\data\\x.bin"},
        {"D:\\data\\model.xml", "", "D:\\data"},
        {"model.xml", "model.qelid", "model.qelid"},
        {"D:\\model.xml", "x.bin", "D:\\x.bin"},
        {"D:/data\\model.xml", "sub/x.bin", "D:/data\\sub/x.bin"},  // both separators, kept as written
        {"D:/data/model.xml", "x.bin", "D:/data\\x.bin"},
        {"D:data\\model.xml", "x.bin", "D:data\\x.bin"},  // drive-relative
        {"D:model.xml", "x.bin", "D:x.bin"},              // the directory "D:" ends with ':'
        {"\\\\server\\share\\scenes\\model.xml", "x.bin", "\\\\server\\share\\scenes\\x.bin"},
        {"\\\\server\\share\\model.xml", "x.bin", "\\\\server\\share\\x.bin"},
        {"D:\\d\xC3\xA9j\xC3\xA0 vu\\model.xml", "m\xC3\xA9.qelid", "D:\\d\xC3\xA9j\xC3\xA0 vu\\m\xC3\xA9.qelid"},
#else
        {"/data/model.xml", "model.qelid", "/data/model.qelid"},
        {"/data/model.xml", "sub/x.bin", "/data/sub/x.bin"},
        {"/data/model.xml", "/x.bin", "/data/x.bin"},
        {"/data/model.xml", "../../etc/x", "/data/../../etc/x"},  // not confined
        {"/data/model.xml", "", "/data"},
        {"model.xml", "model.qelid", "model.qelid"},
        {"/model.xml", "x.bin", "/x.bin"},
        {"/data/d\xC3\xA9j\xC3\xA0 vu/model.xml", "m\xC3\xA9.qelid", "/data/d\xC3\xA9j\xC3\xA0 vu/m\xC3\xA9.qelid"},
#endif
    };
    for (const Case& c : cases) {
        // The path goes into the markup unescaped, so a table entry must not hold an apostrophe,
        // an ampersand or a less-than sign.
        std::string xml = std::string("<Info Path='") + c.path + "'/>";
        ParsedDocument doc(xml);
        EXPECT_EQ(UTF8String(XMLUtils::GetFilePath(doc.Root(), U16(c.document))), UTF8String(c.resolved))
            << c.document << " + " << c.path;
    }
}

// Values the DOM holds in other forms than one text node: no node at all,
// pieces in several text nodes (the value is their concatenation), a lone
// node that is no text.
TEST(XMLUtilsValueFormTest, ValuesInSeveralNodesReadWhole)
{
    // Building the attributes by hand fixes how many text nodes each one holds.
    qeltest::NewDocument doc;
    xercesc::DOMDocument* d = doc.Doc();
    struct Case {
        const XMLCh* name;
        std::vector<const XMLCh*> pieces;
        const char* value;
    };
    // Three has an empty piece in the middle: a reader that stopped there would return "F" and
    // lose the rest.
    const std::vector<Case> cases = {
        {QEL_XML("None"), {}, ""},
        {QEL_XML("One"), {QEL_XML("7_-2")}, "7_-2"},
        {QEL_XML("Two"), {QEL_XML("7_"), QEL_XML("-2")}, "7_-2"},
        {QEL_XML("Three"), {QEL_XML("F"), QEL_XML(""), QEL_XML("1\u00E4")}, "F1\xC3\xA4"},
    };
    for (const Case& c : cases) {
        // The names differ, so the root carries all the attributes at once; a repeated name would
        // replace the earlier attribute.
        xercesc::DOMAttr* attribute = d->createAttribute(c.name);
        for (const XMLCh* piece : c.pieces)
            attribute->appendChild(d->createTextNode(piece));
        doc.Root()->setAttributeNode(attribute);
    }
    xercesc::DOMAttr* odd = d->createAttribute(QEL_XML("Reference"));
    odd->appendChild(d->createEntityReference(QEL_XML("amp")));
    doc.Root()->setAttributeNode(odd);

    for (const Case& c : cases) {
        SCOPED_TRACE(qeltest::Utf8(c.name));
        // Fresh holders for each case keep the empty value of None from passing on leftover text.
        UTF8String narrow("untouched");
        UTF16String wide(QEL_XML("untouched"));
        ASSERT_TRUE(XMLUtils::GetNodeAttribute(doc.Root(), c.name, narrow));
        ASSERT_TRUE(XMLUtils::GetNodeAttribute(doc.Root(), c.name, wide));
        EXPECT_EQ(narrow, UTF8String(c.value));
        EXPECT_EQ(wide, U16(c.value));
    }
    UTF8String reference("untouched");
    ASSERT_TRUE(XMLUtils::GetNodeAttribute(doc.Root(), QEL_XML("Reference"), reference));
    // Xerces itself supplies the expected text, so the test does not fix what the reference
    // expands to, only that the reader agrees with getValue.
    EXPECT_EQ(reference, QEL::StandIn::Utf8(qeltest::Utf8(odd->getValue())));
}

// A UTF-8 value holds every character of the attribute in its UTF-8 form:
// the last one-byte character stays a byte, each first character of a longer
// form (and the last of each) takes its bytes, never a raw unit, after ASCII
// before it and with ASCII after it.
TEST(XMLUtilsValueFormTest, Utf8ValuesAtTheEncodingBoundaries)
{
    qeltest::NewDocument doc;
    struct Case {
        const char* what;
        // A string and not a single unit, because characters from U+10000 on take two UTF-16
        // units.
        qeltest::XmlString character;
        const char* utf8;
    };
    // The UTF-8 length grows after U+007F, U+07FF and U+FFFF. U+00FF lies inside the two-byte
    // range: it fits in one byte as a number, yet must come out as C3 BF.
    const Case cases[] = {
        {"U+007F", QEL_XML("\u007F"), "\x7F"},
        {"U+0080", QEL_XML("\u0080"), "\xC2\x80"},
        {"U+00FF", QEL_XML("\u00FF"), "\xC3\xBF"},
        {"U+07FF", QEL_XML("\u07FF"), "\xDF\xBF"},
        {"U+0800", QEL_XML("\u0800"), "\xE0\xA0\x80"},
        {"U+FFFF", QEL_XML("\uFFFF"), "\xEF\xBF\xBF"},
        {"U+10000", QEL_XML("\U00010000"), "\xF0\x90\x80\x80"},
        {"U+10FFFF", QEL_XML("\U0010FFFF"), "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qeltest::XmlString value = QEL_XML("id") + c.character + QEL_XML("z");
        // Setting the value through the DOM lets U+FFFF in, which XML does not allow in a
        // document's text. Each pass replaces the value of the one before.
        doc.Root()->setAttribute(QEL_XML("Value"), value.c_str());
        UTF8String narrow("untouched");
        ASSERT_TRUE(XMLUtils::GetNodeAttribute(doc.Root(), QEL_XML("Value"), narrow));
        EXPECT_EQ(QEL::StandIn::Str(narrow), std::string("id") + c.utf8 + "z");
    }
}
