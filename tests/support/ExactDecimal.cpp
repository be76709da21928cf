/*
 * Turns a double into an integer times a power of two, multiplies that power out on a string of
 * decimal digits and then places the point, so nothing is rounded. ExactScientific() rearranges
 * the text ExactDecimal() gives. The input must be finite, as infinity and NaN have no such
 * integer.
 */
#include "tests/support/ExactDecimal.h"

#include <cmath>
#include <cstdint>

namespace qeltest {

namespace {

// `digits` (most significant first) times a factor below 10.
void Multiply(std::string& digits, int factor)
{
    int carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        const int product = (*d - '0') * factor + carry;
        *d = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    // The carry stays below the factor (for 5 at most 49 / 10 = 4), so one new leading digit is
    // enough.
    if (carry != 0)
        digits.insert(digits.begin(), static_cast<char>('0' + carry));
}

}  // namespace

std::string ExactDecimal(double value)
{
    // Takes in -0.0 as well, which therefore loses its sign.
    if (value == 0)
        return "0";
    // |value| = m * 2^e exactly, m an integer of 53 bits.
    int e = 0;
    const double fraction = std::frexp(std::fabs(value), &e);
    // The fraction lies in [0.5, 1), so scaling by 2^53 gives a whole number without rounding: 0.5
    // becomes m = 2^52 with e = -53.
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
    std::string digits = std::to_string(m);
    std::size_t fractionDigits = 0;
    for (; e > 0; --e)
        Multiply(digits, 2);
    // m * 2^-k = m * 5^k / 10^k.
    for (; e < 0; ++e, ++fractionDigits)
        Multiply(digits, 5);
    // Keeps at least one digit before the point. For 0.5 there are 53 digits and 53 fraction
    // digits, so one zero goes in front and "0.5" remains after trimming.
    if (digits.size() <= fractionDigits)
        digits.insert(0, fractionDigits + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - fractionDigits);
    std::string tail = digits.substr(digits.size() - fractionDigits);
    // For a tail of zeros only, npos + 1 wraps to 0 and the whole tail goes, point included.
    tail.erase(tail.find_last_not_of('0') + 1);
    if (!tail.empty())
        text += "." + tail;
    return (value < 0 ? "-" : "") + text;
}

std::string ExactScientific(double value)
{
    const std::string fixed = ExactDecimal(std::fabs(value));
    if (fixed == "0")
        return "0e0";
    const std::size_t point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
    std::string digits = integer + fraction;
    // Always found, as zero has returned above. For 0.0625 the digits are "00625" and first is 2,
    // so the power is 1 - 1 - 2 = -2 and the result "6.25e-2".
    const std::size_t first = digits.find_first_not_of('0');
    // The power of ten of the first significant digit.
    const long power = static_cast<long>(integer.size()) - 1 - static_cast<long>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    return (value < 0 ? "-" : "") + text + "e" + std::to_string(power);
}

}  // namespace qeltest
