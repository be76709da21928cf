/*
 * Writes JSON straight to a stream, keeping only a stack of open containers and a flag for a key
 * that waits for its value. Keys and values first pass BeforeValue, which puts the comma, space or
 * line break due at that place. The bytes all go through the two Put methods, where counting,
 * discarding and the stop after a failure are done. With a null stream the containers are still
 * tracked, so Depth and CloseTo work as usual.
 */
#include "inspect/JsonWriter.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "common/CommandLine.h"
#include "common/Text.h"

namespace qelxml {

JsonWriter::JsonWriter(std::FILE* out, std::uint64_t limit) : m_out(out), m_limit(limit) {}

bool JsonWriter::IsUtf8(const std::string& bytes)
{
    return qelxml::IsUtf8(bytes);
}

void JsonWriter::Fail()
{
    m_failed = true;
    // errno is read here at once, before another call can change it; only a failure of standard
    // output is noted outside this writer.
    if (m_out == stdout)
        NoteStandardOutputError(errno);
}

void JsonWriter::Put(const char* text, std::size_t length)
{
    if (!m_out || m_failed)
        return;
    if (std::fwrite(text, 1, length, m_out) != length)
        Fail();
    m_written += length;
}

void JsonWriter::Put(char c)
{
    if (!m_out || m_failed)
        return;
    if (std::fputc(c, m_out) == EOF)
        Fail();
    ++m_written;
}

void JsonWriter::NewLine()
{
    Put('\n');
    for (std::size_t i = 0; i < m_stack.size(); ++i)
        Put("  ", 2);
}

// After a key the flag is cleared and nothing is put, because Key has already placed the
// separator: a member a with value 1 comes out as "a": 1, and the next key then brings the comma.
void JsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_stack.empty())
        return;
    Level& level = m_stack.back();
    if (!level.empty)
        Put(',');
    if (level.inlined) {
        if (!level.empty)
            Put(' ');
    } else {
        NewLine();
    }
    level.empty = false;
}

void JsonWriter::Key(const char* name)
{
    if (!m_out)
        return;  // discarding: only the containers are tracked
    BeforeValue();
    Quoted(name, std::strlen(name));
    Put(": ", 2);
    m_afterKey = true;
}

void JsonWriter::Begin(bool isObject, bool inlined, char open)
{
    BeforeValue();
    Put(open);
    // A container inside an inlined one is inlined too, else a line break would fall inside its
    // parent's line.
    const bool parentInlined = !m_stack.empty() && m_stack.back().inlined;
    m_stack.push_back(Level{isObject, inlined || parentInlined, true});
}

void JsonWriter::End(char close)
{
    // A key left without a value gets null, so the object stays valid JSON.
    if (m_afterKey) {
        m_afterKey = false;
        Put("null", 4);
    }
    if (m_stack.empty())
        return;
    const Level level = m_stack.back();
    m_stack.pop_back();
    // An empty container closes where it opened, as {} or [].
    if (!level.inlined && !level.empty)
        NewLine();
    Put(close);
}

void JsonWriter::BeginObject(bool inlined)
{
    Begin(true, inlined, '{');
}

void JsonWriter::EndObject()
{
    End('}');
}

void JsonWriter::BeginArray(bool inlined)
{
    Begin(false, inlined, '[');
}

void JsonWriter::EndArray()
{
    End(']');
}

void JsonWriter::String(const std::string& utf8)
{
    String(utf8, utf8.size());
}

void JsonWriter::String(const std::string& utf8, std::uint64_t length)
{
    if (!m_out)
        return;  // discarding: only the containers are tracked
    BeforeValue();
    Quoted(utf8, length);
}

void JsonWriter::Quoted(const std::string& utf8, std::uint64_t length)
{
    Put('"');
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t shown = utf8.size();
    if (shown > kMaxTextShown) {
        // Cut before a character, not inside one.
        shown = kMaxTextShown;
        // A byte of the form 10xxxxxx continues a character. If a three-byte character starts at
        // 4095, shown goes from 4096 to 4095 and the character is left out whole. At most three
        // steps back are taken, so bytes that are not UTF-8 cannot pull the cut further.
        while (shown > 0 && (p[shown] & 0xC0) == 0x80 && kMaxTextShown - shown < 3)
            --shown;
    }
    if (length < utf8.size())
        length = utf8.size();
    std::size_t left = shown;
    while (left > 0) {
        const unsigned char c = *p;
        // 0 marks bytes that form no character: one byte is replaced and the scan goes on with the
        // next.
        std::size_t sequence = Utf8SequenceLength(p, left);
        if (sequence == 0) {
            Put("\xEF\xBF\xBD", 3);
            sequence = 1;
        } else if (c == '"' || c == '\\') {
            Put('\\');
            Put(static_cast<char>(c));
        } else if (IsControl(p, sequence) || IsBidiControl(p, sequence)) {
            unsigned code = sequence == 1 ? c : c & (0xFF >> (sequence + 1));
            for (std::size_t i = 1; i < sequence; ++i)
                code = (code << 6) | (p[i] & 0x3F);
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            Put(escape, 6);
        } else {
            Put(reinterpret_cast<const char*>(p), sequence);
        }
        p += sequence;
        left -= sequence;
    }
    if (length > shown) {
        const std::string rest = " ... (" + std::to_string(length) + " bytes in all)";
        Put(rest.data(), rest.size());
    }
    Put('"');
}

void JsonWriter::BeginString()
{
    BeforeValue();
    Put('"');
}

void JsonWriter::AppendRaw(const char* text, std::size_t length)
{
    Put(text, length);
}

void JsonWriter::EndString()
{
    Put('"');
}

void JsonWriter::Int(std::int64_t value)
{
    if (!m_out)
        return;  // discarding: only the containers are tracked
    BeforeValue();
    char text[32];
    int length = std::snprintf(text, sizeof text, "%" PRId64, value);
    Put(text, static_cast<std::size_t>(length));
}

void JsonWriter::UInt(std::uint64_t value)
{
    if (!m_out)
        return;  // discarding: only the containers are tracked
    BeforeValue();
    char text[32];
    int length = std::snprintf(text, sizeof text, "%" PRIu64, value);
    Put(text, static_cast<std::size_t>(length));
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    if (value)
        Put("true", 4);
    else
        Put("false", 5);
}

void JsonWriter::Null()
{
    BeforeValue();
    Put("null", 4);
}

void JsonWriter::CloseTo(std::size_t depth)
{
    while (m_stack.size() > depth) {
        if (m_stack.back().isObject)
            EndObject();
        else
            EndArray();
    }
}

void JsonWriter::Finish()
{
    CloseTo(0);
    Put('\n');
}

}  // namespace qelxml
