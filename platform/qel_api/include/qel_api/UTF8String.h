// UTF-8 text with value semantics.
#pragma once

#include <cstddef>
#include <string>

#include "qel_api/QelApiExport.h"

namespace QEL {

class UTF16String;

namespace StandIn {
class Access;
}

/// A string of UTF-8 bytes. Positions and lengths are byte offsets and
/// byte counts, handled as 32-bit signed values (-1 means "not found").
class QEL_API_EXPORT UTF8String {
public:
    UTF8String() = default;
    /// Stores the bytes unchanged up to the terminating zero; null gives "".
    UTF8String(const char* text);  // NOLINT(google-explicit-constructor)
    /// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
    explicit UTF8String(const UTF16String& text);

    UTF8String& operator=(const char* text);

    /// Zero-terminated bytes.
    const char* Value() const { return m_text.c_str(); }
    /// Byte count without the terminating zero.
    std::size_t Bytes() const { return m_text.size(); }
    int Length() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }

    /// First position of `what` at or after `start`, or -1.
    int Find(const UTF8String& what, int start) const;
    /// Up to `count` bytes from `start`; a negative count takes the rest.
    UTF8String Substr(int start, int count) const;
    /// Removes leading and trailing `ch` in place.
    UTF8String& Trim(char ch);

    friend bool operator<(const UTF8String& a, const UTF8String& b) { return a.m_text < b.m_text; }
    friend bool operator==(const UTF8String& a, const UTF8String& b) { return a.m_text == b.m_text; }

private:
    // The stand-in's model-building functions make and read any bytes.
    friend class StandIn::Access;
    std::string m_text;
};

}  // namespace QEL
