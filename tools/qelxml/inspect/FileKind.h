// What kind of file a path names, by its extension.
#pragma once

#include <string>

namespace qelxml {

enum class FileKind {
    QelId,       ///< ".qelid": persistent-ID side file
    QelKorvane,  ///< ".qelkorvane": material asset file
    Scene,       ///< ".xml": scene document
    BinaryData,  ///< ".qelkorvaneblob", ".qelkorvaneblob3": raw bytes
    Unknown
};

/// The kind a path's extension stands for, in any letter case; the
/// extension is what follows the last '.' of the file name (not of a
/// folder).
FileKind KindFromPath(const std::string& path);

}  // namespace qelxml
