#include "qel_xml_util/text/XMLStrUtil.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/AssertOption.h>

#include "qel_xml_util/text/XStr.h"
#include "text/NumberText.h"

using xercesc::XMLPlatformUtils;
using xercesc::XMLString;

namespace QEL {

namespace {

const XMLCh* TextEnd(const XMLCh* text)
{
    return text + std::char_traits<XMLCh>::length(text);
}

}  // namespace

UTF8String XMLStrUtil::XMLStrToAStr(const XMLCh* text)
{
    if (!text)
        return UTF8String("");
    const XMLCh* end = TextEnd(text);
    if (NumberText::IsAscii(text, end))
        return UTF8String(std::string(text, end).c_str());  // every local code page keeps ASCII as it is
    char* bytes = XMLString::transcode(text, XMLPlatformUtils::fgMemoryManager);
    UTF8String result(bytes);
    XMLString::release(&bytes, XMLPlatformUtils::fgMemoryManager);
    return result;
}

UTF16String XMLStrUtil::XMLStrToWStr(const XMLCh* text)
{
    if (!text)
        return UTF16String(UTF8String(""));
    return UTF16String(text);
}

int XMLStrUtil::XMLStrToInt(const XMLCh* text)
{
    int value = 0;
    return XMLStrToInt(text, value) ? value : 0;
}

bool XMLStrUtil::XMLStrToInt(const XMLCh* text, int& value)
{
    return text && NumberText::ParseInt(text, TextEnd(text), value);
}

bool XMLStrUtil::XMLStrToDouble(const XMLCh* text, double& value)
{
    return text && NumberText::ParseDouble(text, TextEnd(text), value);
}

void XMLStrUtil::SplitStr(const UTF8String& text, const UTF8String& separator, std::vector<UTF8String>& pieces)
{
    // The piece [from, to) trimmed of spaces (0x20 only), if anything is left:
    // the bounds are found first, so only the trimmed piece is copied.
    const char* bytes = text.Value();
    auto appendTrimmed = [&](std::int32_t from, std::int32_t to) {
        while (from < to && bytes[from] == ' ')
            ++from;
        while (to > from && bytes[to - 1] == ' ')
            --to;
        if (to > from)
            pieces.push_back(text.Substr(from, to - from));
    };
    const std::int32_t length = text.Length();
    std::int32_t start = 0;
    std::int32_t p = text.Find(separator, 0);
    while (p >= 0) {
        appendTrimmed(start, p);
        start = p + 1;
        p = text.Find(separator, start);
    }
    if (length - start > 0)
        appendTrimmed(start, length);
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
    pieces.reserve(16);
    SplitStr(text, UTF8String(","), pieces);
    if (pieces.size() != 16)
        return;
    double m[4][4];
    for (int k = 0; k < 16; ++k) {
        // A piece is read up to its first zero byte, as its XML text would be.
        const char* begin = pieces[static_cast<std::size_t>(k)].Value();
        const char* end = begin + std::strlen(begin);
        double number = 0.0;
        bool converted = false;
        if (NumberText::IsAscii(begin, end))
            converted = NumberText::ParseDouble(begin, end, number);
        else
            converted = XMLStrToDouble(XStr(begin).unicodeForm(), number);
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
