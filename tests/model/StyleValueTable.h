// The optional values of a style as a table: each row knows how to set its
// value and how the framework reads it back through IRenderStyle.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <qel_api/Color.h>
#include <qel_api/IRenderStyle.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

namespace qeltest {

/// What one getter answered: its result and its out-argument as text.
struct Answer {
    QEL::IsValueSpecifiedEnum result;
    std::string out;

    friend bool operator==(const Answer& a, const Answer& b) { return a.result == b.result && a.out == b.out; }
};

inline std::string Text(const QEL::Color& c)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "rgba(%.17g, %.17g, %.17g, %.17g)", QEL::StandIn::ComponentsOf(c).r,
                  QEL::StandIn::ComponentsOf(c).g, QEL::StandIn::ComponentsOf(c).b, QEL::StandIn::ComponentsOf(c).a);
    return buffer;
}

inline std::string Text(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    return buffer;
}

inline std::string Text(const QEL::UTF8String& s)
{
    return "\"" + QEL::StandIn::Str(s) + "\"";
}

template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
std::string Text(E e)
{
    return "enum " + std::to_string(static_cast<int>(e));
}

template <class Style>
struct ValueRow {
    std::string name;
    /// Text of the out-argument before the query, and of the two values.
    std::string sentinel, first, second;
    std::function<void(Style&)> setFirst;
    std::function<void(Style&)> setSecond;
    /// Asks the getter through the framework interface, the out-argument
    /// holding the sentinel.
    std::function<Answer(const QEL::IRenderStyle&)> query;
};

/// A row for the getter `get` of IRenderStyle and the setter `set` of the
/// style. T is given explicitly, which picks the overload of Transparency.
template <class T, class Style>
ValueRow<Style> Row(const char* name, QEL::IsValueSpecifiedEnum (QEL::IRenderStyle::*get)(T&) const,
                    void (Style::*set)(const T&), T sentinel, T first, T second)
{
    ValueRow<Style> row;
    row.name = name;
    row.sentinel = Text(sentinel);
    row.first = Text(first);
    row.second = Text(second);
    row.setFirst = [set, first](Style& style) { (style.*set)(first); };
    row.setSecond = [set, second](Style& style) { (style.*set)(second); };
    row.query = [get, sentinel](const QEL::IRenderStyle& style) {
        T out = sentinel;
        QEL::IsValueSpecifiedEnum result = (style.*get)(out);
        return Answer{result, Text(out)};
    };
    return row;
}

/// A getter the style leaves to the framework interface.
struct BaseRow {
    std::string name;
    std::string sentinel;
    std::function<Answer(const QEL::IRenderStyle&)> query;
};

template <class T>
BaseRow Base(const char* name, QEL::IsValueSpecifiedEnum (QEL::IRenderStyle::*get)(T&) const, T sentinel)
{
    return BaseRow{name, Text(sentinel), [get, sentinel](const QEL::IRenderStyle& style) {
                       T out = sentinel;
                       QEL::IsValueSpecifiedEnum result = (style.*get)(out);
                       return Answer{result, Text(out)};
                   }};
}

}  // namespace qeltest
