// Random bodies written and read back through both forms, and every prefix
// of a side file.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "tests/persistent_ids/PersistentIdTestUtil.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"

using QEL::SubObjectPersistentIdReader;
using QEL::SubObjectPersistentIdWriter;
using qeltest::TempDir;
using namespace pidtest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// entries and isFace run in parallel: isFace[i] belongs to entries[i], so both must grow together.
struct Body {
    std::string id;
    Entries entries;
    std::vector<bool> isFace;  // per entry, for the XML form
};

// The seed fixes the sequence, so a failing seed can be run again. The standard leaves the
// algorithm of uniform_int_distribution open, so another standard library may produce other bodies
// from the same seed.
std::vector<Body> RandomBodies(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Covers one-byte characters, UTF-8 sequences of two, three and four bytes, and spaces. The
    // third literal is split because a hex escape takes as many hex digits as follow it, and would
    // swallow the "c" of "che".
    const char* const stems[] = {"F",
                                 "E",
                                 ("Fl\xC3\xA4"
                                  "che"),
                                 "\xE8\xBE\xBA",
                                 "\xF0\x9F\x98\x80",
                                 "id with space"};
    // About one id in four is drawn from these, since a uniform draw over the whole int range
    // would hardly ever hit them.
    const int specials[] = {INT_MIN, INT_MAX, -1, 0, 1};
    std::vector<Body> bodies;
    for (int b = 0; b < count; ++b) {
        Body body;
        // The number keeps body ids distinct, which matters because the loaded maps are keyed by
        // them. Bodies 0, 3, 6 and so on also get a non-ASCII ending.
        body.id = "B" + std::to_string(b) + (b % 3 == 0 ? "\xC3\xA9" : "");
        int n = pick(0, 12);
        for (int e = 0; e < n; ++e) {
            Entry entry;
            // The index suffix keeps data ids distinct within a body even when a stem repeats, as
            // in "F#0" and "F#3", so no entry replaces another in the map.
            entry.dataId = std::string(stems[pick(0, 5)]) + "#" + std::to_string(e);
            // Zero lists here and zero ids below are both wanted: the first gives an entry that is
            // not written, the second an empty id list that is dropped on reading.
            int lists = pick(0, 3);
            for (int l = 0; l < lists; ++l) {
                std::vector<int> list;
                int ids = pick(0, 4);
                for (int i = 0; i < ids; ++i)
                    list.push_back(pick(0, 3) == 0 ? specials[pick(0, 4)] : pick(INT_MIN, INT_MAX));
                entry.lists.push_back(list);
            }
            body.entries.push_back(entry);
            body.isFace.push_back(pick(0, 1) == 0);
        }
        bodies.push_back(body);
    }
    return bodies;
}

// What reading gives back: entries without lists are not written, and id
// lists without ids are dropped.
std::vector<std::vector<int>> Kept(const std::vector<std::vector<int>>& lists)
{
    std::vector<std::vector<int>> kept;
    for (const std::vector<int>& list : lists)
        if (!list.empty())
            kept.push_back(list);
    return kept;
}

// Tests the lists before Kept filters them. An entry with {} disappears, while one with {{}} stays
// as an entry without lists, and {{}, {5}} becomes {{5}}.
Entries ExpectedFromFile(const Body& body)
{
    Entries out;
    for (const Entry& e : body.entries)
        if (!e.lists.empty())
            out.push_back(Entry{e.dataId, Kept(e.lists)});
    return out;
}

// A body whose only entry holds {{}} still counts as having entries, so a map is expected for it.
bool HasEntries(const Body& body)
{
    return !ExpectedFromFile(body).empty();
}

TEST(RoundTripTest, SideFile)
{
    TempDir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::vector<Body> bodies = RandomBodies(seed, 40);
        SubObjectPersistentIdWriter writer(nullptr);
        for (const Body& body : bodies) {
            EditableDataIdToPersistentIdMap map = MakeMap(body.entries);
            // The path passed in names the XML file; the records are read back below from
            // "scene.qelid" beside it. All seeds share the directory and the body ids, so each run
            // has to replace the file of the one before.
            writer.WriteToExternalFile(&map, UTF8String(body.id.c_str()), U16(dir.File("scene.xml")), nullptr);
        }
        // The count is written after the last body and before the file is closed, and the reader
        // opens the file only after that.
        writer.WriteBodyCountToExternalFile();
        ASSERT_TRUE(writer.CloseFile());

        OwnedMaps maps;
        SubObjectPersistentIdReader reader;
        ASSERT_TRUE(reader.LoadSubObjectPersistentIds(U16(dir.File("scene.qelid")), maps.maps));
        std::size_t expectedMaps = 0;
        for (const Body& body : bodies) {
            auto found = maps.maps.find(UTF8String(body.id.c_str()));
            if (!HasEntries(body)) {
                EXPECT_EQ(found, maps.maps.end()) << body.id;
                continue;
            }
            ++expectedMaps;
            ASSERT_NE(found, maps.maps.end()) << body.id;
            EXPECT_EQ(EntriesOf(*found->second), ExpectedFromFile(body)) << body.id;
        }
        // Catches maps under ids that belong to no body, which the lookups above cannot notice.
        EXPECT_EQ(maps.maps.size(), expectedMaps);
    }
}

TEST(RoundTripTest, XmlThroughSerialisedText)
{
    std::vector<Body> bodies = RandomBodies(7, 40);
    qeltest::NewDocument doc;
    SubObjectPersistentIdWriter writer(doc.Doc());
    for (const Body& body : bodies) {
        // Each data id on a face, or on a boundary edge of a face of its own.
        GEX::BodyBuilder builder;
        for (std::size_t i = 0; i < body.entries.size(); ++i) {
            if (body.isFace[i]) {
                builder.Face({body.entries[i].dataId});
            } else {
                // The extra face has a data id that is absent from the map given to MakeBrep, so
                // the expected entries below have nothing for it.
                FACE* face = builder.Face({"face of " + body.entries[i].dataId});
                builder.Edge({body.entries[i].dataId}, {face});
            }
        }
        auto brep = MakeBrep(builder.Release(), body.entries);
        xercesc::DOMElement* element = doc.AddElement(doc.Root(), "Body");
        writer.WriteToXmlDocument(brep.get(), brep->Body(), element, nullptr);
    }

    qeltest::ParsedDocument parsed(qeltest::Serialize(doc.Doc()));
    SubObjectPersistentIdReader reader;
    std::size_t b = 0;
    // Pairs the n-th child of the root with the n-th body, so every child must be a body element;
    // a whitespace node between two would shift the pairing. Bodies without entries have an
    // element too, and should give an empty map.
    for (xercesc::DOMNode* node = parsed.Root()->getFirstChild(); node; node = node->getNextSibling(), ++b) {
        ASSERT_LT(b, bodies.size());
        const Body& body = bodies[b];
        SCOPED_TRACE(body.id);
        EditableDataIdToPersistentIdMap map;
        reader.ReadSubObjectPersistentIdsFromXML(node, map);
        // Faces are expected before edges, each group in entry order. With F#0 on a face, E#1 on
        // an edge and F#2 on a face, the order is F#0, F#2, E#1.
        Entries expected;
        for (bool faces : {true, false})
            for (std::size_t i = 0; i < body.entries.size(); ++i)
                if (body.isFace[i] == faces && !body.entries[i].lists.empty())
                    expected.push_back(Entry{body.entries[i].dataId, Kept(body.entries[i].lists)});
        EXPECT_EQ(EntriesOf(map), expected);
    }
    // The loop would also end quietly if trailing elements were lost; this check makes that fail.
    EXPECT_EQ(b, bodies.size());
}

TEST(RoundTripTest, EveryPrefixLoadsTheCompleteRecordsBeforeTheCut)
{
    TempDir dir;
    std::vector<Body> bodies = RandomBodies(11, 6);
    // A body without entries yields no map, so keeping it would break the match between the number
    // of record ends passed and the number of maps loaded.
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const Body& b) { return !HasEntries(b); }),
                 bodies.end());
    ASSERT_GE(bodies.size(), 3u);

    // The end of each record, from files of the first k bodies.
    std::vector<std::size_t> ends;
    // Each pass writes the file anew with the first k bodies, so ends[k - 1] is the offset where
    // record k stops. The last pass leaves the complete file, which is then cut. This relies on a
    // shorter file having its records at the same offsets as the full one.
    for (std::size_t k = 0; k <= bodies.size(); ++k) {
        SubObjectPersistentIdWriter writer(nullptr);
        for (std::size_t i = 0; i < k; ++i) {
            EditableDataIdToPersistentIdMap map = MakeMap(bodies[i].entries);
            writer.WriteToExternalFile(&map, UTF8String(bodies[i].id.c_str()), U16(dir.File("full.xml")), nullptr);
        }
        writer.WriteBodyCountToExternalFile();
        ASSERT_TRUE(writer.CloseFile());
        if (k > 0)
            ends.push_back(qeltest::ReadBytes(dir.File("full.qelid")).size());
    }
    Bytes full = qeltest::ReadBytes(dir.File("full.qelid"));
    ASSERT_EQ(full.size(), ends.back());

    SubObjectPersistentIdReader reader;
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        qeltest::WriteBytes(dir.File("cut.qelid"), Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        OwnedMaps maps;
        bool loaded = reader.LoadSubObjectPersistentIds(U16(dir.File("cut.qelid")), maps.maps);
        // The body count takes the first eight bytes. A cut at 7 fails to load; a cut at 8 loads
        // with no maps, although the count promises more records than follow.
        EXPECT_EQ(loaded, cut >= 8);
        std::size_t complete = 0;
        // Counts the records that end at or before the cut. With ends of 100, 180 and 250, a cut
        // at 200 gives 2, and a cut at exactly 180 also gives 2.
        while (complete < ends.size() && ends[complete] <= cut)
            ++complete;
        ASSERT_EQ(maps.maps.size(), complete);
        for (std::size_t i = 0; i < complete; ++i)
            EXPECT_EQ(EntriesOf(*maps.maps.at(UTF8String(bodies[i].id.c_str()))), ExpectedFromFile(bodies[i]));
    }
}

}  // namespace
