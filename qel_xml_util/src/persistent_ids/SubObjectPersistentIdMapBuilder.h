// The loader's view of a ".qelid" walk: one editable map per body.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>

#include "persistent_ids/SubObjectPersistentIdVisitor.h"
#include "side_files/SideFileReadTally.h"

namespace QEL {

/// Makes a new map for each body record read in full and enters it into
/// the caller's maps under its body id, unless the id is empty or there
/// already (the first record of an id wins), or the record has no entries.
/// Entries without id lists and empty id lists are dropped; of each id its
/// low 32 bits are taken. A record that is not all there gives nothing: the
/// first pass over it finds that before anything is made, and otherwise
/// sizes the map for the entries it really holds. An entry handed over
/// whole gets its lists sized from the counts the walker checked against
/// its bytes; one that comes field by field (larger than the window) grows
/// its lists and ids as they arrive. So memory follows what was read, never
/// a count. Internal to the library.
class SubObjectPersistentIdMapBuilder : public SubObjectPersistentIdVisitor {
public:
    /// Makes the map of one body: a plain EditableDataIdToPersistentIdMap
    /// unless a test brings a kind of its own.
    using MapMaker = std::unique_ptr<EditableDataIdToPersistentIdMap> (*)();

    explicit SubObjectPersistentIdMapBuilder(std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps,
                                             MapMaker makeMap = &NewMap)
        : m_maps(maps),
          m_makeMap(makeMap)
    {}

    static std::unique_ptr<EditableDataIdToPersistentIdMap> NewMap()
    {
        return std::make_unique<EditableDataIdToPersistentIdMap>();
    }

    /// The body count, the body records read in full, the maps entered and
    /// the damage.
    const SideFileReadTally& Tally() const { return m_tally; }

    bool CountsListedEntries() const override { return true; }
    bool TakesWholeEntries() const override { return true; }
    void BodyCount(std::uint64_t, std::uint64_t count) override { m_tally.count = count; }
    void BodyId(const SideFileText& id) override;
    void EntryCount(std::uint64_t offset, std::uint64_t count, std::uint64_t listed) override;
    void Entry(const SubObjectPersistentIdEntry& entry) override;
    void DataId(const SideFileText& id) override;
    void ListCount(std::uint64_t offset, std::uint64_t count) override;
    void IdCount(std::uint64_t offset, std::uint64_t count) override;
    void Ids(std::uint64_t offset, const std::uint64_t* raw, std::size_t count) override;
    void EndIdList() override;
    void EndEntry() override;
    void EndBody() override;
    void Damage(const SideFileDamage& damage) override { m_tally.damage = damage; }

private:
    std::map<UTF8String, EditableDataIdToPersistentIdMap*>& m_maps;
    MapMaker m_makeMap;
    // Room for a text that the window does not hold zero-terminated.
    std::string m_scratch;
    SideFileReadTally m_tally;
    UTF8String m_bodyId;
    std::unique_ptr<EditableDataIdToPersistentIdMap> m_map;
    UTF8String m_dataId;
    std::uint64_t m_listCount = 0;
    PersistentIdSetSet m_lists;
    std::uint64_t m_idCount = 0;
    PersistentIdSet m_ids;
};

}  // namespace QEL
