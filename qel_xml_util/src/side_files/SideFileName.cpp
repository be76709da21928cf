/*
 * Cuts paths at one index, NameStart, so the folder part and FileName() together give back the
 * whole path. Stem and WithExtension compare the last '.' with that index to tell an extension
 * from a dot in a folder's name.
 */
#include "side_files/SideFileName.h"

#include <qel_api/StringUtil.h>

namespace QEL {

namespace {

#if defined(_WIN32)
bool IsDriveLetter(UTF16String::Unit ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}
#endif

}  // namespace

int SideFileName::NameStart(const UTF16String& path)
{
    const int start = StringUtil::LastSeparator(path) + 1;
#if defined(_WIN32)
    // Only for a path without separators: "C:a.xml" starts at 2, while "C:\a.xml" already gave 3.
    if (start == 0 && path.Length() >= 2 && path.Value()[1] == u':' && IsDriveLetter(path.Value()[0]))
        return 2;
#endif
    return start;
}

UTF16String SideFileName::FileName(const UTF16String& path)
{
    return path.Substr(NameStart(path));
}

UTF16String SideFileName::Stem(const UTF16String& path)
{
    const int start = NameStart(path);
    // The search covers the whole path: in "/data/models.old/part" the dot is at 12 and the name
    // starts at 17, so the name stays whole. A name such as ".x" has an empty stem.
    const int dot = path.RFind(u'.');
    return dot >= start ? path.Substr(start, dot - start) : path.Substr(start);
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
    if (name.IsEmpty() || name == UTF16String(u".") || name == UTF16String(u".."))
        return false;
    for (int i = 0; i < name.Length(); ++i) {
        const UTF16String::Unit ch = name.Value()[i];
        if (ch == 0 || StringUtil::IsPathSeparator(ch))
            return false;
#if defined(_WIN32)
        if (ch == u':')
            return false;
#endif
    }
    return true;
}

}  // namespace QEL
