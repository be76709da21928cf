// Shared helpers of the persistent-id tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gex_kernel/GexKernel.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_gex_interface/DetachableGEXBrep.h>

namespace pidtest {

using QEL::EditableDataIdToPersistentIdMap;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF16String;
using QEL::UTF8String;

/// A data id and its lists, in map order.
struct Entry {
    // UTF-8 text held as a std::string, so that entries can be compared and printed directly.
    std::string dataId;
    PersistentIdSetSet lists;
};
using Entries = std::vector<Entry>;

// Entries without lists are passed to the map as well. If a data id occurs twice, SetPersistentID
// is called twice for it.
inline EditableDataIdToPersistentIdMap MakeMap(const Entries& entries)
{
    EditableDataIdToPersistentIdMap map;
    for (const Entry& e : entries)
        map.SetPersistentID(UTF8String(e.dataId.c_str()), e.lists);
    return map;
}

// Walks the map by index and looks the lists up by id, so the result has the map's own order and
// comparing two results also compares that order.
inline Entries EntriesOf(const QEL::DataIdToPersistentIdMap& map)
{
    Entries entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        UTF8String id = map.DataId(i);
        entries.push_back(Entry{id.Str(), map.PersistentID(id)});
    }
    return entries;
}

// Has to be in the namespace of Entry: comparing two Entries vectors finds it there through
// argument-dependent lookup.
inline bool operator==(const Entry& a, const Entry& b)
{
    return a.dataId == b.dataId && a.lists == b.lists;
}

// GoogleTest finds this function by its name and the namespace of Entry, and uses it to show
// entries when a comparison fails.
inline void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.dataId << ":";
    for (const PersistentIdSet& list : e.lists) {
        *os << " (";
        for (int id : list)
            *os << id << " ";
        *os << ")";
    }
}

/// A B-rep over `body` (owned by it) whose persistent-id map holds `entries`.
inline std::unique_ptr<QEL::DetachableGEXBrep> MakeBrep(BODY* body, const Entries& entries)
{
    auto brep = std::make_unique<QEL::DetachableGEXBrep>(UTF8String("B"), UTF16String(u"B"), body,
                                                         QEL::IBrep::kProducerGeometryType_Exact);
    brep->AppendPersistentIDsToMap(MakeMap(entries));
    return brep;
}

inline UTF16String U16(const std::string& utf8)
{
    return UTF16String(UTF8String(utf8.c_str()));
}

/// Releases the maps a reader handed over.
struct OwnedMaps {
    std::map<UTF8String, EditableDataIdToPersistentIdMap*> maps;
    ~OwnedMaps() { Clear(); }
    void Clear()
    {
        // The map holds plain pointers, so they are deleted before the elements go. Emptying it
        // afterwards makes a later Clear, or the destructor, harmless.
        for (auto& entry : maps)
            delete entry.second;
        maps.clear();
    }
};

}  // namespace pidtest
