// The writer: XML elements from a kernel body and its B-rep's map, and the
// side file with its info element, including the undefined call orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "tests/persistent_ids/PersistentIdTestUtil.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::SubObjectPersistentIdReader;
using QEL::SubObjectPersistentIdWriter;
using qeltest::Attr;
using qeltest::NewDocument;
using qeltest::ReadBytes;
using qeltest::TempDir;
using namespace pidtest;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Only the direct element children come back, in document order; text and comments between them
// are skipped. The node must not be null. The pointers still belong to the document, so the vector
// is good only while that document lives.
std::vector<DOMElement*> Children(const DOMNode* node)
{
    std::vector<DOMElement*> out;
    for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == DOMNode::ELEMENT_NODE)
            out.push_back(static_cast<DOMElement*>(c));
    return out;
}

std::string Name(const DOMNode* node)
{
    return qeltest::Utf8(node->getNodeName());
}

// "Face F1 [2: 7_-2 12]" for one written element.
std::string Describe(const DOMElement* e)
{
    // Absent attributes show up as "<missing>", since that is what Attr gives for them. The number
    // before the colon is the written "Count" attribute and not a count of the children, so a
    // wrong "Count" shows in the text. An empty id list leaves just its leading space: lists {1}
    // and {} give "[2: 1 ]".
    std::string text = Name(e) + " " + Attr(e, "ID");
    // The adjacent face is added for elements named "Edge" alone, so a face or a caller's own
    // element is described without "adj=".
    if (Name(e) == "Edge")
        text += " adj=" + Attr(e, "AdjacentFaceId");
    for (DOMElement* ids : Children(e)) {
        text += " [" + Attr(ids, "Count") + ":";
        for (DOMElement* one : Children(ids))
            text += " " + Attr(one, "ID");
        text += "]";
    }
    return text;
}

// One text per direct child element, in document order. Comparing the whole vector therefore
// checks the number of elements and their order as well as their contents.
std::vector<std::string> DescribeChildren(const DOMNode* parent)
{
    std::vector<std::string> out;
    for (DOMElement* e : Children(parent))
        out.push_back(Describe(e));
    return out;
}

// The body is put together in the constructor, and each test hands it to a B-rep through
// builder.Release() with the persistent ids that the test needs. The elements go into "doc", which
// starts without child elements under its root.
class WriterXmlTest : public ::testing::Test {
protected:
    // Faces F1 (also known as F1b), F2, F3 without persistent ids; boundary
    // edges E1 (second datax id E1b) on F1 and E3 on F2; E2 between F1 and
    // F2; E4 free; an empty edge slot.
    WriterXmlTest()
    {
        // The returned faces are kept where an edge below has to name its neighbours. An edge's
        // list of faces decides whether it is a boundary edge (one face), an inner edge (two) or a
        // free one (none).
        FACE* f1 = builder.Face({"F1", "F1b"});
        FACE* f2 = builder.Face({"F2"});
        builder.Face({"F3"});
        builder.Edge({"E1", "E1b"}, {f1});
        builder.Edge({"E2"}, {f1, f2});
        builder.EmptyEdgeSlot();
        builder.Edge({"E3"}, {f2});
        builder.Edge({"E4"});
    }

    GEX::BodyBuilder builder;
    NewDocument doc;
};

// Nine entries give four elements. E2 lies between two faces, E4 has no face, E1b is not the first
// data id of its edge, F3 has no id lists and "nowhere" is not in the body. Faces come before
// edges although E3 is first in the map; within each kind the map's order holds.
TEST_F(WriterXmlTest, FacesThenEdgesInMapOrder)
{
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // the literal with a minus sign in front would have a wider type.
    auto brep = MakeBrep(builder.Release(), {{"E3", {{4}}},
                                             {"F2", {{7, -2}, {12}}},
                                             {"E2", {{5}}},
                                             {"F1b", {{1}, {}}},
                                             {"E4", {{6}}},
                                             {"E1", {{-2147483647 - 1, 2147483647}}},
                                             {"E1b", {{9}}},
                                             {"F3", {}},
                                             {"nowhere", {{8}}}});
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    // The face element bears the data id that the map used, "F1b", while edge E1 names the same
    // face by its first data id, "F1". The empty second list of F1b is counted and written with an
    // empty ID.
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{
                                                "Face F2 [2: 7_-2 12]",
                                                "Face F1b [2: 1 ]",
                                                "Edge E3 adj=F2 [1: 4]",
                                                "Edge E1 adj=F1 [1: -2147483648_2147483647]",
                                            }));
}

// The kernel promises only that its edge walk compares equal (==) to the
// default-made iterator at the end, and that the current edge may be null.
// An empty slot ahead of the edges converts to null as the end does: a walk
// that stopped there would leave every later edge without its element.
TEST(WriterXmlEdgeWalkTest, EdgesBehindAnEmptySlotKeepTheirElements)
{
    GEX::BodyBuilder builder;
    FACE* top = builder.Face({"F1"});
    // One empty slot stands before the first edge and another between the two edges, so both a
    // walk that ends at once and one that ends halfway would lose an element from the expected
    // list.
    builder.EmptyEdgeSlot();
    builder.Edge({"E1"}, {top});
    builder.EmptyEdgeSlot();
    builder.Edge({"E2"}, {top});
    auto brep = MakeBrep(builder.Release(), {{"F1", {{1}}}, {"E1", {{2}}}, {"E2", {{3}}}});
    NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{
                                                "Face F1 [1: 1]",
                                                "Edge E1 adj=F1 [1: 2]",
                                                "Edge E2 adj=F1 [1: 3]",
                                            }));
}

// With a map of face elements the persistent ids go into the element given for the face, and a new
// "Face" is made just where the map holds null. F1 takes the first way, F2 the second.
TEST_F(WriterXmlTest, FaceElementMapReceivesThePersistentIds)
{
    auto brep = MakeBrep(builder.Release(), {{"F1", {{3}}}, {"F2", {{4}}}});
    // The existing element starts under another parent, so that the test can see it being moved.
    // "First" is already in the target parent and shows that elements are added after what is
    // there.
    DOMElement* container = doc.AddElement(doc.Root(), "Bodies");
    DOMElement* existing = doc.AddElement(container, "Surface");
    existing->setAttribute(qeltest::Xml("Name").c_str(), qeltest::Xml("top").c_str());
    DOMElement* parent = doc.AddElement(doc.Root(), "Body");
    doc.AddElement(parent, "First");
    std::map<UTF8String, DOMElement*> faceElements{{UTF8String("F1"), existing}, {UTF8String("F2"), nullptr}};

    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), parent, &faceElements);
    std::vector<DOMElement*> children = Children(parent);
    // The count is asserted before the elements are indexed; a shorter list would otherwise be
    // read past its end.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(Name(children[0]), "First");
    EXPECT_EQ(children[1], existing);
    EXPECT_EQ(Attr(existing, "Name"), "top");
    // The element keeps its own name and attributes and gets no "ID": the writer adds nothing but
    // the PersistentIds child to an element it was given.
    EXPECT_EQ(Attr(existing, "ID"), "<missing>");
    EXPECT_EQ(Describe(existing), "Surface <missing> [1: 3]");
    EXPECT_EQ(Describe(children[2]), "Face F2 [1: 4]");
    // A DOM node has one parent at a time, so appending the element to "Body" took it out of
    // "Bodies".
    EXPECT_TRUE(Children(container).empty());
    // The lookup of F2 and the making of its new element add no entry to the caller's map.
    EXPECT_EQ(faceElements.size(), 2u);
}

// Each call leaves out one thing that the writer needs: B-rep, body, parent, persistent ids or
// document. All of them must return without adding an element, which one check of the root covers
// for the whole series.
TEST_F(WriterXmlTest, NothingToWriteLeavesTheDocumentAlone)
{
    // The pointer is taken before Release hands the body on; it is the same body that the B-rep
    // below is made from.
    BODY* body = builder.Body();
    auto brep = MakeBrep(builder.Release(), {{"F1", {{1}}}, {"E1", {{2}}}});
    auto empty = MakeBrep(nullptr, {});
    QEL::DetachableGEXBrep noMap(UTF8String("N"), UTF16String(QEL_XML("N")), nullptr,
                                 QEL::IBrep::kProducerGeometryType_Exact);

    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(nullptr, body, doc.Root(), nullptr);
    writer.WriteToXmlDocument(brep.get(), nullptr, doc.Root(), nullptr);
    writer.WriteToXmlDocument(brep.get(), body, nullptr, nullptr);
    writer.WriteToXmlDocument(empty.get(), body, doc.Root(), nullptr);
    writer.WriteToXmlDocument(&noMap, body, doc.Root(), nullptr);
    // The parent given here does belong to a document, but the writer was made with none. It does
    // not fall back on the parent's own document.
    SubObjectPersistentIdWriter noDocument(nullptr);
    noDocument.WriteToXmlDocument(brep.get(), body, doc.Root(), nullptr);
    EXPECT_TRUE(Children(doc.Root()).empty());

    // A body without faces or edges matches neither F1 nor E1, so a map with persistent ids alone
    // is not enough for an element.
    GEX::BodyBuilder bare;
    writer.WriteToXmlDocument(brep.get(), bare.Body(), doc.Root(), nullptr);
    EXPECT_TRUE(Children(doc.Root()).empty());
}

// Kernels list a closed face twice at its seam edge: that edge has two
// adjacent faces and, like any inner edge, no inline element. An edge that
// collapses to a point on one face (a pole) has one adjacent face and gets
// its element.
TEST(WriterXmlSeamTest, SeamEdgesHaveTwoFacesDegenerateEdgesOne)
{
    GEX::BodyBuilder builder;
    FACE* side = builder.Face({"Side"});
    FACE* cap = builder.Face({"Cap"});
    // The same face listed twice counts as two adjacent faces. Counting distinct faces instead
    // would make the seam a boundary edge and give it an element.
    builder.Edge({"Seam"}, {side, side});
    builder.Edge({"Rim"}, {side, cap});
    builder.Edge({"Pole"}, {cap});
    auto brep = MakeBrep(builder.Release(), {{"Seam", {{1}}}, {"Rim", {{2}}}, {"Pole", {{3}}}, {"Side", {{4}}}});
    NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    // Seam and Rim have two adjacent faces each and drop out although the map has ids for them.
    // Cap has no entry in the map, so it appears just as the neighbour of Pole.
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{"Face Side [1: 4]", "Edge Pole adj=Cap [1: 3]"}));
}

// A boundary edge whose face has an empty data id has no face to name: its
// element has no "AdjacentFaceId" at all, through the shortcuts and through
// the plain calls (a document with a document type).
TEST(WriterXmlSeamTest, AFaceWithAnEmptyDataIdIsNotNamedByItsEdge)
{
    GEX::BodyBuilder builder;
    FACE* unnamed = builder.Face({""});
    builder.Edge({"Rim"}, {unnamed});
    auto brep = MakeBrep(builder.Release(), {{"Rim", {{3}}}});
    // The text is compared as a whole because an attribute that is present but empty must fail
    // too: AdjacentFaceId="" would be a different text from no attribute.
    const char* const expected =
        "<Scene><Edge ID=\"Rim\"><PersistentIds Count=\"1\"><PersistentId ID=\"3\"/></PersistentIds></Edge></Scene>";

    NewDocument doc;
    SubObjectPersistentIdWriter(doc.Doc()).WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    EXPECT_EQ(qeltest::Serialize(doc.Root()), expected);

    // A document with a document type has to be made by hand through the DOM implementation;
    // NewDocument serves for the case without one.
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(QEL_XML("Core"));
    xercesc::DOMDocument* typed =
        impl->createDocument(nullptr, QEL_XML("Scene"), impl->createDocumentType(QEL_XML("Scene"), nullptr, nullptr));
    SubObjectPersistentIdWriter(typed).WriteToXmlDocument(brep.get(), brep->Body(), typed->getDocumentElement(),
                                                          nullptr);
    EXPECT_EQ(qeltest::Serialize(typed->getDocumentElement()), expected);
    // A document from createDocument belongs to the caller. It is released last, since its
    // elements go with it and the check above still reads them.
    typed->release();
}

// Every child links back to its parent and to its previous sibling, every
// attribute to its element, all the way down.
void ExpectLinkedBothWays(const DOMNode* node)
{
    // Null is what the first child must give as its previous sibling, and what getLastChild must
    // give for a node without children, so both ends of the list are checked without a special
    // case.
    const DOMNode* previous = nullptr;
    for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        EXPECT_EQ(c->getParentNode(), node);
        EXPECT_EQ(c->getPreviousSibling(), previous);
        EXPECT_EQ(c->getOwnerDocument(), node->getOwnerDocument());
        previous = c;
        ExpectLinkedBothWays(c);
    }
    // After the loop "previous" is the last node reached by the forward links. A node added to the
    // forward chain without an update of the parent's last child is caught here.
    EXPECT_EQ(node->getLastChild(), previous);
    // getAttributes gives null for nodes that are not elements, such as text, so these are passed
    // over.
    if (const xercesc::DOMNamedNodeMap* attributes = node->getAttributes()) {
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
            EXPECT_EQ(static_cast<const xercesc::DOMAttr*>(attributes->item(i))->getOwnerElement(), node);
    }
}

// A document with a document type gets every element through the plain DOM
// calls; one without through the writer's shortcuts for new elements. Both
// must hold the same nodes: the same text, links both ways, live lists that
// see the new elements.
TEST_F(WriterXmlTest, ShortcutsMakeTheSameDocumentAsThePlainCalls)
{
    auto brep =
        MakeBrep(builder.Release(),
                 {{"E3", {{4}}}, {"F2", {{7, -2}, {12}}}, {"F1b", {{1}, {}}}, {"E1", {{-2147483647 - 1, 2147483647}}}});
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(QEL_XML("Core"));
    xercesc::DOMDocument* typed =
        impl->createDocument(nullptr, QEL_XML("Scene"), impl->createDocumentType(QEL_XML("Scene"), nullptr, nullptr));
    // Without a document type both documents would take the same way through the writer, and
    // comparing them would show nothing. The test therefore stops here if the type is missing.
    ASSERT_NE(typed->getDoctype(), nullptr);
    // The lists are taken and measured before anything is written. A list that remembers its
    // length of 0 must notice the new elements afterwards, also those that did not come through
    // the plain DOM calls.
    xercesc::DOMNodeList* typedIds = typed->getElementsByTagName(QEL_XML("PersistentId"));
    xercesc::DOMNodeList* plainIds = doc.Doc()->getElementsByTagName(QEL_XML("PersistentId"));
    EXPECT_EQ(typedIds->getLength(), 0u);
    EXPECT_EQ(plainIds->getLength(), 0u);

    SubObjectPersistentIdWriter(typed).WriteToXmlDocument(brep.get(), brep->Body(), typed->getDocumentElement(),
                                                          nullptr);
    SubObjectPersistentIdWriter(doc.Doc()).WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);

    const std::string text = qeltest::Serialize(doc.Root());
    // Two comparisons are needed: the first shows that both ways agree, the one with the literal
    // text that they do not agree on something wrong.
    EXPECT_EQ(text, qeltest::Serialize(typed->getDocumentElement()));
    EXPECT_EQ(text, "<Scene>"
                    "<Face ID=\"F2\"><PersistentIds Count=\"2\"><PersistentId ID=\"7_-2\"/><PersistentId ID=\"12\"/>"
                    "</PersistentIds></Face>"
                    "<Face ID=\"F1b\"><PersistentIds Count=\"2\"><PersistentId ID=\"1\"/><PersistentId ID=\"\"/>"
                    "</PersistentIds></Face>"
                    "<Edge AdjacentFaceId=\"F2\" ID=\"E3\"><PersistentIds Count=\"1\"><PersistentId ID=\"4\"/>"
                    "</PersistentIds></Edge>"
                    "<Edge AdjacentFaceId=\"F1\" ID=\"E1\"><PersistentIds Count=\"1\">"
                    "<PersistentId ID=\"-2147483648_2147483647\"/></PersistentIds></Edge>"
                    "</Scene>");
    ExpectLinkedBothWays(doc.Root());
    // Six id lists were written: two for F2, two for F1b (the empty one included) and one each for
    // E3 and E1.
    EXPECT_EQ(plainIds->getLength(), 6u);
    EXPECT_EQ(typedIds->getLength(), 6u);
    // Item 0 is the first match in document order, the first list of F2. Reading it through the
    // list shows that the new nodes can be reached and used from there, not just counted.
    const XMLCh* value = static_cast<DOMElement*>(plainIds->item(0))->getAttribute(QEL_XML("ID"));
    EXPECT_EQ(qeltest::Utf8(value), "7_-2");
    typed->release();
}

// The body's data ids in one table: a face with far more data ids than the
// body has faces and edges, a data id that is a face's and an edge's at
// once (both elements), two boundary edges under one data id (the first
// edge's face), data ids that differ in one character or only in length.
TEST(WriterXmlKindsTest, EveryDataIdOfTheBodyFoundOnce)
{
    // The face "big" has the data ids M0 to M299 and so a first data id of "M0", which is the name
    // its edges give for it. "other" is named "Both" by its edges for the same reason.
    GEX::BodyBuilder builder;
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("M" + std::to_string(i));
    FACE* big = builder.Face(many);
    FACE* other = builder.Face({"Both", "Same"});
    builder.Edge({"Both"}, {big});
    builder.Edge({"Twice"}, {other});
    // The second edge with the data id "Twice" lies on another face than the first, so the
    // neighbour in the written element tells which of the two edges was taken.
    builder.Edge({"Twice"}, {big});
    builder.Edge({"M3x"}, {other});
    Entries entries;
    // The persistent id is the number of entries before this one, so it gives the place in the
    // map: M299 gets 0, Twice 1, M1 2 and so on to 9 for M3000. In the expected texts it shows
    // which entry an element came from.
    for (const char* id : {"M299", "Twice", "M1", "Both", "M3", "M3x", "M30", "Same", "M", "M3000"})
        entries.push_back({id, {{static_cast<int>(entries.size())}}});
    auto brep = MakeBrep(builder.Release(), entries);
    NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    // "Both" appears as a face and as an edge, each with the id 3 from its one map entry. "M" and
    // "M3000" yield nothing: they are a prefix and an extension of known data ids, which must not
    // pass for a match.
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{
                                                "Face M299 [1: 0]",
                                                "Face M1 [1: 2]",
                                                "Face Both [1: 3]",
                                                "Face M3 [1: 4]",
                                                "Face M30 [1: 6]",
                                                "Face Same [1: 7]",
                                                "Edge Twice adj=Both [1: 1]",
                                                "Edge Both adj=M0 [1: 3]",
                                                "Edge M3x adj=Both [1: 5]",
                                            }));
}

// A map in the body's own order, with data ids out of order and unknown
// ones among them: each found once, whatever came before.
TEST(WriterXmlKindsTest, MapsInTheBodysOrderAndOutOfIt)
{
    // The first three entries follow the body's order, then "nowhere" and "F1b2" break the run,
    // and E2 comes before E1. A lookup that expects the next data id in the body's order must
    // still find the entries that come out of order.
    GEX::BodyBuilder builder;
    FACE* f1 = builder.Face({"F1", "F1b"});
    builder.Face({"F2"});
    builder.Face({"F3"});
    builder.Edge({"E1"}, {f1});
    builder.Edge({"E2"}, {f1});
    auto brep = MakeBrep(builder.Release(), {{"F1", {{1}}},
                                             {"F1b", {{2}}},
                                             {"F2", {{3}}},
                                             {"nowhere", {{4}}},
                                             {"F3", {{5}}},
                                             {"E2", {{6}}},
                                             {"F1b2", {{7}}},
                                             {"E1", {{8}}},
                                             {"F1", {{9}}}});
    NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    // F1 was given twice: the element has the later id 9 but stands at the place of the first
    // entry. F1 and F1b are data ids of one face, and each gets its own element.
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{
                                                "Face F1 [1: 9]",
                                                "Face F1b [1: 2]",
                                                "Face F2 [1: 3]",
                                                "Face F3 [1: 5]",
                                                "Edge E2 adj=F1 [1: 6]",
                                                "Edge E1 adj=F1 [1: 8]",
                                            }));
}

TEST(WriterXmlTextTest, DataIdsOutsideAsciiKeepTheirCharacters)
{
    GEX::BodyBuilder builder;
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break the "c" of "che" would become part of \xA4. The bytes C3 A4 and E2 82 AC are one
    // character each in UTF-8.
    FACE* face = builder.Face({"Fl\xC3\xA4"
                               "che"});
    builder.Edge({"Kante\xE2\x82\xAC"}, {face});
    builder.Face({"plain"});
    auto brep = MakeBrep(builder.Release(), {{"Fl\xC3\xA4"
                                              "che",
                                              {{1}}},
                                             {"plain", {{2}}},
                                             {"Kante\xE2\x82\xAC", {{3}}}});
    NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToXmlDocument(brep.get(), brep->Body(), doc.Root(), nullptr);
    // Characters of two and three bytes must come through in both places where a data id is
    // written, "ID" and "AdjacentFaceId". The plain ASCII id between them must not be affected by
    // its neighbours.
    EXPECT_EQ(DescribeChildren(doc.Root()), (std::vector<std::string>{
                                                "Face Fl\xC3\xA4"
                                                "che [1: 1]",
                                                "Face plain [1: 2]",
                                                "Edge Kante\xE2\x82\xAC adj=Fl\xC3\xA4"
                                                "che [1: 3]",
                                            }));
}

// Each test has its own temporary folder, in which the writer puts "model.qelid" for the document
// path "model.xml". The document itself is not stored on disk; just its path is used to find the
// place and name of the side file.
class WriterFileTest : public ::testing::Test {
protected:
    std::string DocumentPath() const { return dir.File("model.xml"); }
    std::string SidePath() const { return dir.File("model.qelid"); }

    // Loads the side file beside the document.
    bool Load(OwnedMaps& out) const
    {
        // A false result means that there is no file or that its body count is zero. The caller's
        // container is emptied first, so what it holds afterwards comes from this file.
        SubObjectPersistentIdReader reader;
        return reader.LoadSubObjectPersistentIds(U16(SidePath()), out.maps);
    }

    TempDir dir;
    NewDocument doc;
};

// The order of calls here is the normal one: the records, then the count, then CloseFile, which
// reports whether all records were kept.
TEST_F(WriterFileTest, GoldenExampleByteForByte)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{7, -2}}}});
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());

    std::vector<std::uint8_t> golden = ReadBytes(std::string(QEL_TEST_DATA_DIR) + "/persistent_ids/one_body.qelid");
    // The 68 bytes are 8 for the body count, 10 for "B1" with its length, 8 for the entry count,
    // 10 for "F1", 8 for the list count, 8 for the id count and 16 for the two ids. Checking the
    // size first keeps an empty golden file from matching an empty result.
    ASSERT_EQ(golden.size(), 68u);
    EXPECT_EQ(ReadBytes(SidePath()), golden);

    std::vector<DOMElement*> info = Children(doc.Root());
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(Name(info[0]), "SubObjectPersistentIdInfo");
    EXPECT_EQ(Attr(info[0], "GenerateSubObjectPersistentId"), "True");
    // The path is the bare file name, without the folder of the document.
    EXPECT_EQ(Attr(info[0], "Path"), "model.qelid");
}

// The file and its info element come from the first call, whatever it carries: here the map is
// null. The second call names another document, but the file is already chosen, so "other.qelid"
// is not made and no second info element is added.
TEST_F(WriterFileTest, FirstCallCreatesFileAndInfoEvenWithoutIds)
{
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(nullptr, UTF8String("B0"), U16(DocumentPath()), doc.Root());
    EditableDataIdToPersistentIdMap empty;
    writer.WriteToExternalFile(&empty, UTF8String("B1"), U16(dir.File("other.xml")), doc.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());
    // Neither a null nor an empty map makes a record, so the file is just its eight-byte count of
    // zero. CloseFile still gives true, because nothing was lost, while the reader answers false
    // for a count of zero.
    EXPECT_EQ(ReadBytes(SidePath()), std::vector<std::uint8_t>(8, 0));
    EXPECT_FALSE(qeltest::FileExists(dir.File("other.qelid")));
    EXPECT_EQ(Children(doc.Root()).size(), 1u);
    OwnedMaps maps;
    EXPECT_FALSE(Load(maps));
    EXPECT_TRUE(maps.maps.empty());
}

TEST_F(WriterFileTest, RecordsInCallOrderWithTheirCount)
{
    // "gone" has no id lists and is left out of the file, so the entry count of B1 is 2 and not 3.
    // The empty first list of F2 is a different case: it is written, with a length of 0.
    EditableDataIdToPersistentIdMap first = MakeMap({{"F1", {{1}}}, {"gone", {}}, {"F2", {{}, {5}}}});
    EditableDataIdToPersistentIdMap second = MakeMap({{"E1", {{-1}}}});
    // Without a document the writer still makes the side file. The parent element is then not
    // used, which is why the second call can pass null.
    SubObjectPersistentIdWriter writer(nullptr);
    writer.WriteToExternalFile(&first, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteToExternalFile(&second, UTF8String("B2"), U16(DocumentPath()), nullptr);
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_TRUE(Children(doc.Root()).empty());  // no document, no info element

    std::vector<std::uint8_t> bytes = ReadBytes(SidePath());
    // The groups are the body count, then for each body its id, entry count and entries. Numbers
    // take eight bytes with the lowest first. The id -1 is extended with its sign, hence eight FF
    // bytes at the end.
    std::vector<std::uint8_t> expected = qeltest::Hex(
        "02 00 00 00 00 00 00 00 |"
        "02 00 00 00 00 00 00 00 42 31 | 02 00 00 00 00 00 00 00 |"
        "02 00 00 00 00 00 00 00 46 31 | 01 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 |"
        "02 00 00 00 00 00 00 00 46 32 | 02 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 |"
        "01 00 00 00 00 00 00 00 05 00 00 00 00 00 00 00 |"
        "02 00 00 00 00 00 00 00 42 32 | 01 00 00 00 00 00 00 00 |"
        "02 00 00 00 00 00 00 00 45 31 | 01 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF");
    EXPECT_EQ(bytes, expected);

    OwnedMaps maps;
    ASSERT_TRUE(Load(maps));
    ASSERT_EQ(maps.maps.size(), 2u);
    EXPECT_EQ(EntriesOf(*maps.maps.at(UTF8String("B1"))),
              (Entries{{"F1", {{1}}}, {"F2", {{5}}}}));  // the empty id list is dropped
    EXPECT_EQ(EntriesOf(*maps.maps.at(UTF8String("B2"))), (Entries{{"E1", {{-1}}}}));
}

TEST_F(WriterFileTest, SideFileNameStaysBesideTheDocument)
{
    struct Case {
        std::string folder;
        std::string document;
        std::string side;
    };
    // Only an ending of the file name itself is replaced. "part" in "models.old" has none, so the
    // dot of the folder must not be taken for one and ".qelid" is added. "archive.v2.xml" loses
    // just its last ending. The last case has a space and characters outside ASCII in the names.
    const Case cases[] = {
        {"plain", "model.xml", "model.qelid"},
        {"models.old", "part", "part.qelid"},
        {"two.dots.here", "archive.v2.xml", "archive.v2.qelid"},
        {"caf\xC3\xA9", "sc\xC3\xA8ne 1.xml", "sc\xC3\xA8ne 1.qelid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        boost::filesystem::create_directories(dir.File(c.folder));
        std::string document = dir.File(c.folder + "/" + c.document);
        // Each case gets its own document and writer: a writer stays with its first file, and a
        // shared document would collect the info elements of the earlier cases.
        NewDocument d;
        SubObjectPersistentIdWriter writer(d.Doc());
        EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
        writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(document), d.Root());
        writer.WriteBodyCountToExternalFile();
        EXPECT_TRUE(writer.CloseFile());
        EXPECT_TRUE(qeltest::FileExists(dir.File(c.folder + "/" + c.side)));
        ASSERT_EQ(Children(d.Root()).size(), 1u);
        DOMElement* info = Children(d.Root())[0];
        EXPECT_EQ(Attr(info, "Path"), c.side);

        // The "Path" attribute resolves to the file that was written.
        UTF16String resolved = QEL::XMLUtils::GetFilePath(info, U16(document));
        OwnedMaps maps;
        SubObjectPersistentIdReader reader;
        EXPECT_TRUE(reader.LoadSubObjectPersistentIds(resolved, maps.maps));
        EXPECT_EQ(maps.maps.size(), 1u);
    }
}

// The folder does not exist, so the file cannot be made and the record is lost. The calls
// themselves report nothing; CloseFile is where the caller learns of it. No info element is added
// either, so the document does not point to a missing file.
TEST_F(WriterFileTest, UncreatableFileLeavesNoTrace)
{
    SubObjectPersistentIdWriter writer(doc.Doc());
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
    std::string missing = dir.File("no/such/folder/model.xml");
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(missing), doc.Root());
    writer.WriteBodyCountToExternalFile();
    // The first close reports the loss and clears it, so the second gives true. Since no file was
    // ever opened, these closes do not finish the writer, unlike a close after a file was written.
    EXPECT_FALSE(writer.CloseFile());  // the record was lost
    EXPECT_TRUE(writer.CloseFile());   // nothing handed over since
    EXPECT_FALSE(qeltest::FileExists(dir.File("no/such/folder/model.qelid")));
    EXPECT_TRUE(Children(doc.Root()).empty());

    // The next call tries again and starts the file with a fresh count.
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());
    OwnedMaps maps;
    EXPECT_TRUE(Load(maps));
    EXPECT_EQ(maps.maps.size(), 1u);
    // The first byte is the lowest byte of the body count. It is 1 and not 2: the record lost in
    // the first attempt is not counted in the new file.
    EXPECT_EQ(ReadBytes(SidePath())[0], 1);
}

TEST_F(WriterFileTest, RecordsAfterTheCountAppendAndAreCounted)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    // Storing the count does not end the file. It goes to the start of the file, the new record
    // goes to the end, and the next store replaces the count.
    writer.WriteToExternalFile(&ids, UTF8String("B2"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    // Storing the count again with no new record must change nothing; the file still loads both
    // bodies and its first byte stays 2.
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());
    OwnedMaps maps;
    ASSERT_TRUE(Load(maps));
    EXPECT_EQ(maps.maps.size(), 2u);
    EXPECT_EQ(ReadBytes(SidePath())[0], 2);
}

// A caller that never stores the count, or writes records after storing it,
// still gets a file that loads every record: the bytes of the documented order.
TEST_F(WriterFileTest, CloseFileStoresTheCountNotStored)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{7, -2}}}});
    {
        SubObjectPersistentIdWriter writer(doc.Doc());
        writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
        EXPECT_TRUE(writer.CloseFile());
    }
    // Leaving out WriteBodyCountToExternalFile must not show in the file: the bytes equal those of
    // the golden example, which was written in the full order.
    EXPECT_EQ(ReadBytes(SidePath()), ReadBytes(std::string(QEL_TEST_DATA_DIR) + "/persistent_ids/one_body.qelid"));

    // A new writer for the same document replaces the file of the one before and does not append
    // to it. The count is therefore 2, for B1 and B2 of this writer, and not 3.
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    writer.WriteToExternalFile(&ids, UTF8String("B2"), U16(DocumentPath()), doc.Root());
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_EQ(ReadBytes(SidePath())[0], 2);
    OwnedMaps maps;
    ASSERT_TRUE(Load(maps));
    EXPECT_EQ(maps.maps.size(), 2u);
}

TEST_F(WriterFileTest, NothingAfterCloseTouchesTheFile)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
    SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());
    std::vector<std::uint8_t> closed = ReadBytes(SidePath());

    // Closing twice is harmless: no record was handed over since the first close, so there is none
    // to report as lost.
    EXPECT_TRUE(writer.CloseFile());
    // A writer whose file was closed does not open it again. The record is dropped, the bytes on
    // disk stay as they were and no second info element appears; just the next CloseFile tells of
    // the loss.
    writer.WriteToExternalFile(&ids, UTF8String("B2"), U16(DocumentPath()), doc.Root());
    writer.WriteBodyCountToExternalFile();
    EXPECT_FALSE(writer.CloseFile()) << "the record after the close was dropped";
    EXPECT_EQ(ReadBytes(SidePath()), closed);
    EXPECT_EQ(Children(doc.Root()).size(), 1u);
}

TEST_F(WriterFileTest, CopiesShareOneFileAndOneCount)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
    SubObjectPersistentIdWriter first(doc.Doc());
    first.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), doc.Root());
    SubObjectPersistentIdWriter second(nullptr);
    // Assignment makes this writer join the file that "first" has open, in place of its own empty
    // state. That is why the path in the next call has no effect and "ignored.qelid" is not made.
    second = first;
    second.WriteToExternalFile(&ids, UTF8String("B2"), U16(dir.File("ignored.xml")), doc.Root());
    {
        // The third copy goes away at the end of the block without a CloseFile. As others still
        // share the file, that must neither end it nor lose the record B3.
        SubObjectPersistentIdWriter third(second);
        third.WriteToExternalFile(&ids, UTF8String("B3"), U16(DocumentPath()), doc.Root());
    }
    // The count is stored through "first" but covers the records that came through all three
    // writers: B1, B2 and B3.
    first.WriteBodyCountToExternalFile();
    EXPECT_TRUE(second.CloseFile());
    EXPECT_TRUE(first.CloseFile());  // already closed through the copy: nothing happens
    // The file was closed through the copy, so this writer is finished as well and B4 is dropped.
    // The loaded maps below number three.
    first.WriteToExternalFile(&ids, UTF8String("B4"), U16(DocumentPath()), doc.Root());

    OwnedMaps maps;
    ASSERT_TRUE(Load(maps));
    EXPECT_EQ(maps.maps.size(), 3u);
    EXPECT_EQ(maps.maps.count(UTF8String("B3")), 1u);
    EXPECT_FALSE(qeltest::FileExists(dir.File("ignored.qelid")));
    EXPECT_EQ(Children(doc.Root()).size(), 1u);
}

// Until CloseFile the records are in a temporary file; a writer (and its
// copies) going away without it leaves the side file as it was before, or
// none, and no temporary.
TEST_F(WriterFileTest, UnclosedWriterLeavesThePreviousFileAndNoTemporary)
{
    EditableDataIdToPersistentIdMap ids = MakeMap({{"F1", {{1}}}});
    EditableDataIdToPersistentIdMap other = MakeMap({{"E9", {{9, 8}}}});
    // The case without a file has to come first: both passes use the same folder, and the second
    // leaves its previous file there.
    for (bool previous : {false, true}) {
        SCOPED_TRACE(previous ? "over a previous file" : "no file before");
        if (previous) {
            SubObjectPersistentIdWriter writer(nullptr);
            writer.WriteToExternalFile(&ids, UTF8String("B1"), U16(DocumentPath()), nullptr);
            writer.WriteBodyCountToExternalFile();
            ASSERT_TRUE(writer.CloseFile());
        }
        const std::vector<std::uint8_t> before = previous ? ReadBytes(SidePath()) : std::vector<std::uint8_t>();
        {
            // Both writers end with this block and neither calls CloseFile. The count is stored on
            // purpose: even a complete set of records does not take the place of the side file
            // without the close.
            SubObjectPersistentIdWriter writer(doc.Doc());
            writer.WriteToExternalFile(&other, UTF8String("B2"), U16(DocumentPath()), doc.Root());
            SubObjectPersistentIdWriter copy(writer);
            copy.WriteToExternalFile(&other, UTF8String("B3"), U16(DocumentPath()), doc.Root());
            copy.WriteBodyCountToExternalFile();
        }
        // The whole folder is listed, so that a leftover temporary file is found whatever its
        // name.
        EXPECT_EQ(qeltest::FolderNames(dir.Path()),
                  previous ? std::vector<std::string>{"model.qelid"} : std::vector<std::string>{});
        // The file is read only if it exists; otherwise an empty vector stands for it, as it does
        // in "before".
        EXPECT_EQ(qeltest::FileExists(SidePath()) ? ReadBytes(SidePath()) : std::vector<std::uint8_t>(), before);
        OwnedMaps maps;
        // The load succeeds just in the pass with a previous file, and then it must give the old
        // body B1 and not B2 of the unclosed writer.
        EXPECT_EQ(Load(maps), previous);
        EXPECT_EQ(maps.maps.count(UTF8String("B2")), 0u);
    }
}

// Little-endian encoding of what the writer is expected to write.
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    // Byte i holds bits 8*i and up, so the lowest byte goes first. The length 300 * 1024 = 307200
    // = 0x4B000 becomes 00 B0 04 00 00 00 00 00.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Encodes a record from the plain entries without the writer's code, so that the expected bytes do
// not depend on what is being tested.
void PutRecord(std::vector<std::uint8_t>& out, const std::string& bodyId, const Entries& entries)
{
    auto putString = [&out](const std::string& s) {
        PutU64(out, s.size());
        out.insert(out.end(), s.begin(), s.end());
    };
    putString(bodyId);
    // The entry count stands before the entries, so those with lists are counted in a first pass.
    // Both passes must leave out the same entries, or the count would not fit what follows: for
    // "big" below it is 4 of 5.
    std::uint64_t n = 0;
    for (const Entry& e : entries)
        n += e.lists.empty() ? 0 : 1;
    PutU64(out, n);
    for (const Entry& e : entries) {
        if (e.lists.empty())
            continue;
        putString(e.dataId);
        PutU64(out, e.lists.size());
        for (const std::vector<int>& list : e.lists) {
            PutU64(out, list.size());
            // Going through the signed 64-bit type extends the sign: -4 becomes FC followed by
            // seven FF bytes.
            for (int id : list)
                PutU64(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
        }
    }
}

// A body record much larger than what the writer buffers, with a data id
// and an id list larger than that too, between two small ones: the bytes
// are those of the format and the entry counts those of each record.
TEST_F(WriterFileTest, RecordsLargerThanTheWriteBuffer)
{
    // The signs alternate (0, 1, -2, 3 and so on), so neighbouring ids differ in their upper bytes
    // too. 50000 ids take 400000 bytes in one list.
    PersistentIdSet many;
    for (int i = 0; i < 50000; ++i)
        many.Add(i % 2 ? i : -i);
    const Entries small{{"E1", {{5}}}};
    // Small entries stand before, between and after the two large ones, and "gone" has no lists.
    // The change from buffered to large data and back is thus passed several times within one
    // record, and the skipped entry must not be counted.
    const Entries big{{"F1", {{1, 2}}},
                      {std::string(300 * 1024, 'x'), {{3}}},
                      {"gone", {}},
                      {"F2", {QEL::StandIn::ToVector(many), {4}}},
                      {"F3", {{-4}}}};
    EditableDataIdToPersistentIdMap first = MakeMap(small);
    EditableDataIdToPersistentIdMap second = MakeMap(big);
    SubObjectPersistentIdWriter writer(nullptr);
    writer.WriteToExternalFile(&first, UTF8String("B1"), U16(DocumentPath()), nullptr);
    writer.WriteToExternalFile(&second, UTF8String("B2"), U16(DocumentPath()), nullptr);
    // The small map is written again after the large record, so bytes or an entry count left over
    // from the large one would show in B3.
    writer.WriteToExternalFile(&first, UTF8String("B3"), U16(DocumentPath()), nullptr);
    writer.WriteBodyCountToExternalFile();
    EXPECT_TRUE(writer.CloseFile());

    std::vector<std::uint8_t> expected;
    PutU64(expected, 3);
    PutRecord(expected, "B1", small);
    PutRecord(expected, "B2", big);
    PutRecord(expected, "B3", small);
    EXPECT_EQ(ReadBytes(SidePath()), expected);

    OwnedMaps maps;
    ASSERT_TRUE(Load(maps));
    ASSERT_EQ(maps.maps.size(), 3u);
    // "gone", the entry at index 2, is not in the file, so it has to leave the expected entries
    // before they are compared with what was loaded.
    Entries present = big;
    present.erase(present.begin() + 2);
    EXPECT_EQ(EntriesOf(*maps.maps.at(UTF8String("B2"))), present);
    EXPECT_EQ(EntriesOf(*maps.maps.at(UTF8String("B3"))), small);
}

}  // namespace
