#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/Text.h"
#include "inspect/JsonWriter.h"

namespace {

using qelxml::Printable;

// What the tool prints of a name or a text: control characters of every
// kind and broken UTF-8 as the bytes they are, everything else unchanged.
TEST(QelxmlText, PrintableEscapesEveryControlCharacterAndNothingElse)
{
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "scene.qelid", "scene.qelid"},
        {"C0 and DEL", "a\r\x1b[2K\x7f", "a\\x0d\\x1b[2K\\x7f"},
        {"C1 CSI (U+009B)",
         "a\xc2\x9b"
         "2Jb",
         "a\\xc2\\x9b2Jb"},
        {"C1 first and last", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        {"first after C1 (U+00A0)", "\xc2\xa0", "\xc2\xa0"},
        {"U+007E and U+00E9", "~\xc3\xa9", "~\xc3\xa9"},
        {"CJK and astral", "\xe6\xa8\xa1\xf0\x9f\x98\x80", "\xe6\xa8\xa1\xf0\x9f\x98\x80"},
        {"stray continuation", "a\x9b", "a\\x9b"},
        {"C1 cut short", "a\xc2", "a\\xc2"},
        {"overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
        // Bidirectional controls: drawn as nothing, they reorder the line.
        {"RLO (U+202E)", "a\xe2\x80\xaegpj.xml", "a\\xe2\\x80\\xaegpj.xml"},
        {"isolates (U+2066 to U+2069)", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
        {"embeddings and marks", "\xe2\x80\xaa\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\xaa\\xe2\\x80\\x8f\\xd8\\x9c"},
        {"neighbours of the bidi controls", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b",
         "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Printable(c.text), c.shown);
    }
}

// JSON takes C1 controls raw, but whoever reads the output on a terminal
// would get them too: they are written as \u escapes like C0.
TEST(QelxmlText, JsonStringsEscapeC1Controls)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        qelxml::JsonWriter json(out);
        json.String("a\xc2\x9b\x1b\xc2\xa0\xe2\x80\xae\xe2\x81\xa9");
    }
    std::rewind(out);
    char buffer[64] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, read), "\"a\\u009b\\u001b\xc2\xa0\\u202e\\u2069\"");
}

}  // namespace
