#pragma once

#include <string>
#include <vector>

namespace qelxml {

/// `qelxml demo [DIR]`; Xerces is initialised by the caller.
int RunDemo(const std::vector<std::string>& args);

}  // namespace qelxml
