// How the library names a side file after another file.
#pragma once

#include <qel_api/UTF16String.h>

namespace QEL {

/// The naming rule of every side file (".qelid", ".qelkorvane", the blob
/// files), on the host's own terms: a path's file name begins after its
/// last separator ('/' on POSIX hosts; '/' and '\' on Windows, where a
/// drive prefix such as "C:" also ends the folder part). Any other
/// character, a '\' on POSIX included, belongs to the file name. Internal to
/// the library.
class SideFileName {
public:
    /// Index of the first character of the file name in `path`.
    static int NameStart(const UTF16String& path);
    /// The file name: everything behind the folder part.
    static UTF16String FileName(const UTF16String& path);
    /// The file name up to its last '.'; the whole name when it has none.
    static UTF16String Stem(const UTF16String& path);
    /// `path` cut at the last '.' of its file name, never of a folder, and
    /// `extension` appended; a file name without '.' keeps all of it. So
    /// "/data/model.xml" gives "/data/model" + extension and
    /// "/data/models.old/part" gives "/data/models.old/part" + extension.
    static UTF16String WithExtension(const UTF16String& path, const UTF16String& extension);
    /// The file `name` in the folder of `path`: the folder part of `path`,
    /// exactly as written, followed by `name`.
    static UTF16String InFolderOf(const UTF16String& path, const UTF16String& name);
    /// Whether `name` names a file of a folder and nothing else: not empty,
    /// not "." or "..", without a host separator, a zero character or (on
    /// Windows) a drive colon. Every FileName() of a file path is one.
    static bool IsBareName(const UTF16String& name);
};

}  // namespace QEL
