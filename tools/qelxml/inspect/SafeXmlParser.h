// Parsing of scene documents that may come from anywhere.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace qelxml {

/// A Xerces DOM parser that never reaches beyond the file it is given: no
/// DTD is loaded, no external entity is resolved (a document that needs one
/// fails to parse), nothing is validated, and entity expansion is capped so
/// that nested internal entities cannot blow up. Owns the parsed document.
class SafeXmlParser {
public:
    SafeXmlParser();
    ~SafeXmlParser();
    SafeXmlParser(const SafeXmlParser&) = delete;
    SafeXmlParser& operator=(const SafeXmlParser&) = delete;

    /// The document parsed from the file at `path` (UTF-8), or null with
    /// Error() telling where and why parsing failed.
    xercesc::DOMDocument* Parse(const std::string& path);
    /// The same for a document held in memory.
    xercesc::DOMDocument* ParseMemory(const char* xml, std::size_t size);
    const std::string& Error() const { return m_error; }

private:
    class ErrorCollector;

    xercesc::DOMDocument* Run(xercesc::InputSource& source);

    std::unique_ptr<xercesc::SecurityManager> m_security;
    std::unique_ptr<ErrorCollector> m_errors;
    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    std::string m_error;
};

}  // namespace qelxml
