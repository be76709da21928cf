/*
 * Turns persistent-id maps into plain values that compare by content, and checks that they survive
 * being written and read again. Content() flattens the maps through EntriesOf(), Written()
 * predicts what one write and load leave of that form, and CheckPidWriteBack() holds the
 * prediction against what WritePid() and LoadPid() really do. The maps are held by raw pointer, so
 * whoever has them filled must pass them to Release().
 */
#include "PidMaps.h"

#include <cstdio>

#include <qel_api/UTF16String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"

#include "FuzzSupport.h"

namespace qelfuzz {

void Release(PidMaps& maps)
{
    for (auto& entry : maps)
        delete entry.second;
    // Without this the keys would keep deleted pointers, and a second Release would delete them
    // again.
    maps.clear();
}

qeltest::BodyEntries EntriesOf(const QEL::DataIdToPersistentIdMap& map)
{
    qeltest::BodyEntries entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        QEL::UTF8String dataId = map.DataId(i);
        qeltest::IdLists lists;
        for (const QEL::PersistentIdSet& list : map.PersistentID(dataId))
            lists.push_back(QEL::StandIn::ToVector(list));
        entries.emplace_back(QEL::StandIn::Str(dataId), lists);
    }
    return entries;
}

PidBodies Content(const PidMaps& maps)
{
    PidBodies bodies;
    for (const auto& entry : maps) {
        QEL_FUZZ_CHECK(entry.second);
        bodies.emplace(QEL::StandIn::Str(entry.first), EntriesOf(*entry.second));
    }
    return bodies;
}

PidBodies Written(const PidBodies& bodies)
{
    PidBodies kept;
    for (const auto& body : bodies) {
        qeltest::BodyEntries entries;
        for (const auto& entry : body.second) {
            // Tests the number of lists before empty ones are dropped: {E: [[]]} stays as {E: []},
            // and only the next pass removes E.
            if (entry.second.empty())
                continue;
            qeltest::IdLists lists;
            for (const auto& list : entry.second)
                if (!list.empty())
                    lists.push_back(list);
            entries.emplace_back(entry.first, lists);
        }
        if (!entries.empty())
            kept.emplace(body.first, entries);
    }
    return kept;
}

bool LoadPid(const std::string& path, PidMaps& maps)
{
    return QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(QEL::UTF16String(QEL::StandIn::Utf8(path)),
                                                                         maps);
}

void WritePid(const PidMaps& maps, const std::string& documentPath)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    for (const auto& entry : maps)
        writer.WriteToExternalFile(entry.second, entry.first, QEL::UTF16String(QEL::StandIn::Utf8(documentPath)),
                                   nullptr);
    // The count covers the bodies written above, so it comes after the loop and before closing.
    writer.WriteBodyCountToExternalFile();
    QEL_FUZZ_CHECK(writer.CloseFile());
}

void CheckPidWriteBack(const PidMaps& maps)
{
    static const std::string document = ScratchFile("written.xml");
    static const std::string side = ScratchFile("written.qelid");
    // An entry whose id lists are all empty writes as one with empty lists,
    // which writes as nothing: a few rounds reach the fixed point.
    PidMaps loaded;
    const PidMaps* current = &maps;
    PidBodies content = Content(maps);
    PidBodies previous;
    std::string previousBytes;
    for (int round = 0; round < 4; ++round) {
        const PidBodies expected = Written(content);
        if (expected.empty())
            break;
        // With the old file gone, the bytes read below can only come from this round's write.
        std::remove(side.c_str());
        WritePid(*current, document);
        const std::string bytes = ReadFile(side);
        // From [[1],[]] the content becomes [[1]] in round 1 and repeats in round 2, the first to
        // compare bytes.
        if (round > 0 && content == previous)
            QEL_FUZZ_CHECK(bytes == previousBytes);
        PidMaps next;
        QEL_FUZZ_CHECK(LoadPid(side, next));
        QEL_FUZZ_CHECK(Content(next) == expected);
        // Must come after the write, since `current` may point at `loaded`, and before the swap,
        // which would otherwise leave the old maps in `next` to leak.
        Release(loaded);
        loaded.swap(next);
        current = &loaded;
        previous = content;
        content = expected;
        previousBytes = bytes;
    }
    Release(loaded);
}

}  // namespace qelfuzz
