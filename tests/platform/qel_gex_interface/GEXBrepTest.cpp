// The B-rep layer stand-in: body ownership and detaching, and every value
// of the IBrep interfaces it answers.
#include <gtest/gtest.h>

#include <memory>

#include <gex_kernel/GexKernel.h>
#include <qel_gex_interface/DetachableGEXBrep.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/VisitorProbe.h>

#include "tests/support/XmlText.h"

using QEL::DetachableGEXBrep;
using QEL::EditableDataIdToPersistentIdMap;
using QEL::GEXBrep;
using QEL::IBrep;
using QEL::IdSet;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF16String;
using QEL::UTF8String;

namespace {

// A body that reports its deletion.
class TrackedBody : public BODY {
public:
    // The flag belongs to the caller, because the body is gone by the time it is read. It must
    // outlive the body, and it is cleared here so that a stale true cannot pass for a deletion.
    explicit TrackedBody(bool& deleted) : m_deleted(deleted) { m_deleted = false; }
    ~TrackedBody() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// The caller owns the returned B-rep, and the B-rep owns the body until DetachBody is called. A
// null body is accepted.
DetachableGEXBrep* NewBrep(BODY* body)
{
    return new DetachableGEXBrep(UTF8String("B1"), UTF16String(QEL_XML("Body 1")), body,
                                 IBrep::kProducerGeometryType_Exact);
}

TEST(GEXBrepOwnership, TheBrepDeletesItsBodyThroughEveryInterface)
{
    // Deleting through any base destroys the whole B-rep, body included.
    auto through = [](DetachableGEXBrep* brep, int which) {
        // Deleting through a base pointer is only defined when that base has a virtual destructor,
        // so each interface is tried on its own. The cast to IObject also compiles only while
        // IObject is an unambiguous base.
        switch (which) {
        case 0: delete static_cast<IBrep*>(brep); break;
        case 1: delete static_cast<QEL::IUnit*>(brep); break;
        case 2: delete static_cast<QEL::ITransformable*>(brep); break;
        case 3: delete static_cast<QEL::ISubEntityStyles*>(brep); break;
        case 4: delete static_cast<QEL::ISubObjectPersistentIds*>(brep); break;
        default: delete static_cast<QEL::IObject*>(brep); break;
        }
    };
    // Values 0 to 4 pick the named cases and 5 falls to the default, IObject. A further interface
    // needs both a case and a higher bound, or it goes untested.
    for (int which = 0; which < 6; ++which) {
        SCOPED_TRACE(which);
        bool deleted = false;
        TrackedBody* body = new TrackedBody(deleted);
        DetachableGEXBrep* brep = NewBrep(body);
        EXPECT_EQ(brep->Body(), body);
        EXPECT_FALSE(brep->IsBodyDetached());
        through(brep, which);
        EXPECT_TRUE(deleted);
    }
}

TEST(GEXBrepOwnership, DetachBodyHandsTheBodyBack)
{
    bool deleted = false;
    TrackedBody* body = new TrackedBody(deleted);
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(body));
    // Checked before detaching, so that the null expected afterwards is known to come from
    // DetachBody.
    ASSERT_NE(brep->BodyDI(), nullptr);

    BODY* detached = brep->DetachBody();
    EXPECT_EQ(detached, body);
    EXPECT_EQ(brep->Body(), nullptr);
    EXPECT_EQ(brep->BodyDI(), nullptr);
    EXPECT_TRUE(brep->IsBodyDetached());
    // A second call has nothing left to hand over: it answers null and the B-rep still counts as
    // detached.
    EXPECT_EQ(brep->DetachBody(), nullptr);
    EXPECT_TRUE(brep->IsBodyDetached());
    EXPECT_EQ(brep->Id(), UTF8String("B1"));

    // The B-rep is destroyed first and the flag read before the body is deleted. Had the B-rep
    // kept ownership, the flag would already be true here and the delete below would be a second
    // one.
    brep.reset();
    EXPECT_FALSE(deleted);  // the caller's now
    delete detached;
    EXPECT_TRUE(deleted);

    // A B-rep made without a body does not count as detached, so a null Body() alone does not tell
    // that DetachBody was called.
    std::unique_ptr<DetachableGEXBrep> none(NewBrep(nullptr));
    EXPECT_EQ(none->Body(), nullptr);
    EXPECT_EQ(none->BodyDI(), nullptr);
    EXPECT_FALSE(none->IsBodyDetached());
}

TEST(GEXBrepValues, DefaultsAnswerNotSpecified)
{
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(GEX::BodyBuilder().Release()));
    EXPECT_EQ(brep->Id(), UTF8String("B1"));
    EXPECT_EQ(brep->Label(), UTF16String(QEL_XML("Body 1")));
    // The getters report through their return value whether they answered. The preset text shows
    // that an unspecified value leaves the output argument as it was, so callers must check the
    // result before using it.
    UTF8String text("kept");
    EXPECT_EQ(brep->VersionPersistentId(text), QEL::kIsValueSpecified_No);
    EXPECT_EQ(brep->ChangeKey(static_cast<QEL::SnapshotVersionEnum>(0), text), QEL::kIsValueSpecified_No);
    EXPECT_EQ(text, UTF8String("kept"));
    EXPECT_EQ(brep->AngularTolerance(), 0.0);
    EXPECT_EQ(brep->LinearTolerance(), 0.0);
    EXPECT_EQ(brep->ParamTolerance(), 0.0);
    EXPECT_TRUE(brep->IsVisible());
    EXPECT_TRUE(brep->IsNetVisible());
    EXPECT_EQ(brep->Styles().Size(), 0u);
    EXPECT_EQ(brep->NetStyles().Size(), 0u);
    EXPECT_EQ(brep->SrcGeomType(), IBrep::kProducerGeometryType_Exact);
    // Null stands for never set in the transform and in both maps, so callers have to test these
    // pointers before following them.
    EXPECT_EQ(brep->Transform(), nullptr);
    EXPECT_EQ(brep->StylesMap(), nullptr);
    EXPECT_EQ(brep->PersistentIDsMap(), nullptr);
    // Preset to a unit other than kUnitType_NULL, so that a getter which reset its argument would
    // be noticed.
    QEL::UnitTypeEnum unit = QEL::kUnitType_Mile;
    EXPECT_EQ(brep->LengthUnit(unit), QEL::kIsValueSpecified_No);
    EXPECT_EQ(brep->DisplayAngleUnit(unit), QEL::kIsValueSpecified_No);
    EXPECT_EQ(brep->DisplayLengthUnit(unit), QEL::kIsValueSpecified_No);
    EXPECT_EQ(unit, QEL::kUnitType_Mile);
    EXPECT_EQ(QEL::StandIn::ReceivedVersionPersistentId(*brep), UTF8String());
}

TEST(GEXBrepValues, SettersAreAnswered)
{
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(nullptr));
    brep->SetAngularTolerance(0.1);
    brep->SetLinearTolerance(0.2);
    brep->SetParamTolerance(0.3);
    brep->SetVisible(false);
    brep->SetSrcGeomType(IBrep::kProducerGeometryType_Faceted);
    IdSet styles = QEL::StandIn::Names({"S1", "S2"});
    brep->SetStyles(styles);
    EXPECT_EQ(brep->NetStyles(), styles);  // net follows own until set
    // Own and net styles part here: until now NetStyles answered S1 and S2 from SetStyles, but
    // once N1 is set, changing the own styles to S3 leaves the net ones at N1.
    brep->SetNetStyles(QEL::StandIn::Names({"N1"}));
    brep->SetStyles(QEL::StandIn::Names({"S3"}));
    brep->SetLengthUnit(QEL::kUnitType_MilliMeter);
    brep->SetDisplayAngleUnit(QEL::kUnitType_Degree);
    brep->SetDisplayLengthUnit(QEL::kUnitType_Inch);
    double m[4][4] = {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    QEL::Matrix3d transform;
    ASSERT_TRUE(transform.SetHomogeneousTransf(m));
    brep->SetTransform(transform);
    brep->SetVersionPersistentId(UTF8String("v7"));

    EXPECT_EQ(brep->AngularTolerance(), 0.1);
    EXPECT_EQ(brep->LinearTolerance(), 0.2);
    EXPECT_EQ(brep->ParamTolerance(), 0.3);
    EXPECT_FALSE(brep->IsVisible());
    // Net visibility was never set by itself; it follows SetVisible.
    EXPECT_FALSE(brep->IsNetVisible());
    EXPECT_EQ(brep->SrcGeomType(), IBrep::kProducerGeometryType_Faceted);
    EXPECT_EQ(brep->Styles(), QEL::StandIn::Names({"S3"}));
    EXPECT_EQ(brep->NetStyles(), QEL::StandIn::Names({"N1"}));
    // One variable serves all three getters. As the three expected units differ, a getter that
    // answered yes without writing would leave the previous unit and fail.
    QEL::UnitTypeEnum unit = QEL::kUnitType_NULL;
    EXPECT_EQ(brep->LengthUnit(unit), QEL::kIsValueSpecified_Yes);
    EXPECT_EQ(unit, QEL::kUnitType_MilliMeter);
    EXPECT_EQ(brep->DisplayAngleUnit(unit), QEL::kIsValueSpecified_Yes);
    EXPECT_EQ(unit, QEL::kUnitType_Degree);
    EXPECT_EQ(brep->DisplayLengthUnit(unit), QEL::kIsValueSpecified_Yes);
    EXPECT_EQ(unit, QEL::kUnitType_Inch);
    ASSERT_NE(brep->Transform(), nullptr);
    EXPECT_EQ(*brep->Transform(), transform);
    // An identity that was set explicitly still gives a pointer, unlike the null of a B-rep whose
    // transform was never set.
    brep->SetTransform(QEL::Matrix3d());
    EXPECT_TRUE(QEL::StandIn::IsIdentity(*brep->Transform()));

    UTF8String version;
    EXPECT_EQ(brep->VersionPersistentId(version), QEL::kIsValueSpecified_Yes);
    EXPECT_EQ(version, UTF8String("v7"));
    EXPECT_EQ(QEL::StandIn::ReceivedVersionPersistentId(*brep), UTF8String("v7"));
    // An empty id withdraws the value: the getter answers not specified again, as it did before
    // any id was set.
    brep->SetVersionPersistentId(UTF8String());
    EXPECT_EQ(brep->VersionPersistentId(version), QEL::kIsValueSpecified_No);
    EXPECT_EQ(QEL::StandIn::ReceivedVersionPersistentId(*brep), UTF8String());
}

// Appending merges by data id. F1 and E1 come first; the second map brings F2 and a new F1, so F1
// keeps index 0 with its lists replaced, F2 goes to the end, and the count is 3 rather than 4.
TEST(GEXBrepMaps, PersistentIdsAppendReplaceAndRemove)
{
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(nullptr));
    EditableDataIdToPersistentIdMap first;
    first.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{7, -2}}));
    first.SetPersistentID(UTF8String("E1"), QEL::StandIn::Lists({{3}}));
    brep->AppendPersistentIDsToMap(first);
    EditableDataIdToPersistentIdMap second;
    second.SetPersistentID(UTF8String("F2"), QEL::StandIn::Lists({{9}}));
    second.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{1}, {}}));
    brep->AppendPersistentIDsToMap(second);

    QEL::DataIdToPersistentIdMap* map = brep->PersistentIDsMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->SubObjectCount(), 3u);
    EXPECT_EQ(map->DataId(0), UTF8String("F1"));
    EXPECT_EQ(map->DataId(1), UTF8String("E1"));
    EXPECT_EQ(map->DataId(2), UTF8String("F2"));
    // The empty second list is kept as a list of its own and not dropped.
    EXPECT_EQ(map->PersistentID(UTF8String("F1")), (QEL::StandIn::Lists({{1}, {}})));
    // Reached through the interface the writers use.
    EXPECT_EQ(static_cast<QEL::ISubObjectPersistentIds*>(brep.get())->PersistentIDsMap(), map);

    // The result tells whether the id was there, so the repeated call answers false. Later entries
    // move up: F2 goes from index 2 to 1, and the pointer fetched earlier shows the change.
    EXPECT_TRUE(brep->RemoveSubEntityPersistentIDs(UTF8String("E1")));
    EXPECT_FALSE(brep->RemoveSubEntityPersistentIDs(UTF8String("E1")));
    EXPECT_EQ(map->SubObjectCount(), 2u);
    EXPECT_EQ(map->DataId(1), UTF8String("F2"));
    // After this the getter answers null, not an empty map, and removing a single id still works
    // and answers false. The earlier map pointer is not used beyond this point.
    brep->RemoveAllSubEntityPersistentIDs();
    EXPECT_EQ(brep->PersistentIDsMap(), nullptr);
    EXPECT_FALSE(brep->RemoveSubEntityPersistentIDs(UTF8String("F1")));
}

TEST(GEXBrepMaps, SubEntityStyles)
{
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(nullptr));
    brep->AppendStylesToMap({{UTF8String("F1"), QEL::StandIn::Names({"red"})}});
    // F1's "red" is replaced, not joined by "blue". F2 comes with an empty set but is still an
    // entry, which is why the size is 2 and its removal succeeds once.
    brep->AppendStylesToMap({{UTF8String("F1"), QEL::StandIn::Names({"blue"})}, {UTF8String("F2"), IdSet()}});
    ASSERT_NE(brep->StylesMap(), nullptr);
    EXPECT_EQ(brep->StylesMap()->size(), 2u);
    EXPECT_EQ(brep->StylesMap()->at(UTF8String("F1")), QEL::StandIn::Names({"blue"}));
    EXPECT_TRUE(brep->RemoveSubEntityStyles(UTF8String("F2")));
    EXPECT_FALSE(brep->RemoveSubEntityStyles(UTF8String("F2")));
    brep->RemoveAllSubEntityStyles();
    EXPECT_EQ(brep->StylesMap(), nullptr);
}

// The expected type goes with the faces at an edge: none for a wire, one for a sheet, two for a
// solid. A missing body and a body with no topology both give unknown.
TEST(GEXBrepValues, BrepTypeFollowsTheTopology)
{
    struct Case {
        const char* name;
        BODY* body;
        IBrep::BrepTypeEnum type;
    };
    GEX::BodyBuilder wire, sheet, solid;
    wire.Edge({"E"});
    FACE* s = sheet.Face({"F"});
    sheet.Edge({"E"}, {s});
    FACE* a = solid.Face({"A"});
    FACE* b = solid.Face({"B"});
    solid.Edge({"E"}, {a, b});
    // The solid also gets an empty edge slot, which must neither stop the classification nor
    // change it.
    solid.EmptyEdgeSlot();
    // The table holds bare pointers, and each body passes to the B-rep made for it in the loop,
    // which deletes it at the end of its round. An entry can therefore be used only once.
    const Case cases[] = {
        {"no body", nullptr, IBrep::kBrepType_Unknown},
        {"empty body", GEX::BodyBuilder().Release(), IBrep::kBrepType_Unknown},
        {"wire", wire.Release(), IBrep::kBrepType_Wire},
        {"sheet", sheet.Release(), IBrep::kBrepType_Sheet},
        {"solid", solid.Release(), IBrep::kBrepType_Solid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DetachableGEXBrep> brep(NewBrep(c.body));
        EXPECT_EQ(brep->BrepType_ex(), c.type);
    }
}

TEST(GEXBrepValues, VisitorSeesABrep)
{
    struct Visitor : QEL::StandIn::VisitorProbe {
        // Starts as null, so the comparison below fails if AcceptVisitor never reaches VisitBrep.
        IBrep* seen = nullptr;
        void VisitBrep(IBrep* brep) override { seen = brep; }
    } visitor;
    std::unique_ptr<DetachableGEXBrep> brep(NewBrep(nullptr));
    brep->AcceptVisitor(&visitor);
    // The B-rep's pointer is converted to IBrep* for this comparison, so it holds even if that
    // base does not lie at the start of the object.
    EXPECT_EQ(visitor.seen, brep.get());
    EXPECT_FALSE(brep->IsThreadSafe());
}

}  // namespace
