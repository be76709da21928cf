// The library's own reading of integer, double and transform texts against
// Xerces' reading of the same text (tests/support/XercesNumberReference.h): the
// same acceptance, the same int, the same double to the bit (signed zeros
// and infinities included), the same 8-bit text, the same transform. Beside
// the input's own text, the exact decimal value of a double at the bottom
// of the range (a subnormal or one of the smallest normals, up to 1,077
// characters, which byte mutations never reach), as it is or changed in one
// place as the input says.
#include <cstdint>
#include <cstring>
#include <string>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLStrUtil.h"

#include "FuzzSupport.h"
#include "tests/support/ExactDecimal.h"
#include "tests/support/XercesNumberReference.h"
#include "tests/support/XmlText.h"

using QEL::XMLStrUtil;

namespace {

std::uint64_t Bits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void CheckText(const XMLCh* text)
{
    QEL_FUZZ_CHECK(XMLStrUtil::XMLStrToInt(text) == qelref::XercesInt(text));
    double mine = -7.25;
    double theirs = -7.25;
    const bool mineRead = XMLStrUtil::XMLStrToDouble(text, mine);
    QEL_FUZZ_CHECK(mineRead == qelref::XercesDouble(text, theirs));
    QEL_FUZZ_CHECK(Bits(mine) == Bits(theirs));
    QEL_FUZZ_CHECK(XMLStrUtil::XMLStrToAStr(text) == qelref::XercesAStr(text));
}

void CheckTransform(const std::string& text)
{
    QEL::Matrix3d matrix;
    XMLStrUtil::GetTransfFromStr(QEL::StandIn::Utf8(text), matrix);
    QEL_FUZZ_CHECK(matrix == qelref::XercesTransform(QEL::StandIn::Utf8(text)));
}

// The first 8 bytes give the double (its sign, its 52 mantissa bits and an
// exponent field of 0 to 3: subnormals and the smallest normals), the 9th
// the notation and the change.
void CheckExactDecimal(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    bits &= 0x803FFFFFFFFFFFFFull;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    const std::uint8_t how = data[8];
    std::string text = how & 1 ? qeltest::ExactScientific(value) : qeltest::ExactDecimal(value);
    // Where a digit is added, dropped or changed: the end of the digits.
    std::size_t at = text.find('e');
    if (at == std::string::npos)
        at = text.size();
    const char digit = static_cast<char>('0' + (how >> 4) % 10);
    switch ((how >> 1) & 7) {
    case 1: text.insert(at, 1, digit); break;
    case 2:
        if (at > 1)
            text.erase(at - 1, 1);
        break;
    case 3:
        if (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9')
            text[at - 1] = digit;
        break;
    case 4: text.insert(at, "000"); break;
    case 5: text.insert(text[0] == '-' ? 1 : 0, "00"); break;
    default: break;
    }
    const qeltest::XmlString xml(text.begin(), text.end());
    CheckText(xml.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();

    qeltest::XmlString latin;
    qeltest::XmlString units;
    qelfuzz::XmlTexts(data, size, latin, units);
    CheckText(latin.c_str());
    CheckText(units.c_str());
    CheckExactDecimal(data, size);

    // The bytes as a whole transform text, and as the last of sixteen
    // numbers after an identity's first fifteen.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckTransform(bytes);
    CheckTransform("1,0,0,0,0,1,0,0,0,0,1,0,0,0,0," + bytes);
    return 0;
}
