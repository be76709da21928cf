// The kernel stand-in: walks, datax records, adjacent faces, the builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gex_kernel/GexKernel.h>

namespace {

using FaceWalk = GEX::entity_iterator<BODY, FACE>;
using EdgeWalk = GEX::entity_iterator<BODY, EDGE>;

std::vector<std::string> Ids(const ENTITY* entity)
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
    for (FaceWalk it(b.Body()); it != FaceWalk(); ++it)
        faces.push_back(it);
    EXPECT_EQ(faces, (std::vector<FACE*>{f1, f2, f3}));

    std::vector<EDGE*> edges;
    for (EdgeWalk it(b.Body()); !(it == EdgeWalk()); it++)
        edges.push_back(it);
    EXPECT_EQ(edges, (std::vector<EDGE*>{e1, nullptr, e2}));

    BODY empty;
    EXPECT_TRUE(FaceWalk(&empty) == FaceWalk());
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

    GEX::gex_array<DXID_DATA> records;
    records.push_back(DXID_DATA("stale"));
    EXPECT_FALSE(trq_get_datax_id(nullptr, records).ok());
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(trq_get_datax_id(face, records).ok());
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
        EXPECT_TRUE(TRQ_QUERY::get_faces(c.edge, faces).ok());
        EXPECT_EQ(std::vector<FACE*>(faces.begin(), faces.end()), c.faces);
    }
    GEX::gex_array<FACE*> faces;
    faces.push_back(f1);
    outcome notAnEdge = TRQ_QUERY::get_faces(f1, faces);
    EXPECT_FALSE(notAnEdge.ok());
    EXPECT_TRUE(faces.empty());
    EXPECT_FALSE(TRQ_QUERY::get_faces(nullptr, faces).ok());
}

TEST(GexKernelTest, BuilderHandsOverItsBody)
{
    GEX::BodyBuilder b;
    FACE* face = b.Face({"F1"});
    BODY* body = b.Release();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(b.Body(), nullptr);
    EXPECT_EQ(face->Owner(), body);
    EXPECT_EQ(body->FaceAt(0), face);
    EXPECT_EQ(body->FaceAt(1), nullptr);
    b.Face({"next"});  // a new body, deleted by the builder
    EXPECT_NE(b.Body(), body);
    delete body;
}

}  // namespace
