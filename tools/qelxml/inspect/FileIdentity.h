// Which file a path names, whatever the way it is named.
#pragma once

#include <string>

namespace qelxml {

/// A text that is the same for two paths exactly when they name one file,
/// so that a file named twice (on the command line, by two "Path" texts) is
/// read once; empty when the path names no file. POSIX: the device and the
/// inode, in one lookup. Windows: the volume and the file's index on it, as
/// the file system tells them (the path's text does not: names differ in
/// case, in separators, in short forms).
std::string FileIdentity(const std::string& path);

}  // namespace qelxml
