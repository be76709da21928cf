#include "text/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace QEL {
namespace NumberText {

namespace {

template <class Char>
constexpr bool IsDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// The white space the C library skips in front of a number.
template <class Char>
constexpr bool IsCSpace(Char c)
{
    return c == Char(' ') || (c >= Char(0x09) && c <= Char(0x0D));
}

template <class Char>
void TrimXmlSpace(const Char*& begin, const Char*& end)
{
    while (begin != end && IsXmlSpace(*begin))
        ++begin;
    while (end != begin && IsXmlSpace(*(end - 1)))
        --end;
}

template <class Char>
bool Equals(const Char* begin, const Char* end, const char* ascii)
{
    for (; begin != end; ++begin, ++ascii)
        if (*ascii == '\0' || *begin != Char(static_cast<unsigned char>(*ascii)))
            return false;
    return *ascii == '\0';
}

// "0", "-0", "+.", "00.00", ".0": the zero forms, read without rounding.
template <class Char>
bool ReadZeroForm(const Char* begin, const Char* end, double& value)
{
    const Char* p = begin;
    bool negative = false;
    bool dot = false;
    if (*p == Char('-') || *p == Char('+') || *p == Char('.')) {
        negative = *p == Char('-');
        dot = *p == Char('.');
        if (++p == end)
            return false;  // a sign or a point alone is no number at all
    } else if (*p != Char('0')) {
        return false;
    }
    for (; p != end; ++p) {
        if (*p == Char('.')) {
            if (dot)
                return false;
            dot = true;
        } else if (*p != Char('0')) {
            return false;
        }
    }
    value = negative ? -0.0 : 0.0;
    return true;
}

// Whether a mantissa whose digits are [digits, point) . [point + 1, end) and
// whose exponent is `exponent` is at least 1 in magnitude: the direction in
// which a value out of the double range left it.
template <class Char>
bool AtLeastOne(const Char* digits, const Char* point, const Char* end, std::int64_t exponent)
{
    std::int64_t scale = 0;  // the power of ten of the first non-zero digit
    bool found = false;
    for (const Char* p = digits; p != point && !found; ++p) {
        if (*p != Char('0')) {
            scale = point - p - 1;
            found = true;
        }
    }
    for (const Char* p = point == end ? end : point + 1; p != end && !found && IsDigit(*p); ++p) {
        if (*p != Char('0')) {
            scale = -(p - point);
            found = true;
        }
    }
    return found && scale + exponent >= 0;
}

// The significant digits of a decimal number and the power of ten of the
// last one: "0.00250" is "25" and -4. No leading or trailing zeros.
struct Decimal {
    std::string digits;
    std::int64_t lastPower = 0;
};

// The exact decimal value of a subnormal double's magnitude, m * 2^-1074,
// which is m * 5^1074 * 10^-1074: the integer m * 5^1074 is built in limbs
// of nine decimal digits (at most 86 of them).
Decimal ExactSubnormal(double magnitude)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    constexpr std::uint64_t kLimb = 1000000000;
    std::vector<std::uint64_t> limbs;  // least significant first
    for (; m != 0; m /= kLimb)
        limbs.push_back(m % kLimb);
    // 5^12 keeps every product below 2^64: 1074 = 12 * 89 + 6.
    auto multiply = [&limbs](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            const std::uint64_t product = limb * factor + carry;
            limb = product % kLimb;
            carry = product / kLimb;
        }
        for (; carry != 0; carry /= kLimb)
            limbs.push_back(carry % kLimb);
    };
    for (int i = 0; i < 89; ++i)
        multiply(244140625);
    multiply(15625);
    Decimal exact;
    for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
        char piece[10];
        for (int i = 8; i >= 0; --i, *limb /= 10)
            piece[i] = static_cast<char>('0' + *limb % 10);
        exact.digits.append(piece, 9);
    }
    exact.digits.erase(0, exact.digits.find_first_not_of('0'));
    const std::size_t last = exact.digits.find_last_not_of('0');
    exact.lastPower = static_cast<std::int64_t>(exact.digits.size() - 1 - last) - 1074;
    exact.digits.erase(last + 1);
    return exact;
}

// The value of a mantissa [digits, end) (digits and at most one '.') times
// 10^exponent.
template <class Char>
Decimal TextDecimal(const Char* digits, const Char* end, std::int64_t exponent)
{
    Decimal text;
    std::int64_t fraction = 0;
    bool afterPoint = false;
    for (const Char* p = digits; p != end; ++p) {
        if (*p == Char('.')) {
            afterPoint = true;
            continue;
        }
        fraction += afterPoint ? 1 : 0;
        if (!text.digits.empty() || *p != Char('0'))
            text.digits.push_back(static_cast<char>(*p));
    }
    const std::size_t last = text.digits.find_last_not_of('0');
    const std::size_t trailing = last == std::string::npos ? 0 : text.digits.size() - 1 - last;
    text.digits.erase(last == std::string::npos ? 0 : last + 1);
    text.lastPower = exponent - fraction + static_cast<std::int64_t>(trailing);
    return text;
}

// Whether the text is exactly the value of the subnormal `magnitude`: the C
// library's reading then reports no underflow, and Xerces keeps the value.
template <class Char>
bool IsExactSubnormal(const Char* digits, const Char* mantissaEnd, std::int64_t exponent, double magnitude)
{
    const Decimal text = TextDecimal(digits, mantissaEnd, exponent);
    // At most 767 significant digits: a longer text is no subnormal's value.
    if (text.digits.size() > 800)
        return false;
    const Decimal exact = ExactSubnormal(magnitude);
    return text.lastPower == exact.lastPower && text.digits == exact.digits;
}

// Rounds the ASCII text [begin, end) (digits, '.', exponent; no sign) to the
// nearest double with the classic rules, locale-free.
bool RoundDecimal(const char* begin, const char* end, double& magnitude, bool& outOfRange)
{
    const std::from_chars_result r = std::from_chars(begin, end, magnitude, std::chars_format::general);
    outOfRange = r.ec == std::errc::result_out_of_range;
    return r.ptr == end && (r.ec == std::errc() || outOfRange);
}

template <class Char>
bool RoundDecimal(const Char* begin, const Char* end, double& magnitude, bool& outOfRange)
{
    constexpr std::size_t kStack = 128;
    const std::size_t length = static_cast<std::size_t>(end - begin);
    char stack[kStack];
    std::string heap;
    char* text = stack;
    if (length > kStack) {
        heap.resize(length);
        text = &heap[0];
    }
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(begin[i]);
    return RoundDecimal(text, text + length, magnitude, outOfRange);
}

}  // namespace

template <class Char>
bool IsAscii(const Char* begin, const Char* end)
{
    using Unit = std::make_unsigned_t<Char>;
    for (; begin != end; ++begin)
        if (static_cast<Unit>(*begin) >= 0x80)
            return false;
    return true;
}

template <class Char>
bool ParseInt(const Char* begin, const Char* end, int& value)
{
    if (!begin)
        return false;
    TrimXmlSpace(begin, end);
    const Char* p = begin;
    while (p != end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == Char('+') || *p == Char('-'))) {
        negative = *p == Char('-');
        ++p;
    }
    if (p == end)
        return false;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    bool inRange = true;
    for (; p != end; ++p) {
        if (!IsDigit(*p))
            return false;
        if (inRange) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - Char('0'));
            inRange = magnitude <= limit;
        }
    }
    if (!inRange)
        return false;
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

template <class Char>
bool ParseDouble(const Char* begin, const Char* end, double& value)
{
    if (!begin)
        return false;
    TrimXmlSpace(begin, end);
    if (begin == end)
        return false;
    if (ReadZeroForm(begin, end, value))
        return true;
    if (Equals(begin, end, "INF") || Equals(begin, end, "-INF") || Equals(begin, end, "NaN")) {
        value = 0.0;
        return true;
    }

    const Char* p = begin;
    const bool negative = *p == Char('-');
    if (*p == Char('+') || *p == Char('-'))
        ++p;
    const Char* digits = p;
    while (p != end && IsDigit(*p))
        ++p;
    const Char* point = p;
    std::size_t count = static_cast<std::size_t>(p - digits);
    if (p != end && *p == Char('.')) {
        ++p;
        const Char* fraction = p;
        while (p != end && IsDigit(*p))
            ++p;
        count += static_cast<std::size_t>(p - fraction);
    }
    if (count == 0)
        return false;
    const Char* mantissaEnd = p;
    std::int64_t exponent = 0;
    if (p != end && (*p == Char('e') || *p == Char('E'))) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == Char('+') || *p == Char('-'))) {
            negativeExponent = *p == Char('-');
            ++p;
        }
        if (p == end)
            return false;
        for (; p != end && IsDigit(*p); ++p)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (*p - Char('0'));
        if (negativeExponent)
            exponent = -exponent;
    }
    if (p != end)
        return false;

    double magnitude = 0.0;
    bool outOfRange = false;
    try {
        if (!RoundDecimal(digits, end, magnitude, outOfRange))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (outOfRange) {
        // Beyond the largest double: an infinity; rounded to nothing: a zero.
        magnitude = AtLeastOne(digits, point, mantissaEnd, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (magnitude != 0.0 && magnitude < DBL_MIN && !IsExactSubnormal(digits, mantissaEnd, exponent, magnitude)) {
        // A subnormal result reads as +0, whatever its sign, unless the text
        // is that subnormal's exact value.
        value = 0.0;
        return true;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

template bool IsAscii<char>(const char*, const char*);
template bool IsAscii<char16_t>(const char16_t*, const char16_t*);
template bool ParseInt<char>(const char*, const char*, int&);
template bool ParseInt<char16_t>(const char16_t*, const char16_t*, int&);
template bool ParseDouble<char>(const char*, const char*, double&);
template bool ParseDouble<char16_t>(const char16_t*, const char16_t*, double&);
// XML text on Windows, where XMLCh is wchar_t.
template bool IsAscii<wchar_t>(const wchar_t*, const wchar_t*);
template bool ParseInt<wchar_t>(const wchar_t*, const wchar_t*, int&);
template bool ParseDouble<wchar_t>(const wchar_t*, const wchar_t*, double&);

}  // namespace NumberText
}  // namespace QEL
