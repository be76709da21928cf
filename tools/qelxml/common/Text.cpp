#include "common/Text.h"

#include <qel_api/UTF8String.h>

namespace qelxml {

std::string Utf8(const XMLCh* text)
{
    if (!text)
        return std::string();
    return QEL::UTF8String(QEL::UTF16String(text)).Str();
}

std::string Narrow(const QEL::UTF16String& text)
{
    return QEL::UTF8String(text).Str();
}

std::string OneLine(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0x0F];
        } else {
            line += c;
        }
    }
    return line;
}

std::string Plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace qelxml
