#include "inspect/SafeXmlParser.h"

#include "common/Text.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

using namespace xercesc;

namespace qelxml {

// Keeps the first error; parsing stops at the first fatal one.
class SafeXmlParser::ErrorCollector : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { Keep(e); }
    void fatalError(const SAXParseException& e) override { Keep(e); }
    void resetErrors() override { message.clear(); }

    std::string message;

private:
    void Keep(const SAXParseException& e)
    {
        if (message.empty())
            message = "line " + std::to_string(e.getLineNumber()) + ", column " + std::to_string(e.getColumnNumber()) +
                      ": " + Utf8(e.getMessage());
    }
};

SafeXmlParser::SafeXmlParser()
    : m_security(new SecurityManager),
      m_errors(new ErrorCollector),
      m_parser(new XercesDOMParser)
{
    m_security->setEntityExpansionLimit(10000);
    m_parser->setValidationScheme(XercesDOMParser::Val_Never);
    m_parser->setDoNamespaces(false);
    m_parser->setDoSchema(false);
    m_parser->setLoadSchema(false);
    m_parser->setLoadExternalDTD(false);
    m_parser->setSkipDTDValidation(true);
    m_parser->setDisableDefaultEntityResolution(true);
    m_parser->setCreateEntityReferenceNodes(false);
    m_parser->setSecurityManager(m_security.get());
    m_parser->setExitOnFirstFatalError(true);
    m_parser->setErrorHandler(m_errors.get());
}

SafeXmlParser::~SafeXmlParser() = default;

DOMDocument* SafeXmlParser::Parse(const std::string& path)
{
    const QEL::UTF16String widePath{QEL::UTF8String(path)};
    try {
        LocalFileInputSource source(widePath.Value());
        return Run(source);
    } catch (const XMLException& e) {
        m_error = Utf8(e.getMessage());
    }
    return nullptr;
}

DOMDocument* SafeXmlParser::ParseMemory(const char* xml, std::size_t size)
{
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), size, "memory");
    return Run(source);
}

DOMDocument* SafeXmlParser::Run(InputSource& source)
{
    m_error.clear();
    m_errors->message.clear();
    try {
        m_parser->parse(source);
    } catch (const XMLException& e) {
        m_error = Utf8(e.getMessage());
    } catch (const OutOfMemoryException&) {
        m_error = "out of memory";
    } catch (const DOMException& e) {
        m_error = Utf8(e.getMessage());
    }
    if (m_error.empty() && !m_errors->message.empty())
        m_error = m_errors->message;
    if (m_error.empty() && m_parser->getErrorCount() != 0)
        m_error = "not well-formed";
    if (m_error.empty() && !m_parser->getDocument())
        m_error = "no document";
    return m_error.empty() ? m_parser->getDocument() : nullptr;
}

}  // namespace qelxml
