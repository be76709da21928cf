// Shared helpers of the persistent-id tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gex_kernel/GexKernel.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_gex_interface/DetachableGEXBrep.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/Comparisons.h>

namespace pidtest {

using QEL::EditableDataIdToPersistentIdMap;
using QEL::PersistentIdSet;
using QEL::PersistentIdSetSet;
using QEL::UTF16String;
using QEL::UTF8String;

/// A data id and its lists, in map order.
struct Entry {
    Entry() = default;
    Entry(std::string id, std::vector<std::vector<int>> idLists) : dataId(std::move(id)), lists(std::move(idLists)) {}
    // Takes part only when the argument is exactly a PersistentIdSetSet. A braced list such as
    // {{7, -2}} gives the template nothing to deduce from, so it goes to the vector constructor
    // above instead.
    template <class Lists, std::enable_if_t<std::is_same<Lists, PersistentIdSetSet>::value, int> = 0>
    Entry(std::string id, const Lists& idLists) : dataId(std::move(id)),
                                                  lists(QEL::StandIn::ToVectors(idLists))
    {}

    std::string dataId;
    std::vector<std::vector<int>> lists;
};
using Entries = std::vector<Entry>;

// Enters the entries one by one in the order given, including those whose list of id lists is
// empty; nothing is filtered here.
inline EditableDataIdToPersistentIdMap MakeMap(const Entries& entries)
{
    EditableDataIdToPersistentIdMap map;
    for (const Entry& e : entries)
        map.SetPersistentID(UTF8String(e.dataId.c_str()), QEL::StandIn::Lists(e.lists));
    return map;
}

// Steps through the map by index but fetches the lists by data id. The result keeps the map's own
// order, so comparing it with expected entries checks the order as well as the content.
inline Entries EntriesOf(const QEL::DataIdToPersistentIdMap& map)
{
    Entries entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        UTF8String id = map.DataId(i);
        entries.push_back(Entry{QEL::StandIn::Str(id), QEL::StandIn::ToVectors(map.PersistentID(id))});
    }
    return entries;
}

// Order counts at both levels: {{1, 2}} differs from {{2, 1}}, and {{}, {5}} differs from {{5}}.
inline bool operator==(const Entry& a, const Entry& b)
{
    return a.dataId == b.dataId && a.lists == b.lists;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. F1 with {{7, -2},
// {5}} prints as "F1: (7 -2 ) (5 )".
inline void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.dataId << ":";
    for (const std::vector<int>& list : e.lists) {
        *os << " (";
        for (int id : list)
            *os << id << " ";
        *os << ")";
    }
}

inline UTF16String U16(const std::string& utf8)
{
    return UTF16String(UTF8String(utf8.c_str()));
}

/// A B-rep over `body` (owned by it) whose persistent-id map holds `entries`.
inline std::unique_ptr<QEL::DetachableGEXBrep> MakeBrep(BODY* body, const Entries& entries)
{
    auto brep = std::make_unique<QEL::DetachableGEXBrep>(UTF8String("B"), U16("B"), body,
                                                         QEL::IBrep::kProducerGeometryType_Exact);
    brep->AppendPersistentIDsToMap(MakeMap(entries));
    return brep;
}

/// Releases the maps a reader handed over.
struct OwnedMaps {
    std::map<UTF8String, EditableDataIdToPersistentIdMap*> maps;
    // Runs also when a failed ASSERT returns early from a test, so the maps are freed on that path
    // too.
    ~OwnedMaps() { Clear(); }
    void Clear()
    {
        for (auto& entry : maps)
            delete entry.second;
        // Empties the map after the deletes, so that the destructor finds no stale pointers after
        // an explicit Clear.
        maps.clear();
    }
};

}  // namespace pidtest
