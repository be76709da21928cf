/*
 * Converts framework and Xerces strings to UTF-8 and makes untrusted text fit to print.
 * Utf8SequenceLength() is the base: IsUtf8() and Printable() step through a string by the lengths
 * it returns, and the two control tests expect a sequence it has already accepted.
 */
#include "common/Text.h"

#include <qel_api/UTF8String.h>

namespace qelxml {

std::string Utf8(const XMLCh* text)
{
    if (!text)
        return std::string();
    return Utf8Bytes(QEL::UTF8String(QEL::UTF16String(text)));
}

std::string Narrow(const QEL::UTF16String& text)
{
    return Utf8Bytes(QEL::UTF8String(text));
}

// Reads p[0] before looking at `left`, so at least one byte must be there. The lead byte gives the
// length and the first payload bits, and each continuation byte adds six: C3 A9 gives 0x03, then
// 0xE9.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char c = p[0];
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        code = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence cut short.
    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // `min` is the smallest code that needs this length, which rules out overlong forms: C0 80
    // decodes to 0, below 0x80.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsControl(const unsigned char* p, std::size_t length)
{
    if (length == 1)
        return p[0] < 0x20 || p[0] == 0x7F;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, so the second byte equals the code itself.
    return length == 2 && p[0] == 0xC2 && p[1] < 0xA0;
}

bool IsBidiControl(const unsigned char* p, std::size_t length)
{
    if (length == 2)
        return p[0] == 0xD8 && p[1] == 0x9C;
    if (length != 3 || p[0] != 0xE2)
        return false;
    return (p[1] == 0x80 && (p[2] == 0x8E || p[2] == 0x8F || (p[2] >= 0xAA && p[2] <= 0xAE))) ||
           (p[1] == 0x81 && p[2] >= 0xA6 && p[2] <= 0xA9);
}

bool IsUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(bytes + at, text.size() - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Printable(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(bytes + at, text.size() - at);
        if (length == 0 || IsControl(bytes + at, length) || IsBidiControl(bytes + at, length)) {
            // A malformed byte is escaped alone and decoding resumes at the next one, so valid
            // text after it survives: 'a', C3, 'b' becomes "a\xc3b". A control is escaped whole,
            // C2 9B as "\xc2\x9b". The loop advances `at` itself.
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i, ++at) {
                line += "\\x";
                line += kDigits[bytes[at] >> 4];
                line += kDigits[bytes[at] & 0x0F];
            }
        } else {
            line.append(text, at, length);
            at += length;
        }
    }
    return line;
}

std::string PathProblem(const std::string& path)
{
#if defined(_WIN32)
    // Names come from UTF-16 arguments, which keep a lone surrogate in a
    // form that is not UTF-8.
    if (!IsUtf8(path))
        return "the name holds a lone surrogate (not valid UTF-16); the tool opens files by valid UTF-16 names only";
#else
    if (!IsUtf8(path))
        return "the name is not UTF-8; the tool opens files by UTF-8 names only";
#endif
    if (path.find('\0') != std::string::npos)
        return "the name holds a zero byte";
    return std::string();
}

std::string Plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace qelxml
