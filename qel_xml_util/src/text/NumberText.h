// Decimal number texts read by the library itself: no transcoder, no locale,
// no lock, no shared state, so any number of threads may read at once.
#pragma once

namespace QEL {
namespace NumberText {

/// The white space XML trims around a value: space, tab, line feed and
/// carriage return.
template <class Char>
constexpr bool IsXmlSpace(Char c)
{
    return c == Char(0x20) || c == Char(0x09) || c == Char(0x0A) || c == Char(0x0D);
}

/// True when every unit of [begin, end) is ASCII (below 0x80).
template <class Char>
bool IsAscii(const Char* begin, const Char* end);

/// An int as the decimal integer rule reads it: XML white space around the
/// text is dropped; what remains is any mix of space, tab, line feed,
/// vertical tab, form feed and carriage return, an optional '+' or '-' and
/// one or more ASCII digits, and nothing else. False for any other text and
/// for a value outside int; `value` is written only on success.
template <class Char>
bool ParseInt(const Char* begin, const Char* end, int& value);

/// A double as the XML Schema double rule reads it: XML white space around
/// the text is dropped; then
///   - "INF", "-INF" and "NaN" are accepted and read as 0;
///   - a text of '0's and at most one '.', after an optional sign, reads as
///     0 or, with '-', -0 ("+." and "-." included; ".", "+" and "-" alone
///     are refused);
///   - otherwise [+-] (digits [. digits] | . digits) [(e|E) [+-] digits],
///     nothing else, rounded to the nearest double; a magnitude beyond the
///     largest double reads as an infinity of its sign, one that rounds to
///     zero as a zero of its sign, and a subnormal result as +0.
/// False for any other text; `value` is written only on success.
template <class Char>
bool ParseDouble(const Char* begin, const Char* end, double& value);

}  // namespace NumberText
}  // namespace QEL
