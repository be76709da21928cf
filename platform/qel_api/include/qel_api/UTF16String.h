// UTF-16 text with value semantics.
#pragma once

#include <cstddef>
#include <string>

#include "qel_api/QelApiExport.h"

namespace QEL {

class UTF8String;

/// A string of UTF-16 code units, the same unit as Xerces' XMLCh on every
/// host this framework builds for: wchar_t on Windows, char16_t elsewhere.
/// Positions are unit offsets (-1: none).
class QEL_API_EXPORT UTF16String {
public:
#if defined(_WIN32)
    using Unit = wchar_t;
#else
    using Unit = char16_t;
#endif
    using Units = std::basic_string<Unit>;

    UTF16String() = default;
    /// Copies up to the terminating zero; null gives "".
    UTF16String(const Unit* text);  // NOLINT(google-explicit-constructor)
    UTF16String(const Unit* text, std::size_t count);
#if defined(_WIN32)
    /// UTF-16 units spelt as char16_t (u"..." literals): the same units.
    UTF16String(const char16_t* text);  // NOLINT(google-explicit-constructor)
    UTF16String(const char16_t* text, std::size_t count);
#endif
    explicit UTF16String(Units text) : m_text(std::move(text)) {}
    /// UTF-8 to UTF-16; malformed bytes become U+FFFD.
    explicit UTF16String(const UTF8String& text);

    /// Zero-terminated units.
    const Unit* Value() const
    {
        return m_text.c_str();
    }
    int Length() const
    {
        return static_cast<int>(m_text.size());
    }
    bool IsEmpty() const
    {
        return m_text.empty();
    }

    UTF16String& Append(const UTF16String& tail);
    UTF16String& Append(const Unit* tail);
    UTF16String& Append(Unit ch);

    /// Last position of `ch`, or -1 when absent.
    int RFind(Unit ch) const;
    /// Up to `count` units from `start`; a negative count takes the rest.
    UTF16String Substr(int start, int count = -1) const;

    const Units& Str() const
    {
        return m_text;
    }

    friend bool operator<(const UTF16String& a, const UTF16String& b)
    {
        return a.m_text < b.m_text;
    }
    friend bool operator==(const UTF16String& a, const UTF16String& b)
    {
        return a.m_text == b.m_text;
    }
    friend bool operator!=(const UTF16String& a, const UTF16String& b)
    {
        return a.m_text != b.m_text;
    }

private:
    Units m_text;
};

}  // namespace QEL
