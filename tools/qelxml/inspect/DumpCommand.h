#pragma once

#include <string>
#include <vector>

namespace qelxml {

/// `qelxml dump [--format F] [--data hex] FILE`: the side file as JSON on
/// standard output; 1 when it cannot be read or is damaged.
int RunDump(const std::vector<std::string>& args);

}  // namespace qelxml
