// What the library reads off a UTF16String beyond the framework's own
// operations, through Value() alone: its length, whether it is empty, its
// units as a standard string. Internal to the library.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

namespace QEL {

static_assert(std::is_same<const XMLCh*, decltype(std::declval<const UTF16String&>().Value())>::value,
              "XML text and UTF16String must share their code unit");

struct Utf16Text {
    using Units = std::basic_string<XMLCh>;

    /// Units up to the terminating zero.
    static int Length(const UTF16String& text)
    {
        return static_cast<int>(std::char_traits<XMLCh>::length(text.Value()));
    }
    static bool IsEmpty(const UTF16String& text) { return text.Value()[0] == 0; }
    /// Whether `text` holds a zero unit before its end: Value() ends at the
    /// first one, the UTF-8 form's byte count does not.
    static bool HasZero(const UTF16String& text)
    {
        const UTF8String bytes(text);
        return std::strlen(bytes.Value()) != bytes.Bytes();
    }
    static Units Of(const UTF16String& text) { return Units(text.Value()); }
    static bool Equal(const UTF16String& a, const UTF16String& b)
    {
        const XMLCh* x = a.Value();
        const XMLCh* y = b.Value();
        while (*x && *x == *y) {
            ++x;
            ++y;
        }
        return *x == *y;
    }
    /// The ASCII text `ascii` as a UTF16String.
    static UTF16String FromAscii(const char* ascii) { return UTF16String(UTF8String(ascii)); }
    /// The rest of `text` from unit `start`.
    static UTF16String From(const UTF16String& text, int start) { return text.Substr(start, -1); }
};

}  // namespace QEL
