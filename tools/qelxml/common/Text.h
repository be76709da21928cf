// Text helpers shared by the qelxml commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

namespace qelxml {

/// The bytes of a framework UTF-8 string.
inline std::string Utf8Bytes(const QEL::UTF8String& text)
{
    return std::string(text.Value(), text.Bytes());
}

/// Xerces text as UTF-8; empty for null.
std::string Utf8(const XMLCh* text);
/// A framework UTF-16 string as UTF-8.
std::string Narrow(const QEL::UTF16String& text);
/// `text` as it may be shown on a terminal, on one line: every byte below
/// 0x20, 0x7F, both bytes of a C1 control (U+0080 to U+009F, which a
/// terminal may take as ESC sequences: U+009B is CSI), every byte of a
/// bidirectional control (IsBidiControl) and every byte that is
/// not part of well-formed UTF-8 written as "\xNN" (a backslash itself stays
/// as it is). Every path and every text
/// from a file or the command line goes through it before it is printed
/// outside JSON, which escapes on its own.
std::string Printable(const std::string& text);
/// The length of the well-formed UTF-8 sequence at `p` (at most `left`
/// bytes), or 0 when the byte there starts none (a stray continuation byte,
/// an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left);
/// True when the well-formed sequence of `length` bytes at `p` is a control
/// character: C0 (below U+0020), DEL or C1 (U+0080 to U+009F).
bool IsControl(const unsigned char* p, std::size_t length);
/// True when the well-formed sequence of `length` bytes at `p` is a
/// bidirectional control: U+061C, U+200E, U+200F, U+202A to U+202E and
/// U+2066 to U+2069. A terminal draws none of them, but each may reorder
/// what follows on its line (a name that shows as another).
bool IsBidiControl(const unsigned char* p, std::size_t length);
/// True when the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& text);
/// Why the tool does not take `path` as a file name, or empty when it does:
/// a name that is not UTF-8 would be opened by its bytes while the names
/// derived from it (side files) go through UTF-16 and name other files (on
/// Windows such a name holds a lone surrogate, which no library call takes).
std::string PathProblem(const std::string& path);
/// "1 body", "3 bodies": the count and the word that fits it.
std::string Plural(std::uint64_t count, const char* one, const char* many);

}  // namespace qelxml
