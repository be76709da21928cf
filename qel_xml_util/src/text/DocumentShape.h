// A look at a document's bytes before they are parsed: their encoding, and
// what a DOM of them would hold.
#pragma once

#include <cstddef>
#include <string>

#include "qel_xml_util/text/DocumentLoadOptions.h"

namespace QEL {

/// Reads a document held in memory once and counts what a DOM of it would
/// hold: a tag, each of its attributes, a text run, a comment, a processing
/// instruction or a CDATA section is one node; names are kept once each,
/// told apart by their characters. Malformed markup is passed over (the
/// parser tells of it later): the counts bound what the parser can make of
/// the bytes whatever they are, provided the parser reads them in the
/// encoding found here (Encoding()). Only UTF-8 (with or without its
/// byte-order mark) and UTF-16 of either byte order (by its byte-order mark
/// or a first '<') are read; a document in any other encoding, by its first
/// bytes (UTF-32, EBCDIC) or its XML declaration (UTF-7, Latin-1, ...), is
/// refused. Time: one pass; memory: the distinct names (at most
/// options.names + 1 of them). Internal to the library.
class DocumentShape {
public:
    enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

    /// How a refusal names the setting of each limit: "(--max-nodes sets
    /// the limit)" for qelxml, the option's member for a translator; `bytes`
    /// ends "the document is N bytes, more than the M bytes ...".
    struct LimitNames {
        const char* bytes;
        const char* nodes;
        const char* attributesPerElement;
        const char* names;
    };
    static const LimitNames kOptionMembers;

    DocumentShape(const DocumentLoadOptions& options, const LimitNames& names) : m_options(options), m_names(names) {}

    /// False when the document is in another encoding or holds more than
    /// the options allow; Reason() then says which, without "refused: ".
    bool Scan(const unsigned char* bytes, std::size_t size);
    Encoding Found() const { return m_encoding; }
    /// Xerces' name of Found(): the parser is told to read in it.
    const char* EncodingName() const;
    const std::string& Reason() const { return m_reason; }

private:
    bool FindEncoding(const unsigned char* bytes, std::size_t size);

    DocumentLoadOptions m_options;
    LimitNames m_names;
    Encoding m_encoding = Encoding::Utf8;
    std::size_t m_skip = 0;
    std::string m_reason;
};

}  // namespace QEL
