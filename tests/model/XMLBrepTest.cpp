// The B-rep object: identity from the object part, geometry from the
// framework B-rep part, and deletion through every one of its interfaces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/VisitorProbe.h>

#include "qel_xml_util/model/XMLBrep.h"
#include "tests/model/LeakCheck.h"
#include "tests/support/XmlText.h"

using QEL::DetachableGEXBrep;
using QEL::EditableDataIdToPersistentIdMap;
using QEL::ExtensionDataContent;
using QEL::GEXBrep;
using QEL::IBrep;
using QEL::IdSet;
using QEL::IGeometry;
using QEL::IObject;
using QEL::ISubEntityStyles;
using QEL::ISubObjectPersistentIds;
using QEL::ITransformable;
using QEL::IUnit;
using QEL::kIsValueSpecified_No;
using QEL::kIsValueSpecified_Yes;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLBrep;
using QEL::XMLObject;

namespace {

// The caller receives a body it owns. The tests pass it on to an XMLBrep, which takes it over
// unless it is detached again.
BODY* TwoFaceBody()
{
    GEX::BodyBuilder builder;
    FACE* top = builder.Face({"F1"});
    FACE* side = builder.Face({"F2"});
    builder.Edge({"E1"}, {top, side});
    return builder.Release();
}

// Joins result and out-argument in one text, so a single comparison covers both: "0:sentinel"
// means not specified and not written, "1:vp-42" means specified with that value.
std::string VersionPersistentId(const IObject& object)
{
    UTF8String out("sentinel");
    const QEL::IsValueSpecifiedEnum specified = object.VersionPersistentId(out);
    return std::to_string(specified) + ":" + QEL::StandIn::Str(out);
}

// Records both callbacks, so a brep that announced itself as a plain object would give "object "
// instead of "brep ".
class RecordingVisitor : public QEL::StandIn::VisitorProbe {
public:
    void VisitObject(IObject*) override { seen += "object "; }
    void VisitBrep(IBrep*) override { seen += "brep "; }
    std::string seen;
};

}  // namespace

TEST(XMLBrep, NewBrepHasItsIdentityAndItsBody)
{
    // The pointer is kept only to compare it with Body() later; the brep owns the body from the
    // next line on.
    BODY* body = TwoFaceBody();
    XMLBrep brep(UTF8String("B1"), UTF16String(QEL_XML("B\u00f6dy")), body, IBrep::kProducerGeometryType_Exact);
    IBrep& framework = brep;
    EXPECT_EQ(framework.Id(), UTF8String("B1"));
    EXPECT_EQ(framework.Label(), UTF16String(QEL_XML("B\u00f6dy")));
    EXPECT_EQ(VersionPersistentId(framework), "0:sentinel");
    UTF8String key("sentinel");
    EXPECT_EQ(framework.ChangeKey(static_cast<QEL::SnapshotVersionEnum>(0), key), kIsValueSpecified_No);
    EXPECT_EQ(key, UTF8String("sentinel"));
    ExtensionDataContent content = QEL::StandIn::MakeExtensionData(UTF8String("s"), UTF8String("s"));
    // An empty type id matches nothing on a brep without extension data; it is no wildcard.
    EXPECT_EQ(framework.ExtensionDataByTypeId(UTF8String(""), content), kIsValueSpecified_No);

    EXPECT_EQ(brep.Body(), body);
    // The body is also available through the interface's own accessor, which is checked only for
    // being non-null, whereas Body() must return the very pointer passed in.
    EXPECT_NE(framework.BodyDI(), nullptr);
    EXPECT_EQ(framework.SrcGeomType(), IBrep::kProducerGeometryType_Exact);
    EXPECT_EQ(framework.BrepType_ex(), IBrep::kBrepType_Solid);
    EXPECT_FALSE(brep.IsBodyDetached());

    RecordingVisitor visitor;
    framework.AcceptVisitor(&visitor);
    EXPECT_EQ(visitor.seen, "brep ");
}

TEST(XMLBrep, IdentitySettersReachTheFramework)
{
    // Identity does not need geometry: a null body is accepted, and the setters and queries below
    // work without one.
    XMLBrep brep(UTF8String("B1"), UTF16String(QEL_XML("Body")), nullptr, IBrep::kProducerGeometryType_Unknown);
    const XMLCh key[] = {u'c', u'k', 0};
    brep.SetChangeKey(key);
    brep.AddExtensionDataContent(QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("data")));
    IObject& object = brep;
    UTF8String text;
    // Asks with version 2 although the setter took no version; the single key answers regardless.
    EXPECT_EQ(object.ChangeKey(static_cast<QEL::SnapshotVersionEnum>(2), text), kIsValueSpecified_Yes);
    EXPECT_EQ(text, UTF8String("ck"));
    ExtensionDataContent content;
    EXPECT_EQ(object.ExtensionDataByTypeId(UTF8String("T1"), content), kIsValueSpecified_Yes);
    EXPECT_EQ(QEL::StandIn::ContentOf(content), UTF8String("data"));
}

// The object part and the framework's brep part each hold this id, so one setter call has to
// update both. The first check asks the object part, the second what the brep part received.
TEST(XMLBrep, VersionPersistentIdReachesBothParts)
{
    XMLBrep brep(UTF8String("B1"), UTF16String(QEL_XML("Body")), TwoFaceBody(), IBrep::kProducerGeometryType_Exact);
    brep.SetVersionPersistentId(UTF8String("vp-42"));
    EXPECT_EQ(VersionPersistentId(brep), "1:vp-42");
    EXPECT_EQ(QEL::StandIn::ReceivedVersionPersistentId(brep), UTF8String("vp-42"));

    // An empty id takes the value back: IObject reports "not specified" again and leaves the
    // out-argument alone, while the brep part is handed the empty string, so no stale "vp-42"
    // stays behind in either.
    brep.SetVersionPersistentId(UTF8String(""));
    EXPECT_EQ(VersionPersistentId(brep), "0:sentinel");
    EXPECT_EQ(QEL::StandIn::ReceivedVersionPersistentId(brep), UTF8String(""));
}

TEST(XMLBrep, GeometrySideIsTheFrameworkBrepsThroughEveryInterface)
{
    XMLBrep brep(UTF8String("B1"), UTF16String(QEL_XML("Body")), TwoFaceBody(), IBrep::kProducerGeometryType_Faceted);
    brep.SetLengthUnit(QEL::kUnitType_MilliMeter);
    QEL::Matrix3d transform;
    // A pure translation by (10, 20, 30), held in the last column; the last row must stay 0, 0, 0,
    // 1 for a homogeneous matrix.
    const double m[4][4] = {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    ASSERT_TRUE(transform.SetHomogeneousTransf(m));
    brep.SetTransform(transform);
    brep.AppendStylesToMap({{UTF8String("F1"), QEL::StandIn::Names({"S1"})}});
    EditableDataIdToPersistentIdMap ids;
    ids.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{7, -2}}));
    brep.AppendPersistentIDsToMap(ids);
    brep.SetLinearTolerance(1e-6);

    // From here on each value is read through the interface that declares it, although all of them
    // were set on the one XMLBrep. This shows that every base leads to the same data.
    const IUnit& unit = brep;
    QEL::UnitTypeEnum length = QEL::kUnitType_NULL;
    EXPECT_EQ(unit.LengthUnit(length), kIsValueSpecified_Yes);
    EXPECT_EQ(length, QEL::kUnitType_MilliMeter);
    // A unit that is no angle serves as the sentinel. Setting the length unit must not make the
    // display angle unit specified, nor change this variable.
    QEL::UnitTypeEnum angle = QEL::kUnitType_Year;
    EXPECT_EQ(unit.DisplayAngleUnit(angle), kIsValueSpecified_No);
    EXPECT_EQ(angle, QEL::kUnitType_Year);

    const ITransformable& transformable = brep;
    // Stops the test on null, since the next line dereferences the pointer; the two maps below are
    // guarded in the same way.
    ASSERT_NE(transformable.Transform(), nullptr);
    EXPECT_EQ(*transformable.Transform(), transform);

    const ISubEntityStyles& styles = brep;
    ASSERT_NE(styles.StylesMap(), nullptr);
    EXPECT_EQ(styles.StylesMap()->at(UTF8String("F1")), QEL::StandIn::Names({"S1"}));

    const ISubObjectPersistentIds& persistentIds = brep;
    ASSERT_NE(persistentIds.PersistentIDsMap(), nullptr);
    EXPECT_EQ(persistentIds.PersistentIDsMap()->PersistentID(UTF8String("F1")), (QEL::StandIn::Lists({{7, -2}})));

    const IBrep& framework = brep;
    // Exact equality is right here, as the tolerance is only stored and returned, not calculated.
    EXPECT_EQ(framework.LinearTolerance(), 1e-6);
    EXPECT_EQ(framework.SrcGeomType(), IBrep::kProducerGeometryType_Faceted);
}

TEST(XMLBrep, DetachedBodyBelongsToTheCaller)
{
    BODY* body = TwoFaceBody();
    {
        XMLBrep brep(UTF8String("B1"), UTF16String(QEL_XML("Body")), body, IBrep::kProducerGeometryType_Exact);
        // Detaching returns the same pointer and empties the brep, which remains usable for its
        // identity, as the checks that follow show.
        EXPECT_EQ(brep.DetachBody(), body);
        EXPECT_TRUE(brep.IsBodyDetached());
        EXPECT_EQ(brep.Body(), nullptr);
        EXPECT_EQ(brep.Id(), UTF8String("B1"));
    }
    // The brep has been destroyed by now, so counting the faces shows that its destructor left the
    // detached body intact. The test then owns the body and has to delete it.
    EXPECT_EQ(GEX::FaceCount(body), 2u);
    delete body;
}

TEST(XMLBrep, DeletingThroughAnyInterfaceDestroysItWhole)
{
    // Fills as many members as it can, in the object part and in the brep part, so that a
    // destructor that is skipped on some path loses memory the leak check can count. The long
    // strings matter because short ones may be stored inside the string object, where nothing
    // would leak.
    auto make = [] {
        auto* brep = new XMLBrep(UTF8String("B1"), UTF16String(QEL_XML("a body with a label long enough for the heap")),
                                 TwoFaceBody(), IBrep::kProducerGeometryType_Exact);
        brep->AddExtensionDataContent(
            QEL::StandIn::MakeExtensionData(UTF8String("T1"), UTF8String("extension data content")));
        brep->SetVersionPersistentId(UTF8String("a version persistent id long enough for the heap"));
        brep->SetDisplayLengthUnit(QEL::kUnitType_Inch);
        brep->SetTransform(QEL::Matrix3d());
        brep->AppendStylesToMap({{UTF8String("F1"), QEL::StandIn::Names({"S1"})}});
        EditableDataIdToPersistentIdMap ids;
        ids.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{1}}));
        brep->AppendPersistentIDsToMap(ids);
        return brep;
    };
    // With several bases, each cast may yield a different address inside the object. Deleting
    // through it works only if that base has a virtual destructor, which finds the start of the
    // whole object and runs every part's destructor. A new base class of XMLBrep needs its own
    // entry here.
    const std::vector<std::pair<const char*, std::function<void(XMLBrep*)>>> deleters = {
        {"IObject", [](XMLBrep* b) { delete static_cast<IObject*>(b); }},
        {"IGeometry", [](XMLBrep* b) { delete static_cast<IGeometry*>(b); }},
        {"ITransformable", [](XMLBrep* b) { delete static_cast<ITransformable*>(b); }},
        {"IUnit", [](XMLBrep* b) { delete static_cast<IUnit*>(b); }},
        {"ISubEntityStyles", [](XMLBrep* b) { delete static_cast<ISubEntityStyles*>(b); }},
        {"ISubObjectPersistentIds", [](XMLBrep* b) { delete static_cast<ISubObjectPersistentIds*>(b); }},
        {"IBrep", [](XMLBrep* b) { delete static_cast<IBrep*>(b); }},
        {"GEXBrep", [](XMLBrep* b) { delete static_cast<GEXBrep*>(b); }},
        {"DetachableGEXBrep", [](XMLBrep* b) { delete static_cast<DetachableGEXBrep*>(b); }},
        {"XMLObject", [](XMLBrep* b) { delete static_cast<XMLObject*>(b); }},
    };
    for (const auto& deleter : deleters) {
        SCOPED_TRACE(deleter.first);
        // Each deleter gets a fresh object, and no pointer to it is kept in a named variable,
        // since one left behind could hide lost memory from the check.
        deleter.second(make());
        // Checked inside the loop, so the trace names the interface after which a leak first
        // shows. In builds without the sanitizer the count is 0, and the loop then shows only that
        // the deletions run through.
        EXPECT_EQ(qeltest::LeaksNow(), 0);
    }
}
