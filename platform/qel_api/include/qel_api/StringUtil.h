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
    static UTF8String FromInt(int value, const char* format = "%d");
    /// Pieces of `text` between occurrences of `separator`, in order. With
    /// `keepEmpty` false, empty pieces (doubled, leading or trailing
    /// separators) are left out. An empty separator gives `text` whole.
    static IdSet Split(const UTF8String& text, const UTF8String& separator, bool keepEmpty);
    /// Converts the whole of `text` in `base`. On failure (no digits,
    /// trailing characters, out of `int` range) returns false and leaves
    /// `value` unchanged.
    static bool ToInt(const char* text, int& value, int base = 10);

    /// Last element of `path` (after the last separator).
    static UTF16String ExtractFileName(const UTF16String& path);
    /// Last element of `path` without its extension (from its last '.').
    static UTF16String ExtractFileNameNoExtension(const UTF16String& path);
    /// Everything before the last element, without the trailing separator;
    /// empty for a bare file name, the root itself for a file at the root.
    static UTF16String ExtractBranchPath(const UTF16String& path);
    /// Position of the separator in front of the last element, or -1.
    static int LastSeparator(const UTF16String& path);
    /// The host's preferred path separator.
    static UTF16String::Unit PathSeparator();
    static bool IsPathSeparator(UTF16String::Unit ch);
};

}  // namespace QEL
