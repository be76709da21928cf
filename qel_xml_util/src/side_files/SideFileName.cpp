#include "side_files/SideFileName.h"

#include "text/Utf16Text.h"

namespace QEL {

namespace {

#if defined(_WIN32)
bool IsDriveLetter(XMLCh ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}
#endif

bool IsPathSeparator(XMLCh ch)
{
#if defined(_WIN32)
    return ch == u'\\' || ch == u'/';
#else
    return ch == u'/';
#endif
}

// Position of the separator in front of the last element, or -1.
int LastSeparator(const UTF16String& path)
{
    for (int i = Utf16Text::Length(path) - 1; i >= 0; --i)
        if (IsPathSeparator(path.Value()[i]))
            return i;
    return -1;
}

}  // namespace

int SideFileName::NameStart(const UTF16String& path)
{
    const int start = LastSeparator(path) + 1;
#if defined(_WIN32)
    if (start == 0 && Utf16Text::Length(path) >= 2 && path.Value()[1] == u':' && IsDriveLetter(path.Value()[0]))
        return 2;
#endif
    return start;
}

UTF16String SideFileName::FileName(const UTF16String& path)
{
    return Utf16Text::From(path, NameStart(path));
}

UTF16String SideFileName::Stem(const UTF16String& path)
{
    const int start = NameStart(path);
    const int dot = path.RFind(u'.');
    return dot >= start ? path.Substr(start, dot - start) : Utf16Text::From(path, start);
}

UTF16String SideFileName::WithExtension(const UTF16String& path, const UTF16String& extension)
{
    const int dot = path.RFind(u'.');
    UTF16String result = dot >= NameStart(path) ? path.Substr(0, dot) : path;
    return result.Append(extension);
}

UTF16String SideFileName::InFolderOf(const UTF16String& path, const UTF16String& name)
{
    // Empty for a path without a folder part, which leaves `name` alone.
    UTF16String result = path.Substr(0, NameStart(path));
    return result.Append(name);
}

bool SideFileName::IsBareName(const UTF16String& name)
{
    if (Utf16Text::IsEmpty(name) || Utf16Text::HasZero(name) || Utf16Text::Equal(name, Utf16Text::FromAscii(".")) ||
        Utf16Text::Equal(name, Utf16Text::FromAscii("..")))
        return false;
    const int length = Utf16Text::Length(name);
    for (int i = 0; i < length; ++i) {
        const XMLCh ch = name.Value()[i];
        if (ch == 0 || IsPathSeparator(ch))
            return false;
#if defined(_WIN32)
        if (ch == u':')
            return false;
#endif
    }
    return true;
}

}  // namespace QEL
