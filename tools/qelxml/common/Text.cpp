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

std::string Plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace qelxml
