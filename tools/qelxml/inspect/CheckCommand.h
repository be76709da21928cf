#pragma once

#include <string>
#include <vector>

namespace qelxml {

/// `qelxml check [--format F] FILE...`: one line per file on standard
/// output; 0 only when every file is sound.
int RunCheck(const std::vector<std::string>& args);

}  // namespace qelxml
