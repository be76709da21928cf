#pragma once

#include <string>
#include <vector>

namespace qelxml {

/// `qelxml diff [--json] [-q] A B`: compares two scenes, or two side files
/// of one kind, by what they mean; 0 when equal, 1 when they differ, 2 on
/// trouble.
int RunDiff(const std::vector<std::string>& args);

}  // namespace qelxml
