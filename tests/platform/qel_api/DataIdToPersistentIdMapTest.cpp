// The persistent-id map keeps insertion order and answers lookups directly;
// the stand-ins' map comparison holds the same lists in any order.
#include <gtest/gtest.h>

#include <string>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <standin_model/Comparisons.h>

using QEL::EditableDataIdToPersistentIdMap;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF8String;

// Four calls leave three entries, because the second F2 call replaces the lists {{1}} with {{5}}
// and F2 keeps its place at index 0.
TEST(DataIdToPersistentIdMapTest, KeepsInsertionOrderAndReplacesInPlace)
{
    EditableDataIdToPersistentIdMap map;
    map.SetPersistentID("F2", QEL::StandIn::Lists({{1}}));
    map.SetPersistentID("F1", QEL::StandIn::Lists({{7, -2}, {12}}));
    map.SetPersistentID("E9", QEL::PersistentIdSetSet());
    map.SetPersistentID("F2", QEL::StandIn::Lists({{5}}));

    ASSERT_EQ(map.SubObjectCount(), 3u);
    EXPECT_EQ(map.DataId(0), UTF8String("F2"));
    EXPECT_EQ(map.DataId(1), UTF8String("F1"));
    EXPECT_EQ(map.DataId(2), UTF8String("E9"));
    // Index 3 is one past the last entry; the answer is an empty id.
    EXPECT_TRUE(map.DataId(3).IsEmpty());
    EXPECT_EQ(map.PersistentID("F2"), QEL::StandIn::Lists({{5}}));
    EXPECT_EQ(map.PersistentID("F1")[1], QEL::StandIn::Ids({12}));
    // E9 was entered with no lists and "missing" was never entered, yet both read as size 0. Only
    // SubObjectCount and DataId tell the two apart.
    EXPECT_EQ(map.PersistentID("E9").Size(), 0u);
    EXPECT_EQ(map.PersistentID("missing").Size(), 0u);
}

// A copy that shared its entries with the source would make the first expectation read 2 instead
// of 1.
TEST(DataIdToPersistentIdMapTest, CopiesAreIndependent)
{
    EditableDataIdToPersistentIdMap map;
    map.SetPersistentID("F1", QEL::StandIn::Lists({{1}}));
    EditableDataIdToPersistentIdMap copy(map);
    copy.SetPersistentID("F1", QEL::StandIn::Lists({{2}}));
    EXPECT_EQ(map.PersistentID("F1")[0][0], 1);
    EXPECT_EQ(copy.PersistentID("F1")[0][0], 2);
}

TEST(DataIdToPersistentIdMapTest, EqualMapsHoldTheSameListsInAnyOrderOfDataIds)
{
    auto make = [](std::initializer_list<std::pair<const char*, PersistentIdSetSet>> entries) {
        EditableDataIdToPersistentIdMap map;
        for (const auto& entry : entries)
            map.SetPersistentID(entry.first, entry.second);
        return map;
    };
    const PersistentIdSetSet one = QEL::StandIn::Lists({{7, -2}, {12}});
    const PersistentIdSetSet two = QEL::StandIn::Lists({{5}});
    const EditableDataIdToPersistentIdMap map = make({{"E1", two}, {"F1", one}});

    EXPECT_TRUE(map == make({{"F1", one}, {"E1", two}}));  // faces first, as the XML form reads back
    EXPECT_TRUE(EditableDataIdToPersistentIdMap() == EditableDataIdToPersistentIdMap());
    // In turn: an id too few, an id too many, an equal count with another id, the lists swapped,
    // the numbers within a list swapped, E1 emptied, and an unknown id with no lists. So only the
    // order of data ids is ignored; the order of lists and of numbers counts.
    const EditableDataIdToPersistentIdMap different[] = {
        make({{"E1", two}}),
        make({{"E1", two}, {"F1", one}, {"F2", one}}),
        make({{"E1", two}, {"F2", one}}),
        make({{"E1", two}, {"F1", QEL::StandIn::Lists({{12}, {7, -2}})}}),
        make({{"E1", two}, {"F1", QEL::StandIn::Lists({{-2, 7}, {12}})}}),
        make({{"E1", QEL::PersistentIdSetSet()}, {"F1", one}}),
        make({{"E2", QEL::PersistentIdSetSet()}, {"F1", one}}),
    };
    for (const auto& other : different) {
        EXPECT_FALSE(map == other);
        EXPECT_TRUE(map != other);
        // Both directions are needed: a comparison that walked only the left side's ids would find
        // E1 equal in the first entry and miss F1.
        EXPECT_FALSE(other == map);
    }
    // Entered with no lists differs from never entered, both ways.
    EXPECT_FALSE(make({{"X", QEL::PersistentIdSetSet()}}) == make({{"Y", QEL::PersistentIdSetSet()}}));
}
