#pragma once

#include <string>
#include <vector>

namespace qelxml {

/// `qelxml ids DOCUMENT.xml`: the persistent ids the document holds inline
/// and in the side files it points to, as JSON on standard output.
int RunIds(const std::vector<std::string>& args);

}  // namespace qelxml
