// An XMLBrep with a kernel body and a persistent-id map goes through the
// persistent-id writer and comes back through the reader, in both forms.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <standin_model/BodyBuilder.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/model/XMLBrep.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "tests/model/LeakCheck.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::DataIdToPersistentIdMap;
using QEL::EditableDataIdToPersistentIdMap;
using QEL::IBrep;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::SubObjectPersistentIdReader;
using QEL::SubObjectPersistentIdWriter;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLBrep;

namespace {

// Two faces, an edge between them, a boundary edge of the first face.
std::unique_ptr<XMLBrep> MakeBrep()
{
    // The builder owns the body until Release hands it to the brep below; the face pointers serve
    // only to name the neighbours of each edge.
    GEX::BodyBuilder builder;
    FACE* f1 = builder.Face({"F1"});
    // This face carries two data ids, and the map further down knows it only by the second, so the
    // writer has to look at all ids of a face and not just the first.
    FACE* f2 = builder.Face({"F2", "F2-alias"});
    builder.Edge({"E-inner"}, {f1, f2});
    builder.Edge({"E-boundary"}, {f1});
    auto brep = std::make_unique<XMLBrep>(UTF8String("B1"), UTF16String(QEL_XML("Body")), builder.Release(),
                                          IBrep::kProducerGeometryType_Exact);
    brep->SetVersionPersistentId(UTF8String("vp-1"));

    // The order of entry matters: F2-alias goes in before F1, and the expected XML lists the faces
    // that way round, although F2 was built second. The last entry names no sub-object of the
    // body.
    EditableDataIdToPersistentIdMap ids;
    ids.SetPersistentID(UTF8String("E-boundary"), QEL::StandIn::Lists({{30}}));
    ids.SetPersistentID(UTF8String("F2-alias"), QEL::StandIn::Lists({{12}}));
    ids.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{7, -2}, {12}}));
    ids.SetPersistentID(UTF8String("E-inner"), QEL::StandIn::Lists({{99}}));
    ids.SetPersistentID(UTF8String("not in the body"), QEL::StandIn::Lists({{5}}));
    // The local map ends with this function, while the tests go on to read the entries from the
    // brep.
    brep->AppendPersistentIDsToMap(ids);
    return brep;
}

// Data id -> id lists, in the map's order, for comparisons.
std::string Describe(const DataIdToPersistentIdMap& map)
{
    // Every entry ends with a space, the last one too, and each id list has its own parentheses:
    // F1 with the lists {7, -2} and {12} becomes "F1:(7 -2)(12) ".
    std::string text;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        UTF8String dataId = map.DataId(i);
        text += QEL::StandIn::Str(dataId) + ":";
        for (const PersistentIdSet& list : map.PersistentID(dataId)) {
            text += "(";
            for (std::size_t k = 0; k < list.Size(); ++k)
                text += (k ? " " : "") + std::to_string(list[k]);
            text += ")";
        }
        text += " ";
    }
    return text;
}

}  // namespace

TEST(XMLBrepPersistentIds, XmlFormRoundTripsThroughTheFrameworkPart)
{
    std::unique_ptr<XMLBrep> brep = MakeBrep();
    qeltest::NewDocument doc;
    xercesc::DOMElement* body = doc.AddElement(doc.Root(), "Body");

    SubObjectPersistentIdWriter writer(doc.Doc());
    IBrep* framework = brep.get();
    // This form is given the body as well as the map, so it can tell faces from edges and find the
    // face next to an edge.
    writer.WriteToXmlDocument(framework, brep->Body(), body, nullptr);

    // Faces first in map order, then the one edge with a single adjacent
    // face; the inner edge and the id no sub-object carries are left out.
    EXPECT_EQ(qeltest::Serialize(body),
              "<Body>"
              "<Face ID=\"F2-alias\"><PersistentIds Count=\"1\"><PersistentId ID=\"12\"/></PersistentIds></Face>"
              "<Face ID=\"F1\"><PersistentIds Count=\"2\"><PersistentId ID=\"7_-2\"/><PersistentId ID=\"12\"/>"
              "</PersistentIds></Face>"
              "<Edge AdjacentFaceId=\"F1\" ID=\"E-boundary\"><PersistentIds Count=\"1\"><PersistentId ID=\"30\"/>"
              "</PersistentIds></Edge>"
              "</Body>");

    EditableDataIdToPersistentIdMap back;
    // Only what was written can come back: three of the five entries, in the order of the
    // elements.
    SubObjectPersistentIdReader().ReadSubObjectPersistentIdsFromXML(body, back);
    EXPECT_EQ(Describe(back), "F2-alias:(12) F1:(7 -2)(12) E-boundary:(30) ");
}

TEST(XMLBrepPersistentIds, SideFileFormRoundTripsThroughTheFrameworkPart)
{
    qeltest::TempDir dir;
    const UTF16String documentPath(UTF8String(dir.File("scene.xml").c_str()));
    std::unique_ptr<XMLBrep> brep = MakeBrep();
    qeltest::NewDocument doc;
    {
        // The block ends the writer before the file is read. The order inside is fixed: the
        // entries, then the body count, then closing, whose result tells whether the file is
        // complete.
        SubObjectPersistentIdWriter writer(doc.Doc());
        writer.WriteToExternalFile(brep->PersistentIDsMap(), brep->Id(), documentPath, doc.Root());
        writer.WriteBodyCountToExternalFile();
        ASSERT_TRUE(writer.CloseFile());
    }
    xercesc::DOMElement* info = doc.Root()->getFirstElementChild();
    ASSERT_NE(info, nullptr);
    // The document records the bare file name, not the directory: scene.xml in the temporary
    // directory leads to "scene.qelid".
    EXPECT_EQ(qeltest::Attr(info, "Path"), "scene.qelid");

    std::map<UTF8String, EditableDataIdToPersistentIdMap*> maps;
    ASSERT_TRUE(SubObjectPersistentIdReader().LoadSubObjectPersistentIds(
        UTF16String(UTF8String(dir.File("scene.qelid").c_str())), maps));
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_EQ(maps.count(UTF8String("B1")), 1u);
    // No body was passed to the writer here, so nothing is filtered. All five entries must return,
    // including the inner edge and the id that is not in the body.
    EXPECT_EQ(Describe(*maps[UTF8String("B1")]), Describe(*brep->PersistentIDsMap()));
    // The reader leaves the maps to its caller, so they are deleted here, before the leak check.
    for (auto& entry : maps)
        delete entry.second;

    // The brep has to go first, because blocks it still points to do not count as leaks.
    brep.reset();
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}
