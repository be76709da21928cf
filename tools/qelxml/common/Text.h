// Text helpers shared by the qelxml commands.
#pragma once

#include <cstdint>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/UTF16String.h>

namespace qelxml {

/// Xerces text as UTF-8; empty for null.
std::string Utf8(const XMLCh* text);
/// A framework UTF-16 string as UTF-8.
std::string Narrow(const QEL::UTF16String& text);
/// `text` on one line: control characters (a parser's message may quote a
/// newline of the file) written as "\xNN".
std::string OneLine(const std::string& text);
/// "1 body", "3 bodies": the count and the word that fits it.
std::string Plural(std::uint64_t count, const char* one, const char* many);

}  // namespace qelxml
