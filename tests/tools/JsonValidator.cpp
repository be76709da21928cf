/*
 * Decides whether a text is UTF-8 and exactly one JSON value, without building a tree of it.
 * IsValidJson first scans the encoding and only then lets a Validator parse by recursive descent.
 * Value picks a method by the first character, and Object and Array call back into it one level
 * deeper. They share one cursor, m_pos, which moves only forward and stays where a method gave up,
 * so Document can name the place in the error.
 */
#include "tests/tools/JsonValidator.h"

#include <cctype>
#include <cstring>

namespace qeltest {

namespace {

class Validator {
public:
    explicit Validator(const std::string& text) : m_text(text) {}

    bool Document(std::string& error)
    {
        Space();
        // The comma operator skips trailing whitespace before the end is compared, so "1 " passes
        // and "1 2" fails with the cursor at the 2.
        const bool ok = Value(0) && (Space(), m_pos == m_text.size());
        // The cursor never passes the end of the text, so substr() cannot throw; at the very end
        // it adds nothing.
        if (!ok)
            error = "invalid JSON at byte " + std::to_string(m_pos) + ": ..." + m_text.substr(m_pos, 40);
        return ok;
    }

private:
    bool Value(int depth)
    {
        // The depth limit bounds the recursion, so deeply nested input gives a failure and no
        // stack overflow. The outermost value has depth 0, so 257 nested values are the most
        // accepted.
        if (depth > 256 || m_pos >= m_text.size())
            return false;
        switch (m_text[m_pos]) {
        case '{': return Object(depth);
        case '[': return Array(depth);
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }

    bool Object(int depth)
    {
        ++m_pos;
        Space();
        if (Peek('}'))
            return ++m_pos, true;
        for (;;) {
            Space();
            // A name is required after each comma, so {"a":1,} fails. Names are not compared with
            // each other, so duplicates pass.
            if (!Peek('"') || !String())
                return false;
            Space();
            if (!Peek(':'))
                return false;
            ++m_pos;
            Space();
            if (!Value(depth + 1))
                return false;
            Space();
            if (Peek('}'))
                return ++m_pos, true;
            if (!Peek(','))
                return false;
            ++m_pos;
        }
    }

    bool Array(int depth)
    {
        ++m_pos;
        Space();
        if (Peek(']'))
            return ++m_pos, true;
        for (;;) {
            Space();
            // After a comma a "]" reaches Number through Value and fails there, which rules out
            // [1,].
            if (!Value(depth + 1))
                return false;
            Space();
            if (Peek(']'))
                return ++m_pos, true;
            if (!Peek(','))
                return false;
            ++m_pos;
        }
    }

    bool String()
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"')
                return ++m_pos, true;
            // Control characters must be escaped inside a string, so a raw newline ends the check
            // here.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_pos;
                if (m_pos >= m_text.size())
                    return false;
                const char e = m_text[m_pos];
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (m_pos + i >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[m_pos + i])))
                            return false;
                    // Stops on the last hex digit; the shared step at the end of the loop moves
                    // past it, as it does for a one-letter escape.
                    m_pos += 4;
                } else if (!std::strchr("\"\\/bfnrt", e)) {
                    return false;
                }
            }
            ++m_pos;
        }
        return false;
    }

    bool Number()
    {
        const std::size_t start = m_pos;
        if (Peek('-'))
            ++m_pos;
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (Peek('0')) {
            ++m_pos;
        } else if (!Digits()) {
            return false;
        }
        if (Peek('.')) {
            ++m_pos;
            if (!Digits())
                return false;
        }
        if (Peek('e') || Peek('E')) {
            ++m_pos;
            if (Peek('+') || Peek('-'))
                ++m_pos;
            if (!Digits())
                return false;
        }
        return m_pos > start;
    }

    bool Digits()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    bool Word(const char* word)
    {
        const std::size_t length = std::strlen(word);
        if (m_text.compare(m_pos, length, word) != 0)
            return false;
        m_pos += length;
        return true;
    }

    bool Peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void Space()
    {
        // strchr() also finds the terminator of its list, so without the last test a NUL byte
        // would count as whitespace.
        while (m_pos < m_text.size() && std::strchr(" \t\r\n", m_text[m_pos]) && m_text[m_pos] != '\0')
            ++m_pos;
    }

    // Held by reference: the text must outlive the Validator.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

bool IsValidJson(const std::string& text, std::string& error)
{
    // JSON text is UTF-8: every lead byte followed by its continuation bytes.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80             ? 1
                                   : (c & 0xE0) == 0xC0 ? 2
                                   : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0 ? 4
                                                        : 0;
        // The length is tested before the continuation bytes are read, so a sequence cut off at
        // the end is refused without reading past it. A stray continuation byte such as 0x80 has
        // length 0.
        bool ok = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            error = "not UTF-8 at byte " + std::to_string(i);
            return false;
        }
        i += length;
    }
    return Validator(text).Document(error);
}

}  // namespace qeltest
