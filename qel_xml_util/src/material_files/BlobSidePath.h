// Path of a binary-data side file, shared by its writer and reader.
#pragma once

#include <qel_api/StringUtil.h>
#include <qel_api/UTF16String.h>

namespace QEL {
namespace blob_side_path {

/// `name` in the folder of `basePath`, joined with the host's separator. A
/// base path without a folder gives `name` alone (the current directory);
/// a folder that is a root already ends with its separator.
inline UTF16String InFolderOf(const UTF16String& basePath, const UTF16String& name)
{
    UTF16String path = StringUtil::ExtractBranchPath(basePath);
    if (!path.IsEmpty() && !StringUtil::IsPathSeparator(path.Value()[path.Length() - 1]))
        path.Append(StringUtil::PathSeparator());
    path.Append(name);
    return path;
}

}  // namespace blob_side_path
}  // namespace QEL
