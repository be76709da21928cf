/*
 * Holds text as UTF-16 units and converts it from UTF-8. The converting constructor decodes one
 * code point at a time with DecodeOne and writes it with AppendUtf16, so malformed input becomes
 * replacement characters instead of an error. Positions and counts are in units, not characters.
 */
#include "qel_api/UTF16String.h"

#include "qel_api/UTF8String.h"

namespace QEL {

namespace {

template <typename Units>
void AppendUtf16(Units& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<typename Units::value_type>(cp));
    } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<typename Units::value_type>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<typename Units::value_type>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at `s[i]`; advances `i` past what it consumed.
// Malformed, overlong and surrogate encodings give U+FFFD and consume one
// byte, so decoding always moves forward and never reads past `n`.
char32_t DecodeOne(const unsigned char* s, std::size_t n, std::size_t& i)
{
    unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte read is s[i + extra], so more than `extra` bytes must remain.
    if (n - i <= static_cast<std::size_t>(extra)) {
        // Not enough bytes left: only a complete prefix would be skipped.
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // E0 80 80 passes the continuation test but decodes to 0, below its minimum of 0x800, and is
    // refused here.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

UTF16String::UTF16String(const Unit* text)
{
    if (text)
        m_text = text;
}

UTF16String::UTF16String(const UTF8String& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.Value());
    const std::size_t n = text.Bytes();
    // Enough for any input: a sequence never yields more units than it has bytes, and a rejected
    // byte yields one.
    m_text.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            m_text.push_back(s[i++]);
            continue;
        }
        AppendUtf16(m_text, DecodeOne(s, n, i));
    }
}

UTF16String& UTF16String::Append(const UTF16String& tail)
{
    m_text += tail.m_text;
    return *this;
}

int UTF16String::RFind(Unit ch) const
{
    std::size_t pos = m_text.rfind(ch);
    return pos == std::basic_string<Unit>::npos ? -1 : static_cast<int>(pos);
}

UTF16String UTF16String::Substr(int start, int count) const
{
    // A start at or past the end gives empty text; without this test, substr would throw for a
    // start beyond the end.
    if (start < 0 || static_cast<std::size_t>(start) >= m_text.size())
        return UTF16String();
    UTF16String piece;
    piece.m_text = m_text.substr(static_cast<std::size_t>(start),
                                 count < 0 ? std::basic_string<Unit>::npos : static_cast<std::size_t>(count));
    return piece;
}

}  // namespace QEL
