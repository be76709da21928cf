/*
 * Sorts paths into kinds by the text after the last dot alone, without opening the file.
 */
#include "inspect/FileKind.h"

#include <algorithm>
#include <cctype>

namespace qelxml {

FileKind KindFromPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
    // separator at 3, so the kind is Unknown.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return FileKind::Unknown;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "qelid")
        return FileKind::QelId;
    if (extension == "qelkorvane")
        return FileKind::QelKorvane;
    if (extension == "xml")
        return FileKind::Scene;
    if (extension == "qelkorvaneblob" || extension == "qelkorvaneblob3")
        return FileKind::BinaryData;
    return FileKind::Unknown;
}

}  // namespace qelxml
