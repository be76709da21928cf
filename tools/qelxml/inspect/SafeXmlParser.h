// Parsing of scene documents that may come from anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "inspect/DocumentShape.h"

namespace QEL {
class InputFile;
}  // namespace QEL

namespace qelxml {

/// A Xerces DOM parser that never reaches beyond the file it is given and
/// cannot be made to blow up: a document whose DOCTYPE has an internal
/// subset (where entities would be declared) is refused before anything of
/// it is expanded; no DTD is loaded, no external entity is resolved (a
/// document that needs one fails to parse), nothing is validated; at most
/// kMaxDocumentBytes are read, and a document whose shape (DocumentShape:
/// nodes, attributes of one element, distinct names) exceeds the limits is
/// refused before the parser sees it. With no entity declared, the expanded text is
/// no longer than the document; entity expansion stays capped besides.
/// Owns the parsed document.
class SafeXmlParser {
public:
    /// 256 MiB: the largest document the tool parses.
    static constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{256} << 20;

    SafeXmlParser();
    ~SafeXmlParser();
    SafeXmlParser(const SafeXmlParser&) = delete;
    SafeXmlParser& operator=(const SafeXmlParser&) = delete;

    /// What Parse() takes at most; the defaults until set.
    void SetLimits(const DocumentLimits& limits) { m_limits = limits; }

    /// The document parsed from an open file, or null with Error() telling
    /// where and why parsing failed or the document was refused.
    xercesc::DOMDocument* Parse(QEL::InputFile& file);
    /// The same for a document held in memory.
    xercesc::DOMDocument* ParseMemory(const char* xml, std::size_t size);
    const std::string& Error() const { return m_error; }
    /// True when the last failure was a refused DOCTYPE or size.
    bool Refused() const { return m_refused; }

private:
    class ErrorCollector;
    class Parser;

    xercesc::DOMDocument* Run(xercesc::InputSource& source);

    std::unique_ptr<xercesc::SecurityManager> m_security;
    std::unique_ptr<ErrorCollector> m_errors;
    std::unique_ptr<Parser> m_parser;
    DocumentLimits m_limits;
    std::string m_error;
    bool m_refused = false;
};

}  // namespace qelxml
