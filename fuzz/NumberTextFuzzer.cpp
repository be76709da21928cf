// The library's own reading of integer, double and transform texts against
// Xerces' reading of the same text (tests/support/XercesNumberReference.h): the
// same acceptance, the same int, the same double to the bit (signed zeros
// and infinities included), the same 8-bit text, the same transform.
#include <cstdint>
#include <cstring>
#include <string>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/text/XMLStrUtil.h"

#include "FuzzSupport.h"
#include "support/XercesNumberReference.h"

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
    XMLStrUtil::GetTransfFromStr(QEL::UTF8String(text), matrix);
    QEL_FUZZ_CHECK(matrix == qelref::XercesTransform(QEL::UTF8String(text)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();

    std::u16string latin;
    std::u16string units;
    qelfuzz::XmlTexts(data, size, latin, units);
    CheckText(latin.c_str());
    CheckText(units.c_str());

    // The bytes as a whole transform text, and as the last of sixteen
    // numbers after an identity's first fifteen.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckTransform(bytes);
    CheckTransform("1,0,0,0,0,1,0,0,0,0,1,0,0,0,0," + bytes);
    return 0;
}
