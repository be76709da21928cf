// Id lists and persistent-id maps made and read through the framework's
// promised operations alone (Add, Size, operator[], SetPersistentID,
// SubObjectCount, DataId, PersistentID), and the strings' contents as
// standard strings, for tests and the demo. Not part of the framework's
// interface.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/IdSet.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "standin_model/ModelValues.h"

namespace QEL {
namespace StandIn {

inline PersistentIdSet Ids(std::initializer_list<int> ids)
{
    PersistentIdSet list;
    for (int id : ids)
        list.Add(id);
    return list;
}

inline PersistentIdSet Ids(const std::vector<int>& ids)
{
    PersistentIdSet list;
    for (int id : ids)
        list.Add(id);
    return list;
}

/// Lists({{7, -2}, {12}}): two id lists.
inline PersistentIdSetSet Lists(std::initializer_list<std::initializer_list<int>> lists)
{
    PersistentIdSetSet all;
    for (const auto& ids : lists)
        all.Add(Ids(ids));
    return all;
}

inline PersistentIdSetSet Lists(const std::vector<std::vector<int>>& lists)
{
    PersistentIdSetSet all;
    for (const auto& ids : lists)
        all.Add(Ids(ids));
    return all;
}

inline IdSet Names(std::initializer_list<const char*> names)
{
    IdSet set;
    for (const char* name : names)
        set.Add(UTF8String(name));
    return set;
}

inline std::vector<int> ToVector(const PersistentIdSet& list)
{
    std::vector<int> ids;
    for (std::size_t i = 0; i < list.Size(); ++i)
        ids.push_back(list[i]);
    return ids;
}

inline std::vector<std::vector<int>> ToVectors(const PersistentIdSetSet& lists)
{
    std::vector<std::vector<int>> all;
    for (std::size_t i = 0; i < lists.Size(); ++i)
        all.push_back(ToVector(lists[i]));
    return all;
}

/// The bytes of `text`.
inline std::string Text(const UTF8String& text)
{
    return std::string(text.Value(), text.Bytes());
}

/// The units of `text`.
inline Utf16Units Units(const UTF16String& text)
{
    return UnitsOf(text);
}

/// What the framework's strings hold, as standard strings.
inline std::string Str(const UTF8String& text)
{
    return Text(text);
}
inline Utf16Units Str(const UTF16String& text)
{
    return Units(text);
}

/// A UTF8String of the bytes of `text` up to its first zero byte.
inline UTF8String Utf8(const std::string& text)
{
    return UTF8String(text.c_str());
}

/// `map`'s entries in its index order.
inline std::vector<std::pair<std::string, std::vector<std::vector<int>>>> Entries(const DataIdToPersistentIdMap& map)
{
    std::vector<std::pair<std::string, std::vector<std::vector<int>>>> entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        const UTF8String dataId = map.DataId(i);
        entries.emplace_back(Text(dataId), ToVectors(map.PersistentID(dataId)));
    }
    return entries;
}

}  // namespace StandIn
}  // namespace QEL
