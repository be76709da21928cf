/*
 * Holds text as UTF-8 bytes and converts it from UTF-16, joining surrogate pairs before AppendUtf8
 * encodes the code point. Unpaired surrogates become U+FFFD. Find, Substr and their positions work
 * in bytes, so a cut can fall inside a multi-byte character.
 */
#include "qel_api/UTF8String.h"

#include "qel_api/UTF16String.h"

namespace QEL {

namespace {

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC: four bits in the lead byte, then six in
        // each following byte.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Null is mapped to empty text because std::string must not be built from a null pointer.
UTF8String::UTF8String(const char* text) : m_text(text ? text : "") {}

UTF8String::UTF8String(const UTF16String& text)
{
    const auto* in = text.m_text.data();
    const std::size_t n = text.m_text.size();
    // A lower bound only: each unit needs at least one byte, and non-ASCII text makes the string
    // grow further.
    m_text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = in[i];
        if (u < 0x80) {
            m_text.push_back(static_cast<char>(u));
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                char32_t low = in[++i];
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment above has
                // already consumed the low half.
                AppendUtf8(m_text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            } else {
                // The unit after a lone high surrogate is not consumed; the next pass handles it
                // by itself.
                AppendUtf8(m_text, 0xFFFD);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(m_text, 0xFFFD);
        } else {
            AppendUtf8(m_text, u);
        }
    }
}

UTF8String& UTF8String::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

int UTF8String::Find(const UTF8String& what, int start) const
{
    // A start equal to the size is allowed, so an empty `what` is found at the very end.
    if (start < 0 || static_cast<std::size_t>(start) > m_text.size())
        return -1;
    std::size_t pos = m_text.find(what.m_text, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

UTF8String UTF8String::Substr(int start, int count) const
{
    if (start < 0 || static_cast<std::size_t>(start) >= m_text.size())
        return UTF8String();
    UTF8String piece;
    piece.m_text =
        m_text.substr(static_cast<std::size_t>(start), count < 0 ? std::string::npos : static_cast<std::size_t>(count));
    return piece;
}

UTF8String& UTF8String::Trim(char ch)
{
    std::size_t first = m_text.find_first_not_of(ch);
    // Text made only of `ch`, or empty, has no first position to keep; substr would throw on npos.
    if (first == std::string::npos) {
        m_text.clear();
        return *this;
    }
    std::size_t last = m_text.find_last_not_of(ch);
    // For "xxaxx" and 'x', first and last are both 2, so one byte is kept.
    m_text = m_text.substr(first, last - first + 1);
    return *this;
}

}  // namespace QEL
