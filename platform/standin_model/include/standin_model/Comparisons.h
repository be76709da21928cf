// Comparisons of the stand-in framework's values, and range-for over its id
// lists, for tests and the demo: the framework promises none of them but
// UTF8String's == and <. Each is found by argument-dependent lookup, so
// EXPECT_EQ and range-for take them. Built on the promised operations and
// the model-building functions. Not part of the framework's interface.
#pragma once

#include <algorithm>
#include <cstddef>

#include <qel_api/Color.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/ExtensionDataContent.h>
#include <qel_api/IdSet.h>
#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "standin_model/IdLists.h"
#include "standin_model/ModelValues.h"

namespace QEL {

inline bool operator!=(const UTF8String& a, const UTF8String& b)
{
    return !(a == b);
}

inline bool operator==(const UTF16String& a, const UTF16String& b)
{
    return StandIn::Units(a) == StandIn::Units(b);
}
inline bool operator!=(const UTF16String& a, const UTF16String& b)
{
    return !(a == b);
}
inline bool operator<(const UTF16String& a, const UTF16String& b)
{
    return StandIn::Units(a) < StandIn::Units(b);
}

/// Walks an id list by position (Size and operator[]).
template <typename T>
class IdListPosition {
public:
    IdListPosition(const IdList<T>& list, std::size_t i) : m_list(&list), m_i(i) {}
    const T& operator*() const { return (*m_list)[m_i]; }
    IdListPosition& operator++()
    {
        ++m_i;
        return *this;
    }
    bool operator!=(const IdListPosition& other) const { return m_i != other.m_i; }

private:
    const IdList<T>* m_list;
    std::size_t m_i;
};
template <typename T>
IdListPosition<T> begin(const IdList<T>& list)
{
    return IdListPosition<T>(list, 0);
}
template <typename T>
IdListPosition<T> end(const IdList<T>& list)
{
    return IdListPosition<T>(list, list.Size());
}

template <typename T>
bool operator==(const IdList<T>& a, const IdList<T>& b)
{
    if (a.Size() != b.Size())
        return false;
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
template <typename T>
bool operator!=(const IdList<T>& a, const IdList<T>& b)
{
    return !(a == b);
}

/// Equal when both hold the same data ids, each with equal id lists (the
/// lists and their ids in the same order), whatever the order the data ids
/// were entered in: a map read back from the XML form, faces first, equals
/// the map that was written. A data id entered with no lists counts.
inline bool operator==(const DataIdToPersistentIdMap& a, const DataIdToPersistentIdMap& b)
{
    auto x = StandIn::Entries(a);
    auto y = StandIn::Entries(b);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}
inline bool operator!=(const DataIdToPersistentIdMap& a, const DataIdToPersistentIdMap& b)
{
    return !(a == b);
}

inline bool operator==(const Color& x, const Color& y)
{
    const StandIn::Rgba a = StandIn::ComponentsOf(x);
    const StandIn::Rgba b = StandIn::ComponentsOf(y);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}

inline bool operator==(const Matrix3d& x, const Matrix3d& y)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (StandIn::ElementOf(x, r, c) != StandIn::ElementOf(y, r, c))
                return false;
    return true;
}
inline bool operator!=(const Matrix3d& x, const Matrix3d& y)
{
    return !(x == y);
}

inline bool operator==(const ExtensionDataContent& x, const ExtensionDataContent& y)
{
    return x.TypeId() == y.TypeId() && StandIn::ContentOf(x) == StandIn::ContentOf(y);
}

}  // namespace QEL
