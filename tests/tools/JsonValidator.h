// A strict JSON syntax check for the tool's output.
#pragma once

#include <string>

namespace qeltest {

/// True when `text` is exactly one JSON value (RFC 8259), surrounded by
/// whitespace at most; otherwise `error` tells where it goes wrong.
bool IsValidJson(const std::string& text, std::string& error);

}  // namespace qeltest
