/*
 * Builds null-terminated Xerces text from numbers, booleans, enum values and 8-bit strings. A
 * constructed object is in one of two states: m_text points at a buffer from the Xerces memory
 * manager and m_ownsText is true, or m_text points into m_storage and m_ownsText is false.
 * Copying, assigning and destroying branch on that flag, so it has to be set together with m_text.
 * Integers are written digit by digit straight into the final buffer, while doubles, booleans and
 * enum names exist as ASCII first and are widened by AdoptAscii.
 */
#include "qel_xml_util/text/XStr.h"

#include <charconv>
#include <cstring>
#include <type_traits>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/AssertOption.h>
#include <qel_api/UTF8String.h>

#include "text/Utf16Text.h"

using xercesc::XMLPlatformUtils;
using xercesc::XMLString;

namespace QEL {

namespace {

// Indexed by the numeric value of UnitTypeEnum, so the entries must keep the enum's order: value
// 11 gives "kUnitType_Meter".
const char* const kUnitNames[] = {
    "kUnitType_NULL",         "kUnitType_YottaMeter",   "kUnitType_ZettaMeter",   "kUnitType_ExaMeter",
    "kUnitType_PetaMeter",    "kUnitType_TeraMeter",    "kUnitType_GigaMeter",    "kUnitType_MegaMeter",
    "kUnitType_KiloMeter",    "kUnitType_HectoMeter",   "kUnitType_DecaMeter",    "kUnitType_Meter",
    "kUnitType_DeciMeter",    "kUnitType_CentiMeter",   "kUnitType_MilliMeter",   "kUnitType_MicroMeter",
    "kUnitType_NanoMeter",    "kUnitType_PicoMeter",    "kUnitType_FemtoMeter",   "kUnitType_AttoMeter",
    "kUnitType_ZeptoMeter",   "kUnitType_YoctoMeter",   "kUnitType_PrinterPoint", "kUnitType_PrinterPica",
    "kUnitType_NauticalMile", "kUnitType_Astronomical", "kUnitType_Lightyears",   "kUnitType_Parsecs",
    "kUnitType_Inch",         "kUnitType_Mil",          "kUnitType_MicroInch",    "kUnitType_Foot",
    "kUnitType_Yard",         "kUnitType_Mile",         "kUnitType_Radian",       "kUnitType_Degree",
    "kUnitType_MilliGram",    "kUnitType_Gram",         "kUnitType_KiloGram",     "kUnitType_Tonne",
    "kUnitType_Pound",        "kUnitType_Ounce",        "kUnitType_Slug",         "kUnitType_MilliSecond",
    "kUnitType_Second",       "kUnitType_Minute",       "kUnitType_Hour",         "kUnitType_Day",
    "kUnitType_Week",         "kUnitType_Year",
};
// Checks the number of names, not their order. The bound 49 in UnitTypetoStr has to change along
// with this 50.
static_assert(sizeof kUnitNames / sizeof kUnitNames[0] == 50, "one name per unit");

const char* const kCustomPropertyTypeNames[] = {"kString", "kInt", "kDouble", "kBool", "kTime"};
const char* const kSketchTypeNames[] = {"kSketchType_2D", "kSketchType_3D"};

template <std::size_t N>
const char* NameOf(const char* const (&table)[N], unsigned value)
{
    // Callers cast the enum to unsigned, so a negative value becomes a huge index and ends in the
    // empty text as well.
    return value < N ? table[value] : "";
}

// Longest text: "-1.234567890123e-308" is 20 characters; 18446744073709551615 is 20.
constexpr std::size_t kNumberBuffer = 32;

// "00" to "99": the two digits of every value below 100.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Settles up to four digits per division. 1234567 becomes 123 with count 5, then falls under 1000
// and yields 7; zero counts as one digit.
template <typename Unsigned>
std::size_t DigitCount(Unsigned value)
{
    std::size_t count = 1;
    for (;;) {
        if (value < 10)
            return count;
        if (value < 100)
            return count + 1;
        if (value < 1000)
            return count + 2;
        if (value < 10000)
            return count + 3;
        value /= 10000;
        count += 4;
    }
}

// The decimal text of an integer (its magnitude and sign), as std::to_chars
// writes it, written straight into a new XML text from the memory manager
// XMLString::release gives it back to: no text in between to widen.
template <typename Unsigned>
XMLCh* DecimalText(Unsigned magnitude, bool negative)
{
    // The digits are filled in from the end, so this length must be exact for the first character
    // to land on text. For -305 it is 4: the loop writes "05" and leaves 3, then come '3' and '-'.
    const std::size_t length = DigitCount(magnitude) + (negative ? 1 : 0);
    auto* text = static_cast<XMLCh*>(XMLPlatformUtils::fgMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
    XMLCh* at = text + length;
    *at = 0;
    while (magnitude >= 100) {
        const std::size_t pair = static_cast<std::size_t>(magnitude % 100) * 2;
        magnitude /= 100;
        *--at = static_cast<XMLCh>(kDigitPairs[pair + 1]);
        *--at = static_cast<XMLCh>(kDigitPairs[pair]);
    }
    // One or two digits remain. The single-digit branch avoids a leading zero and also writes the
    // "0" of a zero value.
    if (magnitude >= 10) {
        const std::size_t pair = static_cast<std::size_t>(magnitude) * 2;
        *--at = static_cast<XMLCh>(kDigitPairs[pair + 1]);
        *--at = static_cast<XMLCh>(kDigitPairs[pair]);
    } else {
        *--at = static_cast<XMLCh>('0' + static_cast<unsigned>(magnitude));
    }
    if (negative)
        *--at = static_cast<XMLCh>('-');
    return text;
}

}  // namespace

// Copies the text and leaves the caller's buffer alone. It overwrites m_text without releasing it,
// so the object must not own a text yet.
void XStr::AdoptAscii(const char* text, std::size_t length)
{
    // The classic formats are pure ASCII, so widening each byte is the whole
    // conversion; the buffer comes from the memory manager XMLString::release
    // gives it back to.
    auto* buffer = static_cast<XMLCh*>(XMLPlatformUtils::fgMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<XMLCh>(static_cast<unsigned char>(text[i]));
    buffer[length] = 0;
    m_text = buffer;
    m_ownsText = true;
}

XStr::XStr(std::int32_t value)
{
    // The magnitude in unsigned arithmetic, where that of the least value is
    // defined too.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    // For -5 the bits are 4294967291 and 0u - bits is 5. For -2147483648 the subtraction gives
    // 2147483648, which has no positive int32 counterpart.
    m_text = DecimalText(value < 0 ? 0u - bits : bits, value < 0);
    m_ownsText = true;
}

XStr::XStr(std::uint32_t value)
{
    m_text = DecimalText(value, false);
    m_ownsText = true;
}

XStr::XStr(std::uint64_t value)
{
    m_text = DecimalText(value, false);
    m_ownsText = true;
}

XStr::XStr(std::int64_t value)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    m_text = DecimalText(value < 0 ? std::uint64_t{0} - bits : bits, value < 0);
    m_ownsText = true;
}

XStr::XStr(double value)
{
    // General notation with precision 13, exactly as a classic-locale stream
    // with precision 13 writes it (infinities and NaN included), without the
    // stream or its locale.
    char buffer[kNumberBuffer];
    // std::to_chars writes no terminator, so the length comes from result.ptr. Thirteen
    // significant digits turn 1.0/3 into 0.3333333333333, so reading the text back need not give
    // the same double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
    AdoptAscii(buffer, length);
}

XStr::XStr(bool value)
{
    AdoptAscii(value ? "True" : "False", value ? 4 : 5);
}

XStr::XStr(CustomPropertyTypeEnum value)
{
    const char* name = NameOf(kCustomPropertyTypeNames, static_cast<unsigned>(value));
    AdoptAscii(name, std::strlen(name));
}

XStr::XStr(ISketch::SketchTypeEnum value)
{
    const char* name = NameOf(kSketchTypeNames, static_cast<unsigned>(value));
    AdoptAscii(name, std::strlen(name));
}

XStr::XStr(UnitTypeEnum value)
{
    // An unlisted unit becomes "kUnitType_NULL" here, whereas the two enum constructors above give
    // an empty text.
    const char* name = UnitTypetoStr(value);
    AdoptAscii(name, std::strlen(name));
}

XStr::XStr(const char* const text) : m_storage(UTF8String(text))
{
    // Points into this object's own m_storage, so there is nothing to release, and the pointer
    // holds only as long as m_storage is left unchanged.
    m_text = const_cast<XMLCh*>(reinterpret_cast<const XMLCh*>(m_storage.Value()));
    m_ownsText = false;
}

XStr::XStr(const UTF8String& text) : XStr(text.Value()) {}

// Passes on the pointer alone, so the text ends at its first zero character.
XStr::XStr(const std::string& text) : XStr(text.c_str()) {}

XStr::XStr(const XStr& other)
{
    CopyFrom(other);
}

XStr& XStr::operator=(const XStr& other)
{
    // Without this test, self-assignment would release the very text CopyFrom is about to read.
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

XStr::~XStr()
{
    Release();
}

void XStr::CopyFrom(const XStr& other)
{
    // An owned text is duplicated, terminator included, because each object releases its own
    // buffer.
    if (other.m_ownsText) {
        std::size_t length = XMLString::stringLen(other.m_text);
        auto* buffer = static_cast<XMLCh*>(XMLPlatformUtils::fgMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
        std::memcpy(buffer, other.m_text, (length + 1) * sizeof(XMLCh));
        m_text = buffer;
        m_ownsText = true;
    } else {
        m_storage = other.m_storage;
        // Taken from this object's m_storage after the assignment; the other object's pointer
        // would dangle once that object is gone.
        m_text = const_cast<XMLCh*>(reinterpret_cast<const XMLCh*>(m_storage.Value()));
        m_ownsText = false;
    }
}

void XStr::Release()
{
    if (m_ownsText)
        XMLString::release(&m_text, XMLPlatformUtils::fgMemoryManager);
    // Clearing both fields makes a second Release harmless, and leaves nothing to free twice if
    // the allocation in CopyFrom throws.
    m_text = nullptr;
    m_ownsText = false;
}

const char* XStr::UnitTypetoStr(UnitTypeEnum value)
{
    // The unsigned cast lets one comparison reject negative values as well as those past the last
    // index.
    if (static_cast<unsigned>(value) > 49u) {
        AssertOption::IsAssertEnabled();
        return kUnitNames[0];
    }
    return kUnitNames[static_cast<unsigned>(value)];
}

}  // namespace QEL
