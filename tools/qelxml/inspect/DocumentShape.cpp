/*
 * Counts what a document holds in one forward walk over its bytes and gives up with a reason once
 * a limit is passed; no tree is built. Units turns blocks of the file into bytes or 16-bit units,
 * and Scanner draws on it with one unit of look-ahead, which its methods take as an argument and
 * hand back as their result, -1 standing for the end. Failure travels separately, as a text in
 * m_reason that Run tests after each piece of markup. Scan ties the two together and passes that
 * text on.
 */
#include "inspect/DocumentShape.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>

#include "common/CommandLine.h"

namespace qelxml {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// The document's code units, read block by block: bytes, or 16-bit units of
// either byte order.
class Units {
public:
    Units(std::FILE* file, std::uint64_t maxBytes)
        : m_file(file),
          m_left(maxBytes),
          m_block(new unsigned char[kBlockSize])
    {
        // Three bytes are enough to tell the width and order of the units. The seek puts them
        // back, as they may be text: "<a>" must still be scanned, while a mark is skipped below.
        unsigned char head[3] = {0, 0, 0};
        const std::size_t got = std::fread(head, 1, 3, m_file);
        std::fseek(m_file, 0, SEEK_SET);
        if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == '<' && head[1] == 0)))
            m_width = 2, m_bigEndian = false;
        else if (got >= 2 && ((head[0] == 0xFE && head[1] == 0xFF) || (head[0] == 0 && head[1] == '<')))
            m_width = 2, m_bigEndian = true;
        // A byte-order mark is no text of the document.
        const bool utf8Mark = got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
        // Two-byte units are also recognised by a bare '<' (3C 00 or 00 3C). That is markup and
        // must be kept, so the first two bytes are a mark only when neither is '<'.
        const bool utf16Mark = m_width == 2 && head[0] != '<' && head[1] != '<';
        for (int skip = utf8Mark ? 3 : utf16Mark ? 2 : 0; skip > 0; --skip)
            Byte();
    }

    /// The next unit, or -1 at the end.
    long Next()
    {
        if (m_width == 1)
            return Byte();
        const long first = Byte();
        const long second = Byte();
        // An odd byte left at the end makes no unit and counts as the end.
        if (first < 0 || second < 0)
            return -1;
        return m_bigEndian ? (first << 8) | second : (second << 8) | first;
    }

private:
    // Gives the next byte as 0 to 255, or -1 at the end of the file or of the allowance. Both
    // indexes start at 0, so the first call fills the block. Once -1 has been given, m_at stays
    // equal to m_size and m_left stays 0, so later calls give -1 again; loops that read on after
    // the end depend on this.
    long Byte()
    {
        if (m_at == m_size) {
            if (m_left == 0)
                return -1;
            const std::size_t wanted = m_left < kBlockSize ? static_cast<std::size_t>(m_left) : kBlockSize;
            m_size = std::fread(m_block.get(), 1, wanted, m_file);
            m_at = 0;
            m_left -= m_size;
            if (m_size == 0) {
                m_left = 0;
                return -1;
            }
        }
        return m_block[m_at++];
    }

    std::FILE* m_file;
    std::uint64_t m_left;
    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
    int m_width = 1;
    bool m_bigEndian = false;
};

bool IsSpace(long unit)
{
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

// Ends a name: white space and the characters around names in tags.
bool EndsName(long unit)
{
    // The end counts too, or the loop in Name would never stop on a name cut off by the end of the
    // document.
    return unit < 0 || IsSpace(unit) || unit == '=' || unit == '>' || unit == '/' || unit == '<';
}

class Scanner {
public:
    Scanner(Units& units, const DocumentLimits& limits) : m_units(units), m_limits(limits) {}

    std::string Run()
    {
        bool inText = false;
        // The loop has no step of its own: both branches set `unit`, and Markup has already read
        // the one after the markup. A text run costs one node however long it is, white space
        // between tags included. For "<a>x</a>" the count is 2: the tag and the text.
        for (long unit = m_units.Next(); unit >= 0;) {
            if (unit != '<') {
                if (!inText && !Node())
                    return m_reason;
                inText = true;
                unit = m_units.Next();
                continue;
            }
            inText = false;
            unit = Markup();
            if (!m_reason.empty())
                return m_reason;
        }
        return std::string();
    }

private:
    // After a '<': the unit that follows the markup.
    long Markup()
    {
        long unit = m_units.Next();
        if (unit == '/')
            return SkipPast(">");
        if (unit == '?') {
            // The result can be ignored here and for "<!": m_reason is set by then, and Run sees
            // it once the markup has been passed.
            Node();
            return SkipPast("?>");
        }
        if (unit == '!') {
            Node();
            unit = m_units.Next();
            if (unit == '-')
                return SkipPast("-->");
            if (unit == '[')
                return SkipPast("]]>");
            return SkipDeclaration(unit);
        }
        // A '<' with no name after it costs no node. Its next unit goes back to Run, so in "<<a>"
        // the second '<' starts markup afresh.
        if (EndsName(unit))
            return unit;
        // A start tag: its name, then its attributes.
        if (!Node())
            return -1;
        unit = Name(unit);
        std::uint64_t attributes = 0;
        for (;;) {
            while (IsSpace(unit))
                unit = m_units.Next();
            if (unit < 0 || unit == '>' || unit == '<')
                return unit == '>' ? m_units.Next() : unit;
            // Passing over '=' leads to the value. In a="x>y" the name ends at '=', then the
            // quoted text is skipped whole, so its '>' does not end the tag. An unquoted value is
            // taken for a further name: a=b counts as two attributes.
            if (unit == '/' || unit == '=') {
                unit = m_units.Next();
                continue;
            }
            if (unit == '"' || unit == '\'') {
                unit = SkipPast(unit == '"' ? "\"" : "'");
                continue;
            }
            if (++attributes > m_limits.attributesPerElement) {
                m_reason = "an element has more than " + std::to_string(m_limits.attributesPerElement) +
                           " attributes (--max-attributes sets the limit)";
                return -1;
            }
            if (!Node())
                return -1;
            unit = Name(unit);
        }
    }

    // Reads a name that starts with `unit`; the unit after it.
    long Name(long unit)
    {
        std::string name;
        while (!EndsName(unit)) {
            name += static_cast<char>(unit & 0xFF);
            if (unit > 0xFF)
                name += static_cast<char>(unit >> 8);
            unit = m_units.Next();
        }
        // A name seen before costs nothing. With a limit of 10000, the 10001st distinct name sets
        // the reason, but scanning goes on to the end of the tag, where Run picks it up.
        if (m_names.insert(name).second && m_names.size() > m_limits.names)
            m_reason = "the document has more than " + std::to_string(m_limits.names) +
                       " distinct element and attribute names (--max-names sets the limit)";
        return unit;
    }

    // Passes over everything up to and including `end` (at most three
    // units); the unit after it.
    long SkipPast(const char* end)
    {
        const std::size_t length = std::char_traits<char>::length(end);
        // A sliding window of the last three units, compared at its right end: for "?>" these are
        // last[1] and last[2]. The -1 fill equals no character, so a match needs as many units as
        // `end` has.
        long last[3] = {-1, -1, -1};
        for (long unit = m_units.Next(); unit >= 0; unit = m_units.Next()) {
            last[0] = last[1];
            last[1] = last[2];
            last[2] = unit;
            bool found = true;
            for (std::size_t i = 0; i < length; ++i)
                found = found && last[3 - length + i] == static_cast<unsigned char>(end[i]);
            if (found)
                return m_units.Next();
        }
        return -1;
    }

    // A "<!DOCTYPE ...>" or other declaration, with a bracketed part and
    // quoted texts: the unit after its '>'.
    long SkipDeclaration(long unit)
    {
        // A '>' ends the declaration only outside brackets and quotes. In <!DOCTYPE a [<!ENTITY b
        // "]>">]> the quoted "]>" is passed over, the '>' after it is at depth 1, and the last one
        // ends it. A ']' without an open '[' is ignored, which keeps the depth from going below 0.
        int depth = 0;
        for (; unit >= 0; unit = m_units.Next()) {
            if (unit == '"' || unit == '\'') {
                const long quote = unit;
                do
                    unit = m_units.Next();
                while (unit >= 0 && unit != quote);
            } else if (unit == '[') {
                ++depth;
            } else if (unit == ']' && depth > 0) {
                --depth;
            } else if (unit == '>' && depth == 0) {
                return m_units.Next();
            }
        }
        return -1;
    }

    bool Node()
    {
        // The node is counted before the test, so exactly the limit is allowed and the next one
        // fails.
        if (++m_nodes <= m_limits.nodes)
            return true;
        m_reason = "the document has more than " + std::to_string(m_limits.nodes) +
                   " nodes (elements, attributes, texts, comments; --max-nodes sets the limit)";
        return false;
    }

    Units& m_units;
    const DocumentLimits& m_limits;
    std::uint64_t m_nodes = 0;
    std::unordered_set<std::string> m_names;
    std::string m_reason;
};

}  // namespace

bool LimitsFromOptions(const std::string& nodes, const std::string& attributes, const std::string& names,
                       DocumentLimits& limits, std::string& badOption)
{
    // The members are references, so parsing writes straight into the caller's `limits`. The
    // options are tried in this order and the first bad one is named; limits set before it stay
    // changed.
    const struct {
        const std::string& text;
        std::uint64_t& limit;
        const char* option;
    } options[] = {{nodes, limits.nodes, "--max-nodes"},
                   {attributes, limits.attributesPerElement, "--max-attributes"},
                   {names, limits.names, "--max-names"}};
    for (const auto& option : options) {
        if (!option.text.empty() && !ParseByteCount(option.text, option.limit)) {
            badOption = option.option;
            return false;
        }
    }
    return true;
}

bool DocumentShape::Scan(std::FILE* file, std::uint64_t maxBytes, const DocumentLimits& limits)
{
    // Units looks at the first bytes from wherever the file stands, so it must stand at the start
    // before Units is made.
    std::fseek(file, 0, SEEK_SET);
    Units units(file, maxBytes);
    m_reason = Scanner(units, limits).Run();
    std::fseek(file, 0, SEEK_SET);
    return m_reason.empty();
}

}  // namespace qelxml
