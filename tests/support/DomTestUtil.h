// Helpers for tests against a real Xerces DOM.
#pragma once

#include <memory>
#include <string>

#include "tests/support/XmlText.h"
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

namespace qeltest {

/// UTF-8 text of XML text, for assertions; null gives "<null>".
std::string Utf8(const XMLCh* text);
/// XML text of a UTF-8 literal.
qeltest::XmlString Xml(const std::string& utf8);

/// Attribute `name` of `element` as UTF-8; "<missing>" when absent.
std::string Attr(const xercesc::DOMElement* element, const char* name);

/// A parsed document that lives as long as the holder. The parser loads no
/// DTD and resolves no external entity.
class ParsedDocument {
public:
    explicit ParsedDocument(const std::string& xml);
    ~ParsedDocument();
    ParsedDocument(const ParsedDocument&) = delete;
    ParsedDocument& operator=(const ParsedDocument&) = delete;

    xercesc::DOMDocument* Doc() const;
    xercesc::DOMElement* Root() const;
    /// First element named `name` anywhere below the root, or null.
    xercesc::DOMElement* Find(const char* name) const;

private:
    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
};

/// A new empty document with a root element, released with the holder.
class NewDocument {
public:
    explicit NewDocument(const char* rootName = "Scene");
    ~NewDocument();
    NewDocument(const NewDocument&) = delete;
    NewDocument& operator=(const NewDocument&) = delete;

    xercesc::DOMDocument* Doc() const { return m_doc; }
    xercesc::DOMElement* Root() const { return m_doc->getDocumentElement(); }
    xercesc::DOMElement* AddElement(xercesc::DOMElement* parent, const char* name);

private:
    xercesc::DOMDocument* m_doc;
};

/// The document serialised to UTF-8 text.
std::string Serialize(const xercesc::DOMNode* node);

}  // namespace qeltest
