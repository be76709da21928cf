// A streaming look at a document's shape before it is parsed: what a DOM of
// it would hold, counted in one pass with bounded memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qelxml {

/// The most a scene document may hold for the tool to parse it. The DOM
/// parser's time grows faster than the document's size with the attributes
/// of one element and with the distinct names (its tables are searched
/// linearly or hashed into a fixed number of buckets), and its memory with
/// the nodes; within these limits both stay linear in the document's size.
struct DocumentLimits {
    /// Elements, attributes, text runs, comments, processing instructions
    /// and CDATA sections together.
    std::uint64_t nodes = 1000000;
    /// Attributes of any one element.
    std::uint64_t attributesPerElement = 256;
    /// Distinct element and attribute names.
    std::uint64_t names = 10000;
};

/// The limits given as the options --max-nodes, --max-attributes and
/// --max-names (texts left empty keep their defaults); false with the
/// option's name in `badOption` when one is not a number.
bool LimitsFromOptions(const std::string& nodes, const std::string& attributes, const std::string& names,
                       DocumentLimits& limits, std::string& badOption);

/// Reads an open document from its start to its end (at most `maxBytes`)
/// once, in blocks, and counts what a DOM of it would hold: a tag, its
/// attributes, a text run, a comment, a processing instruction or a CDATA
/// section is one node each, names are kept once each. Malformed markup is
/// passed over (the parser tells of it later); the counts bound what the
/// parser can make of the bytes whatever they are. UTF-16 documents (by
/// their byte-order mark or their first '<') are read in 16-bit units, any
/// other as bytes. Time: one pass; memory: one block and the distinct names
/// (at most limits.names + 1 of them). Leaves the file at its start.
class DocumentShape {
public:
    /// False when the document holds more than `limits` allow; Reason() then
    /// says which limit and the option that sets it.
    bool Scan(std::FILE* file, std::uint64_t maxBytes, const DocumentLimits& limits);
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
};

}  // namespace qelxml
