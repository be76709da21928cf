// Damaged variants of a side file, and the side files kept in a folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/SideFileModel.h"

namespace qeltest {

struct SideFileCase {
    /// What was done to the file, for messages.
    std::string what;
    Bytes bytes;
};

/// `file` cut at every length, with every byte set to 0x00, 0xFF and its
/// complement, and with each word at `wordOffsets` (its counts and length
/// words) made huge and one past what is left.
std::vector<SideFileCase> DamagedVariants(const std::string& name, const Bytes& file,
                                          const std::vector<std::size_t>& wordOffsets);

/// The regular files under `folder` (recursively) whose extension is
/// `extension` (".qelid"), in sorted order.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension);

}  // namespace qeltest
