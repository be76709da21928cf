// The persistent-id map keeps insertion order and answers lookups directly.
#include <gtest/gtest.h>

#include <string>

#include <qel_api/DataIdToPersistentIdMap.h>

using QEL::EditableDataIdToPersistentIdMap;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF8String;

// Setting an id that is already present changes its value but not its position, so F2 stays at
// index 0 and the count is 3 after four calls.
TEST(DataIdToPersistentIdMapTest, KeepsInsertionOrderAndReplacesInPlace)
{
    EditableDataIdToPersistentIdMap map;
    map.SetPersistentID("F2", PersistentIdSetSet{PersistentIdSet{1}});
    map.SetPersistentID("F1", PersistentIdSetSet{PersistentIdSet{7, -2}, PersistentIdSet{12}});
    map.SetPersistentID("E9", PersistentIdSetSet{});
    map.SetPersistentID("F2", PersistentIdSetSet{PersistentIdSet{5}});

    ASSERT_EQ(map.SubObjectCount(), 3u);
    EXPECT_EQ(map.DataId(0), UTF8String("F2"));
    EXPECT_EQ(map.DataId(1), UTF8String("F1"));
    EXPECT_EQ(map.DataId(2), UTF8String("E9"));
    // An index past the end answers an empty id instead of failing.
    EXPECT_TRUE(map.DataId(3).IsEmpty());
    EXPECT_EQ(map.PersistentID("F2"), PersistentIdSetSet{PersistentIdSet{5}});
    EXPECT_EQ(map.PersistentID("F1")[1], PersistentIdSet{12});
    // E9 was entered with no lists and "missing" was never entered, yet PersistentID answers both
    // with an empty result. To tell them apart, a caller has to look at the data ids themselves.
    EXPECT_TRUE(map.PersistentID("E9").IsEmpty());
    EXPECT_TRUE(map.PersistentID("missing").IsEmpty());
}

TEST(DataIdToPersistentIdMapTest, RemovalKeepsTheOrderOfTheRest)
{
    EditableDataIdToPersistentIdMap map;
    // Each entry gets the character code of its own id as its persistent id, so a value that ended
    // up under the wrong id after a removal would show.
    for (const char* id : {"a", "b", "c", "d"})
        map.SetPersistentID(id, PersistentIdSetSet{PersistentIdSet{static_cast<int>(id[0])}});
    EXPECT_TRUE(map.RemovePersistentID("b"));
    // The return value tells whether there was an entry to remove, so the second call answers
    // false.
    EXPECT_FALSE(map.RemovePersistentID("b"));
    ASSERT_EQ(map.SubObjectCount(), 3u);
    // The later entries move up without changing their order: a, b, c, d becomes a, c, d.
    EXPECT_EQ(map.DataId(1), UTF8String("c"));
    EXPECT_EQ(map.PersistentID("d")[0][0], 'd');
    // Once removed, an id counts as new and goes to the end, giving a, c, d, b. This differs from
    // replacing a present id, which keeps its place.
    map.SetPersistentID("b", PersistentIdSetSet{});
    EXPECT_EQ(map.DataId(3), UTF8String("b"));
    map.Clear();
    EXPECT_EQ(map.SubObjectCount(), 0u);
    EXPECT_TRUE(map.PersistentID("a").IsEmpty());
}

TEST(DataIdToPersistentIdMapTest, CopiesAreIndependent)
{
    EditableDataIdToPersistentIdMap map;
    map.SetPersistentID("F1", PersistentIdSetSet{PersistentIdSet{1}});
    // Changing the copy must not reach the source, so the nested sets may not be shared in a way
    // that a later SetPersistentID makes visible.
    EditableDataIdToPersistentIdMap copy(map);
    copy.SetPersistentID("F1", PersistentIdSetSet{PersistentIdSet{2}});
    EXPECT_EQ(map.PersistentID("F1")[0][0], 1);
    EXPECT_EQ(copy.PersistentID("F1")[0][0], 2);
}

TEST(DataIdToPersistentIdMapTest, EqualMapsHoldTheSameListsInAnyOrderOfDataIds)
{
    // Enters the pairs in the order listed, so the order of the braces is the insertion order of
    // the map.
    auto make = [](std::initializer_list<std::pair<const char*, PersistentIdSetSet>> entries) {
        EditableDataIdToPersistentIdMap map;
        for (const auto& entry : entries)
            map.SetPersistentID(entry.first, entry.second);
        return map;
    };
    const PersistentIdSetSet one{PersistentIdSet{7, -2}, PersistentIdSet{12}};
    const PersistentIdSetSet two{PersistentIdSet{5}};
    const EditableDataIdToPersistentIdMap map = make({{"E1", two}, {"F1", one}});

    EXPECT_TRUE(map == make({{"F1", one}, {"E1", two}}));  // faces first, as the XML form reads back
    EXPECT_TRUE(EditableDataIdToPersistentIdMap() == EditableDataIdToPersistentIdMap());
    // Each map departs from the reference in a way that equality must notice: an entry missing,
    // added or renamed, the sets swapped, the ids within a set swapped, or a list emptied. In the
    // last one E2 has no lists, and looking up E2 in the reference also gives an empty result, so
    // comparing looked-up values alone would miss the difference from that side.
    const EditableDataIdToPersistentIdMap different[] = {
        make({{"E1", two}}),
        make({{"E1", two}, {"F1", one}, {"F2", one}}),
        make({{"E1", two}, {"F2", one}}),
        make({{"E1", two}, {"F1", PersistentIdSetSet{PersistentIdSet{12}, PersistentIdSet{7, -2}}}}),
        make({{"E1", two}, {"F1", PersistentIdSetSet{PersistentIdSet{-2, 7}, PersistentIdSet{12}}}}),
        make({{"E1", PersistentIdSetSet{}}, {"F1", one}}),
        make({{"E2", PersistentIdSetSet{}}, {"F1", one}}),
    };
    // Compares from both sides, since a check that walks the entries of just one map could give
    // different answers.
    for (const auto& other : different) {
        EXPECT_FALSE(map == other);
        EXPECT_TRUE(map != other);
        EXPECT_FALSE(other == map);
    }
    // Entered with no lists differs from never entered, both ways.
    EXPECT_FALSE(make({{"X", PersistentIdSetSet{}}}) == make({{"Y", PersistentIdSetSet{}}}));
}
