// The kernel stand-in: walks, datax records, adjacent faces, the builder,
// each through the kernel's promised operations.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gex_kernel/GexKernel.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/Comparisons.h>

namespace {

using FaceWalk = GEX::entity_iterator<BODY, FACE>;
using EdgeWalk = GEX::entity_iterator<BODY, EDGE>;

std::vector<FACE*> Adjacent(EDGE* edge)
{
    GEX::gex_array<FACE*> faces;
    TRQ_QUERY::get_faces(edge, faces);
    return std::vector<FACE*>(faces.begin(), faces.end());
}

std::vector<std::string> Ids(ENTITY* entity)
{
    GEX::gex_array<DXID_DATA> records;
    trq_get_datax_id(entity, records);
    std::vector<std::string> ids;
    for (const DXID_DATA* r = records.begin(); r != records.end(); ++r)
        ids.push_back(r->dx_id());
    return ids;
}

TEST(GexKernelTest, WalksVisitEveryChildOnceThenEqualTheEnd)
{
    GEX::BodyBuilder b;
    FACE* f1 = b.Face({"F1"});
    FACE* f2 = b.Face({"F2"});
    FACE* f3 = b.Face({});
    EDGE* e1 = b.Edge({"E1"}, {f1});
    b.EmptyEdgeSlot();
    EDGE* e2 = b.Edge({"E2"}, {f1, f2});

    std::vector<FACE*> faces;
    for (FaceWalk it(b.Body()); !(it == FaceWalk()); ++it)
        faces.push_back(it);
    EXPECT_EQ(faces, (std::vector<FACE*>{f1, f2, f3}));

    std::vector<EDGE*> edges;
    for (EdgeWalk it(b.Body()); !(it == EdgeWalk()); ++it)
        edges.push_back(it);
    EXPECT_EQ(edges, (std::vector<EDGE*>{e1, nullptr, e2}));

    GEX::BodyBuilder empty;
    EXPECT_TRUE(FaceWalk(empty.Body()) == FaceWalk());
    EXPECT_TRUE(EdgeWalk(nullptr) == EdgeWalk());
    EXPECT_EQ(static_cast<FACE*>(FaceWalk()), nullptr);
}

TEST(GexKernelTest, DataxRecordsInOrder)
{
    GEX::BodyBuilder b;
    FACE* face = b.Face({"F1", "F1-alias"});
    EDGE* edge = b.Edge({"E1"});
    EXPECT_EQ(Ids(face), (std::vector<std::string>{"F1", "F1-alias"}));
    EXPECT_EQ(Ids(edge), (std::vector<std::string>{"E1"}));
    EXPECT_TRUE(Ids(b.Face({})).empty());

    GEX::gex_array<DXID_DATA> none;
    trq_get_datax_id(nullptr, none);
    EXPECT_EQ(none.end() - none.begin(), 0);
    GEX::gex_array<DXID_DATA> records;
    trq_get_datax_id(face, records);
    EXPECT_EQ(records.end() - records.begin(), 2);
}

TEST(GexKernelTest, AdjacentFacesOfEdges)
{
    GEX::BodyBuilder b;
    FACE* f1 = b.Face({"F1"});
    FACE* f2 = b.Face({"F2"});
    struct Case {
        EDGE* edge;
        std::vector<FACE*> faces;
    };
    const Case cases[] = {
        {b.Edge({"free"}), {}},
        {b.Edge({"boundary"}, {f1}), {f1}},
        {b.Edge({"inner"}, {f1, f2}), {f1, f2}},
    };
    for (const Case& c : cases) {
        GEX::gex_array<FACE*> faces;
        outcome result = TRQ_QUERY::get_faces(c.edge, faces);
        (void)result;
        EXPECT_EQ(std::vector<FACE*>(faces.begin(), faces.end()), c.faces);
    }
    EXPECT_TRUE(Adjacent(nullptr).empty());
    GEX::gex_array<FACE*> faces;
    TRQ_QUERY::get_faces(f1, faces);
    EXPECT_EQ(faces.end() - faces.begin(), 0);
}

TEST(GexKernelTest, BuilderHandsOverItsBody)
{
    GEX::BodyBuilder b;
    FACE* face = b.Face({"F1"});
    BODY* body = b.Release();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(b.Body(), nullptr);
    EXPECT_EQ(GEX::FaceAt(body, 0), face);
    EXPECT_EQ(GEX::FaceAt(body, 1), nullptr);
    b.Face({"next"});  // a new body, deleted by the builder
    EXPECT_NE(b.Body(), body);
    delete body;
}

// A body read from a description at run time: faces by name, edges naming
// their faces, as a translator gets them from a real kernel.
TEST(GexKernelTest, BuilderTakesTopologyKnownAtRunTime)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> faceTable = {
        {"side", {"F-side", "F-side-alias"}}, {"cap", {"F-cap"}}, {"bare", {}}};
    struct EdgeRow {
        std::vector<std::string> ids;
        std::vector<std::string> faces;
    };
    const std::vector<EdgeRow> edgeTable = {
        {{"E-seam"}, {"side", "side"}},  // a closed face meets itself
        {{"E-rim", "E-rim-alias"}, {"side", "cap"}},
        {{"E-pole"}, {"cap"}},  // degenerate: one face
        {{}, {}},
    };

    GEX::BodyBuilder b;
    std::vector<FACE*> faces;
    for (const auto& row : faceTable)
        faces.push_back(b.Face(row.second));
    std::vector<EDGE*> edges;
    for (const EdgeRow& row : edgeTable) {
        std::vector<FACE*> adjacent;
        for (const std::string& name : row.faces) {
            for (std::size_t i = 0; i < faceTable.size(); ++i) {
                if (faceTable[i].first == name)
                    adjacent.push_back(faces[i]);
            }
        }
        edges.push_back(b.Edge(row.ids, adjacent));
    }

    ASSERT_EQ(GEX::FaceCount(b.Body()), faceTable.size());
    ASSERT_EQ(GEX::EdgeCount(b.Body()), edgeTable.size());
    for (std::size_t i = 0; i < faceTable.size(); ++i)
        EXPECT_EQ(Ids(GEX::FaceAt(b.Body(), i)), faceTable[i].second) << faceTable[i].first;
    EXPECT_EQ(Adjacent(edges[0]), (std::vector<FACE*>{faces[0], faces[0]}));
    EXPECT_EQ(Adjacent(edges[1]), (std::vector<FACE*>{faces[0], faces[1]}));
    EXPECT_EQ(Adjacent(edges[2]), (std::vector<FACE*>{faces[1]}));
    EXPECT_TRUE(Adjacent(edges[3]).empty());
    for (std::size_t i = 0; i < edgeTable.size(); ++i) {
        EXPECT_EQ(Ids(edges[i]), edgeTable[i].ids);
        EXPECT_EQ(GEX::EdgeAt(b.Body(), i), edges[i]);
    }
}

// Other containers, C strings, the kernel's own result array, and braced
// lists beside a range.
TEST(GexKernelTest, BuilderRangeFormsTakeAnyContainer)
{
    GEX::BodyBuilder b;
    const std::array<const char*, 2> names = {"A", "B"};
    FACE* fromArray = b.Face(names);
    FACE* fromSet = b.Face(std::set<std::string>{"S2", "S1"});
    FACE* fromList = b.Face(std::list<std::string>{"L"});
    FACE* fromEmpty = b.Face(std::vector<std::string>{});
    EXPECT_EQ(Ids(fromArray), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Ids(fromSet), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(Ids(fromList), (std::vector<std::string>{"L"}));
    EXPECT_TRUE(Ids(fromEmpty).empty());

    EDGE* twoFaces = b.Edge({"T"}, {fromSet, fromArray});
    GEX::gex_array<FACE*> kernelFaces;
    TRQ_QUERY::get_faces(twoFaces, kernelFaces);
    EDGE* fromKernel = b.Edge(std::vector<std::string>{"K"}, kernelFaces);
    EXPECT_EQ(Adjacent(fromKernel), (std::vector<FACE*>{fromSet, fromArray}));

    const std::vector<std::string> ids = {"M1", "M2"};
    const std::vector<FACE*> two = {fromList, fromEmpty};
    EDGE* rangeThenBraces = b.Edge(ids, {fromArray});
    EDGE* bracesThenRange = b.Edge({"M3"}, two);
    EDGE* rangeAlone = b.Edge(ids);
    EXPECT_EQ(Ids(rangeThenBraces), ids);
    EXPECT_EQ(Adjacent(rangeThenBraces), (std::vector<FACE*>{fromArray}));
    EXPECT_EQ(Ids(bracesThenRange), (std::vector<std::string>{"M3"}));
    EXPECT_EQ(Adjacent(bracesThenRange), two);
    EXPECT_TRUE(Adjacent(rangeAlone).empty());

    // After Release the range forms start a new body, as the braced ones do.
    BODY* first = b.Release();
    FACE* next = b.Face(ids);
    EXPECT_NE(b.Body(), first);
    EXPECT_EQ(GEX::FaceAt(b.Body(), 0), next);
    EXPECT_EQ(GEX::FaceCount(first), 4u);
    delete first;
}

}  // namespace
