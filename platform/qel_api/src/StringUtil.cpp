/*
 * Converts between integers and text, splits text at a separator, and cuts paths into file name
 * and branch. The path functions share LastSeparator, so they agree on where the last element
 * begins.
 */
#include "qel_api/StringUtil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace QEL {

namespace {

using Unit = std::remove_const_t<std::remove_pointer_t<decltype(UTF16String().Value())>>;

bool IsPathSeparator(Unit ch)
{
#if defined(_WIN32)
    // Windows accepts both slashes, even mixed in one path.
    return ch == L'\\' || ch == L'/';
#else
    return ch == u'/';
#endif
}

int Length(const UTF16String& text)
{
    return static_cast<int>(std::char_traits<Unit>::length(text.Value()));
}

// Position of the separator in front of the last element, or -1.
int LastSeparator(const UTF16String& path)
{
    for (int i = Length(path) - 1; i >= 0; --i)
        if (IsPathSeparator(path.Value()[i]))
            return i;
    return -1;
}

}  // namespace

UTF8String StringUtil::FromInt(int value, const char* format)
{
    char buffer[64];
    // The format must take exactly one int. Output longer than 63 characters is cut to fit the
    // buffer.
    int n = std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
    if (n < 0)
        return UTF8String();
    return UTF8String(buffer);
}

IdSet StringUtil::Split(const UTF8String& text, const UTF8String& separator, bool keepEmpty)
{
    IdSet pieces;
    const std::string s(text.Value(), text.Bytes());
    const std::string sep(separator.Value(), separator.Bytes());
    // An empty separator would match at `start` each time without moving it, so the loop below
    // would never end.
    if (sep.empty()) {
        if (keepEmpty || !s.empty())
            pieces.Add(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = s.find(sep, start);
        std::size_t end = pos == std::string::npos ? s.size() : pos;
        // With "a,,b" and ",", the middle piece has end equal to start and is added only if
        // keepEmpty is set.
        if (keepEmpty || end > start)
            pieces.Add(UTF8String(s.substr(start, end - start).c_str()));
        if (pos == std::string::npos)
            break;
        start = pos + sep.size();
    }
    return pieces;
}

bool StringUtil::ToInt(const char* text, int& value, int base)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    // Parsing in long long lets values outside int be seen and refused, as does ERANGE for still
    // larger ones. `value` is written only on success.
    long long v = std::strtoll(text, &end, base);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

UTF16String StringUtil::ExtractFileName(const UTF16String& path)
{
    int sep = LastSeparator(path);
    // A path ending in a separator gives an empty name.
    return sep < 0 ? path : path.Substr(sep + 1, -1);
}

UTF16String StringUtil::ExtractFileNameNoExtension(const UTF16String& path)
{
    UTF16String name = ExtractFileName(path);
    int dot = name.RFind(u'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty name.
    return dot < 0 ? name : name.Substr(0, dot);
}

UTF16String StringUtil::ExtractBranchPath(const UTF16String& path)
{
    int sep = LastSeparator(path);
    if (sep < 0)
        return UTF16String();
    // Separators in front of the last element go, except one that is the root.
    int end = sep;
    // For "a//b" the last separator is at 2; stepping back to 1 leaves "a".
    while (end > 0 && IsPathSeparator(path.Value()[end - 1]))
        --end;
    if (end == 0)
        return path.Substr(0, 1);
#if defined(_WIN32)
    // "C:\x" keeps its separator and gives "C:\", since "C:" alone means the drive's current
    // directory.
    if (end == 2 && path.Value()[1] == u':')
        return path.Substr(0, 3);
#endif
    return path.Substr(0, end);
}

}  // namespace QEL
