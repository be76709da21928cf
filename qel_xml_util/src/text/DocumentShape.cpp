#include "text/DocumentShape.h"

#include <cstdint>
#include <unordered_set>

namespace QEL {

const DocumentShape::LimitNames DocumentShape::kOptionMembers = {
    "DocumentLoadOptions::bytes allows", "DocumentLoadOptions::nodes", "DocumentLoadOptions::attributesPerElement",
    "DocumentLoadOptions::names"};

namespace {

using Encoding = DocumentShape::Encoding;

// Beyond every character: a byte or unit that starts no character is
// 0x110000 plus its value, so that names differing only there stay two.
constexpr std::int32_t kNotACharacter = 0x110000;

// The document's characters, one at a time; -1 at the end.
class Characters {
public:
    Characters(const unsigned char* begin, const unsigned char* end, Encoding encoding)
        : m_at(begin),
          m_end(end),
          m_encoding(encoding)
    {}

    std::int32_t Next()
    {
        if (m_encoding == Encoding::Utf8)
            return NextUtf8();
        const std::int32_t unit = Unit();
        if (unit < 0 || unit < 0xD800 || unit > 0xDBFF)
            return unit;
        const unsigned char* const low = m_at;
        const std::int32_t next = Unit();
        if (next >= 0xDC00 && next <= 0xDFFF)
            return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        m_at = low;  // a lone high surrogate: the unit after it is read on its own
        return kNotACharacter + unit;
    }

private:
    std::int32_t Unit()
    {
        if (m_at == m_end)
            return -1;
        if (m_end - m_at < 2) {
            ++m_at;
            return kNotACharacter + 0x10000;  // half a unit at the end
        }
        const std::int32_t first = m_at[0];
        const std::int32_t second = m_at[1];
        m_at += 2;
        return m_encoding == Encoding::Utf16BigEndian ? (first << 8) | second : (second << 8) | first;
    }

    std::int32_t NextUtf8()
    {
        if (m_at == m_end)
            return -1;
        const std::int32_t lead = *m_at++;
        int length = 0;
        std::int32_t code = 0;
        std::int32_t least = 0;
        if (lead < 0x80)
            return lead;
        if ((lead & 0xE0) == 0xC0)
            length = 1, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 2, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 3, code = lead & 0x07, least = 0x10000;
        else
            return kNotACharacter + lead;
        if (m_end - m_at < length)
            return kNotACharacter + lead;
        for (int i = 0; i < length; ++i) {
            if ((m_at[i] & 0xC0) != 0x80)
                return kNotACharacter + lead;
            code = (code << 6) | (m_at[i] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return kNotACharacter + lead;
        m_at += length;
        return code;
    }

    const unsigned char* m_at;
    const unsigned char* const m_end;
    const Encoding m_encoding;
};

// White space, and the line ends XML 1.1 reads as '\n' (NEL, U+2028): none
// is a character of a name.
bool IsSpace(std::int32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x85 || c == 0x2028;
}

// Ends a name: white space and the characters around names in tags.
bool EndsName(std::int32_t c)
{
    return c < 0 || IsSpace(c) || c == '=' || c == '>' || c == '/' || c == '<';
}

char Upper(std::int32_t c)
{
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// The encoding an XML declaration names (upper-cased), empty when there is
// none; "?" when its name is no encoding name ([A-Za-z][A-Za-z0-9._-]*).
// Only the first 4096 characters are looked at: the parser is told the
// encoding the bytes are read in whatever the declaration says, so this
// only tells a document in another encoding from one in these.
std::string DeclaredEncoding(Characters text)
{
    std::u32string start;
    for (std::int32_t c = text.Next(); c >= 0 && start.size() < 4096; c = text.Next()) {
        start.push_back(static_cast<char32_t>(c));
        if (start.size() >= 2 && start[start.size() - 2] == '?' && start.back() == '>')
            break;
    }
    if (start.compare(0, 5, U"<?xml") != 0 || start.size() < 6 || !IsSpace(static_cast<std::int32_t>(start[5])))
        return std::string();
    const std::size_t key = start.find(U"encoding");
    if (key == std::u32string::npos)
        return std::string();
    std::size_t at = key + 8;
    while (at < start.size() && IsSpace(static_cast<std::int32_t>(start[at])))
        ++at;
    if (at == start.size() || start[at] != '=')
        return "?";
    ++at;
    while (at < start.size() && IsSpace(static_cast<std::int32_t>(start[at])))
        ++at;
    if (at == start.size() || (start[at] != '"' && start[at] != '\''))
        return "?";
    const char32_t quote = start[at++];
    std::string name;
    for (; at < start.size() && start[at] != quote; ++at) {
        const char32_t c = start[at];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!(letter || (other && !name.empty())) || name.size() == 40)
            return "?";
        name += Upper(static_cast<std::int32_t>(c));
    }
    return at < start.size() && !name.empty() ? name : "?";
}

class Scanner {
public:
    Scanner(Characters& text, const DocumentLoadOptions& options, const DocumentShape::LimitNames& names)
        : m_text(text),
          m_options(options),
          m_limitNames(names)
    {}

    std::string Run()
    {
        bool inText = false;
        for (std::int32_t c = m_text.Next(); c >= 0;) {
            if (c != '<') {
                if (!inText && !Node())
                    return m_reason;
                inText = true;
                c = m_text.Next();
                continue;
            }
            inText = false;
            c = Markup();
            if (!m_reason.empty())
                return m_reason;
        }
        return std::string();
    }

private:
    // After a '<': the character that follows the markup.
    std::int32_t Markup()
    {
        std::int32_t c = m_text.Next();
        if (c == '/')
            return SkipPast(U">");
        if (c == '?') {
            Node();
            return SkipPast(U"?>");
        }
        if (c == '!') {
            Node();
            c = m_text.Next();
            if (c == '-')
                return SkipPast(U"-->");
            if (c == '[')
                return SkipPast(U"]]>");
            return SkipDeclaration(c);
        }
        if (EndsName(c))
            return c;
        // A start tag: its name, then its attributes.
        if (!Node())
            return -1;
        c = Name(c);
        std::uint64_t attributes = 0;
        for (;;) {
            while (IsSpace(c))
                c = m_text.Next();
            if (c < 0 || c == '>' || c == '<')
                return c == '>' ? m_text.Next() : c;
            if (c == '/' || c == '=') {
                c = m_text.Next();
                continue;
            }
            if (c == '"' || c == '\'') {
                c = SkipPast(c == '"' ? U"\"" : U"'");
                continue;
            }
            if (++attributes > m_options.attributesPerElement) {
                m_reason = "an element has more than " + std::to_string(m_options.attributesPerElement) +
                           " attributes (" + m_limitNames.attributesPerElement + " sets the limit)";
                return -1;
            }
            if (!Node())
                return -1;
            c = Name(c);
        }
    }

    // Reads a name that starts with `c`; the character after it. Kept as
    // UTF-8 (no longer than the document's own bytes for a UTF-8 document,
    // half as long again for UTF-16); what starts no character as 0xFF and
    // its value, which no UTF-8 holds.
    std::int32_t Name(std::int32_t c)
    {
        std::string name;
        while (!EndsName(c)) {
            Append(name, c);
            c = m_text.Next();
        }
        if (m_names.insert(name).second && m_names.size() > m_options.names)
            m_reason = "the document has more than " + std::to_string(m_options.names) +
                       " distinct element and attribute names (" + m_limitNames.names + " sets the limit)";
        return c;
    }

    static void Append(std::string& name, std::int32_t c)
    {
        const auto byte = [&name](std::int32_t value) { name.push_back(static_cast<char>(value)); };
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else if (c < kNotACharacter) {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xFF);
            byte((c - kNotACharacter) >> 16);
            byte(((c - kNotACharacter) >> 8) & 0xFF);
            byte((c - kNotACharacter) & 0xFF);
        }
    }

    // Passes over everything up to and including `end` (at most three
    // characters); the character after it.
    std::int32_t SkipPast(const char32_t* end)
    {
        const std::size_t length = std::char_traits<char32_t>::length(end);
        std::int32_t last[3] = {-1, -1, -1};
        for (std::int32_t c = m_text.Next(); c >= 0; c = m_text.Next()) {
            last[0] = last[1];
            last[1] = last[2];
            last[2] = c;
            bool found = true;
            for (std::size_t i = 0; i < length; ++i)
                found = found && last[3 - length + i] == static_cast<std::int32_t>(end[i]);
            if (found)
                return m_text.Next();
        }
        return -1;
    }

    // A "<!DOCTYPE ...>" or other declaration, with a bracketed part and
    // quoted texts: the character after its '>'.
    std::int32_t SkipDeclaration(std::int32_t c)
    {
        int depth = 0;
        for (; c >= 0; c = m_text.Next()) {
            if (c == '"' || c == '\'') {
                const std::int32_t quote = c;
                do
                    c = m_text.Next();
                while (c >= 0 && c != quote);
                if (c < 0)
                    return -1;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']' && depth > 0) {
                --depth;
            } else if (c == '>' && depth == 0) {
                return m_text.Next();
            }
        }
        return -1;
    }

    bool Node()
    {
        if (++m_nodes <= m_options.nodes)
            return true;
        m_reason = "the document has more than " + std::to_string(m_options.nodes) +
                   " nodes (elements, attributes, texts, comments; " + m_limitNames.nodes + " sets the limit)";
        return false;
    }

    Characters& m_text;
    const DocumentLoadOptions& m_options;
    const DocumentShape::LimitNames& m_limitNames;
    std::uint64_t m_nodes = 0;
    std::unordered_set<std::string> m_names;
    std::string m_reason;
};

}  // namespace

const char* DocumentShape::EncodingName() const
{
    switch (m_encoding) {
    case Encoding::Utf16LittleEndian: return "UTF-16LE";
    case Encoding::Utf16BigEndian: return "UTF-16BE";
    case Encoding::Utf8: break;
    }
    return "UTF-8";
}

bool DocumentShape::FindEncoding(const unsigned char* bytes, std::size_t size)
{
    // By the first bytes, as XML's own rules tell encodings apart; the
    // four-byte forms first, since a UTF-32LE mark begins as UTF-16LE's.
    struct Start {
        unsigned char head[4];
        std::size_t length;
        const char* refused;  // null: read in `encoding`
        Encoding encoding;
    };
    static const Start kStarts[] = {
        {{0x00, 0x00, 0xFE, 0xFF}, 4, "UTF-32BE", Encoding::Utf8},
        {{0xFF, 0xFE, 0x00, 0x00}, 4, "UTF-32LE", Encoding::Utf8},
        {{0x00, 0x00, 0x00, 0x3C}, 4, "UTF-32BE", Encoding::Utf8},
        {{0x3C, 0x00, 0x00, 0x00}, 4, "UTF-32LE", Encoding::Utf8},
        {{0x00, 0x00, 0x3C, 0x00}, 4, "UCS-4 in an unusual byte order", Encoding::Utf8},
        {{0x00, 0x3C, 0x00, 0x00}, 4, "UCS-4 in an unusual byte order", Encoding::Utf8},
        {{0x4C, 0x6F, 0xA7, 0x94}, 4, "EBCDIC", Encoding::Utf8},
        {{0xEF, 0xBB, 0xBF, 0x00}, 3, nullptr, Encoding::Utf8},
        {{0xFF, 0xFE, 0x00, 0x00}, 2, nullptr, Encoding::Utf16LittleEndian},
        {{0xFE, 0xFF, 0x00, 0x00}, 2, nullptr, Encoding::Utf16BigEndian},
        {{0x3C, 0x00, 0x00, 0x00}, 2, nullptr, Encoding::Utf16LittleEndian},
        {{0x00, 0x3C, 0x00, 0x00}, 2, nullptr, Encoding::Utf16BigEndian},
    };
    m_skip = 0;
    m_encoding = Encoding::Utf8;
    for (const Start& start : kStarts) {
        bool match = size >= start.length;
        for (std::size_t i = 0; match && i < start.length; ++i)
            match = bytes[i] == start.head[i];
        if (!match)
            continue;
        if (start.refused) {
            m_reason = std::string("the document is encoded in ") + start.refused +
                       "; only UTF-8 and UTF-16 documents are read";
            return false;
        }
        m_encoding = start.encoding;
        // A byte-order mark is no character of the document.
        m_skip = start.head[0] == 0xEF || start.head[0] == 0xFF || start.head[0] == 0xFE ? start.length : 0;
        break;
    }
    const std::string declared = DeclaredEncoding(Characters(bytes + m_skip, bytes + size, m_encoding));
    if (declared.empty())
        return true;
    const bool wide = m_encoding != Encoding::Utf8;
    if (!wide && (declared == "UTF-8" || declared == "UTF8"))
        return true;
    if (wide && (declared == "UTF-16" || declared == "UTF-16LE" || declared == "UTF-16BE"))
        return true;
    if (declared == "?")
        m_reason = "the XML declaration names no valid encoding; only UTF-8 and UTF-16 documents are read";
    else if (declared == "UTF-8" || declared == "UTF8" || declared.compare(0, 6, "UTF-16") == 0)
        m_reason = "the XML declaration says " + declared + ", but the document is written in " +
                   (wide ? "UTF-16" : "8-bit characters");
    else
        m_reason = "the document is encoded in " + declared + "; only UTF-8 and UTF-16 documents are read";
    return false;
}

bool DocumentShape::Scan(const unsigned char* bytes, std::size_t size)
{
    m_reason.clear();
    if (!FindEncoding(bytes, size))
        return false;
    Characters text(bytes + m_skip, bytes + size, m_encoding);
    m_reason = Scanner(text, m_options, m_names).Run();
    return m_reason.empty();
}

}  // namespace QEL
