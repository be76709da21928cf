// Streaming JSON output for the qelxml commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qelxml {

/// Writes one JSON document to a stream as it is produced, indented two
/// spaces per level; a container begun `inlined` stays on one line with all
/// it holds. Strings are taken as UTF-8 bytes: quotes, backslashes and
/// control bytes are escaped, and bytes that are not UTF-8 become U+FFFD, so
/// the output is always valid JSON. A null stream discards everything.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject(bool inlined = false);
    void EndObject();
    void BeginArray(bool inlined = false);
    void EndArray();
    /// Name of the next member of the current object.
    void Key(const char* name);

    void String(const std::string& utf8);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Bool(bool value);
    void Null();

    /// A string value written in pieces: BeginString, any number of
    /// AppendRaw with text that needs no escaping, EndString.
    void BeginString();
    void AppendRaw(const char* text, std::size_t length);
    void EndString();

    /// Number of containers open.
    std::size_t Depth() const { return m_stack.size(); }
    /// Ends open containers until `depth` are left.
    void CloseTo(std::size_t depth);
    /// Ends every container and the line.
    void Finish();

    /// True when the bytes are well-formed UTF-8.
    static bool IsUtf8(const std::string& bytes);

private:
    struct Level {
        bool isObject;
        bool inlined;
        bool empty;
    };

    void BeforeValue();
    void Quoted(const std::string& utf8);
    void Begin(bool isObject, bool inlined, char open);
    void End(char close);
    void NewLine();
    void Put(const char* text, std::size_t length);
    void Put(char c);

    std::FILE* m_out;
    std::vector<Level> m_stack;
    bool m_afterKey = false;
};

}  // namespace qelxml
