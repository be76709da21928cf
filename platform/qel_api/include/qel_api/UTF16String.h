// UTF-16 text with value semantics.
#pragma once

#include <string>

#include "qel_api/QelApiExport.h"

namespace QEL {

class UTF8String;

namespace StandIn {
class Access;
}

/// A string of UTF-16 code units, the same unit as Xerces' XMLCh on every
/// host this framework builds for: wchar_t on Windows, char16_t elsewhere.
/// Positions are unit offsets (-1: none).
class QEL_API_EXPORT UTF16String {
#if defined(_WIN32)
    using Unit = wchar_t;
#else
    using Unit = char16_t;
#endif

public:
    UTF16String() = default;
    /// Copies up to the terminating zero; null gives "".
    UTF16String(const Unit* text);  // NOLINT(google-explicit-constructor)
    /// UTF-8 to UTF-16; malformed bytes become U+FFFD.
    explicit UTF16String(const UTF8String& text);

    /// Zero-terminated units.
    const Unit* Value() const
    {
        return m_text.c_str();
    }

    /// Extends the string in place.
    UTF16String& Append(const UTF16String& tail);

    /// Last position of `ch`, or -1 when absent.
    int RFind(Unit ch) const;
    /// Up to `count` units from `start`; a negative count takes the rest.
    UTF16String Substr(int start, int count) const;

private:
    // The stand-in's model-building functions make and read any units.
    friend class StandIn::Access;
    friend class UTF8String;
    std::basic_string<Unit> m_text;
};

}  // namespace QEL
