#include "qel_xml_util/text/XMLStrUtil.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLDouble.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/AssertOption.h>

#include "qel_xml_util/text/XStr.h"

using xercesc::XMLPlatformUtils;
using xercesc::XMLString;

namespace QEL {

namespace {

bool IsXmlSpace(XMLCh c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// parseInt converts through a C long and narrows it, which wraps on hosts
// with a 64-bit long. This tells whether the text it accepted fits an int.
bool FitsInt(const XMLCh* text)
{
    const XMLCh* p = text;
    while (IsXmlSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        ++p;
    }
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        magnitude = magnitude * 10 + (*p - u'0');
        if (magnitude > limit)
            return false;
    }
    return true;
}

}  // namespace

UTF8String XMLStrUtil::XMLStrToAStr(const XMLCh* text)
{
    if (!text)
        return UTF8String("");
    char* bytes = XMLString::transcode(text, XMLPlatformUtils::fgMemoryManager);
    UTF8String result(bytes);
    XMLString::release(&bytes, XMLPlatformUtils::fgMemoryManager);
    return result;
}

UTF16String XMLStrUtil::XMLStrToWStr(const XMLCh* text)
{
    if (!text)
        return UTF16String(UTF8String(""));
    return UTF16String(reinterpret_cast<const char16_t*>(text));
}

int XMLStrUtil::XMLStrToInt(const XMLCh* text)
{
    try {
        int value = XMLString::parseInt(text, XMLPlatformUtils::fgMemoryManager);
        return FitsInt(text) ? value : 0;
    } catch (...) {
        return 0;
    }
}

bool XMLStrUtil::XMLStrToDouble(const XMLCh* text, double& value)
{
    if (!text)
        return false;
    try {
        xercesc::XMLDouble number(text, XMLPlatformUtils::fgMemoryManager);
        value = number.getValue();
        return true;
    } catch (...) {
        return false;
    }
}

void XMLStrUtil::SplitStr(const UTF8String& text, const UTF8String& separator, std::vector<UTF8String>& pieces)
{
    const std::int32_t length = text.Length();
    std::int32_t start = 0;
    std::int32_t p = text.Find(separator, 0);
    while (p >= 0) {
        UTF8String piece = text.Substr(start, p - start);
        piece.Trim(' ');
        if (!piece.IsEmpty())
            pieces.push_back(std::move(piece));
        start = p + 1;
        p = text.Find(separator, start);
    }
    if (length - start > 0) {
        UTF8String rest = text.Substr(start, length - start);
        rest.Trim(' ');
        if (!rest.IsEmpty())
            pieces.push_back(std::move(rest));
    }
}

bool XMLStrUtil::StringToUnitType(const UTF8String& text, UnitTypeEnum& unit)
{
    // The names are compared as zero-terminated texts: a zero byte inside
    // `text` would otherwise let "kUnitType_Meter" and anything behind it match.
    if (text.IsEmpty() || std::strlen(text.Value()) != text.Bytes())
        return false;
    for (unsigned i = 0; i < 50; ++i) {
        if (XMLString::compareString(text.Value(), XStr::UnitTypetoStr(static_cast<UnitTypeEnum>(i))) == 0) {
            unit = static_cast<UnitTypeEnum>(i);
            return true;
        }
    }
    return false;
}

void XMLStrUtil::GetTransfFromStr(const UTF8String& text, Matrix3d& matrix)
{
    matrix = Matrix3d();
    AssertOption::IsAssertEnabled();
    std::vector<UTF8String> pieces;
    SplitStr(text, UTF8String(","), pieces);
    if (pieces.size() != 16)
        return;
    double m[4][4];
    for (int k = 0; k < 16; ++k) {
        XStr piece(pieces[static_cast<std::size_t>(k)].Value());
        double number = 0.0;
        bool converted = XMLStrToDouble(piece.unicodeForm(), number);
        AssertOption::IsAssertEnabled();
        if (!converted)
            return;
        m[k / 4][k % 4] = number;
    }
    bool accepted = matrix.SetHomogeneousTransf(m);
    AssertOption::IsAssertEnabled();
    if (!accepted)
        matrix = Matrix3d();
}

}  // namespace QEL
