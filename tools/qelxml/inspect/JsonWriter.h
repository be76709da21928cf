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
///
/// Limits: a string value shows at most kMaxTextShown bytes of its text,
/// followed by " ... (N bytes in all)". With a non-zero `limit`,
/// LimitReached() turns true once that many bytes were written; the writer
/// keeps writing (the caller stops adding items and closes what is open),
/// so the limit is passed by at most one item and the closing brackets.
class JsonWriter {
public:
    static constexpr std::size_t kMaxTextShown = 4096;

    explicit JsonWriter(std::FILE* out, std::uint64_t limit = 0);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject(bool inlined = false);
    void EndObject();
    void BeginArray(bool inlined = false);
    void EndArray();
    /// Name of the next member of the current object.
    void Key(const char* name);

    void String(const std::string& utf8);
    /// A string of which `utf8` holds the first bytes, `length` in all
    /// (`length` >= utf8.size()).
    void String(const std::string& utf8, std::uint64_t length);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Bool(bool value);
    void Null();

    /// A string value written in pieces: BeginString, any number of
    /// AppendRaw with text that needs no escaping, EndString.
    void BeginString();
    void AppendRaw(const char* text, std::size_t length);
    void EndString();

    /// True once a write to the stream failed; nothing more is written.
    bool Failed() const { return m_failed; }
    /// True once the limit given at construction was reached.
    bool LimitReached() const { return m_limit != 0 && m_written >= m_limit; }
    /// Failed() or LimitReached(): time to stop adding items.
    bool Stopped() const { return Failed() || LimitReached(); }
    std::uint64_t Limit() const { return m_limit; }
    /// Bytes the limit still allows (all there are when there is none).
    std::uint64_t Room() const { return m_limit == 0 ? UINT64_MAX : m_written >= m_limit ? 0 : m_limit - m_written; }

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
    void Quoted(const std::string& utf8, std::uint64_t length);
    void Begin(bool isObject, bool inlined, char open);
    void End(char close);
    void NewLine();
    void Put(const char* text, std::size_t length);
    void Put(char c);
    void Fail();

    std::FILE* m_out;
    std::uint64_t m_limit;
    std::uint64_t m_written = 0;
    bool m_failed = false;
    std::vector<Level> m_stack;
    bool m_afterKey = false;
};

}  // namespace qelxml
