// String and path helpers of the framework.
#pragma once

#include "qel_api/IdSet.h"
#include "qel_api/QelApiExport.h"
#include "qel_api/UTF16String.h"
#include "qel_api/UTF8String.h"

namespace QEL {

class QEL_API_EXPORT StringUtil {
public:
    /// `value` formatted with a printf integer format such as "%d".
    static UTF8String FromInt(int value, const char* format);
    /// Pieces of `text` between occurrences of `separator`, in order.
    static IdSet Split(const UTF8String& text, const UTF8String& separator, bool keepEmpty);
    /// Converts the zero-terminated `text` in `base` into `value`; says
    /// whether it could.
    static bool ToInt(const char* text, int& value, int base);

    /// Last element of `path`.
    static UTF16String ExtractFileName(const UTF16String& path);
    /// Last element of `path` without its extension.
    static UTF16String ExtractFileNameNoExtension(const UTF16String& path);
    /// The directory part of `path`, without a trailing separator.
    static UTF16String ExtractBranchPath(const UTF16String& path);
};

}  // namespace QEL
