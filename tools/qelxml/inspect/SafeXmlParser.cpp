/*
 * Parses XML into a DOM with Xerces, under settings that keep the parser to the bytes it is given.
 * Parse checks a file's size and shape, then wraps its FILE in a FileSource; ParseMemory wraps a
 * buffer; both finish in Run. There, a Refusal thrown from the DOCTYPE callback, Xerces exceptions
 * and errors gathered by ErrorCollector are all reduced to m_error and m_refused. The returned
 * document belongs to the parser, so it and its nodes must not be used after the SafeXmlParser is
 * gone.
 */
#include "inspect/SafeXmlParser.h"

#include <cstdio>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "common/Text.h"
#include "side_files/InputFile.h"

using namespace xercesc;

namespace qelxml {

namespace {

// Thrown out of the scanner when a document is refused.
struct Refusal {
    std::string reason;
};

// The bytes of an open file, at most kMaxDocumentBytes of them.
class FileStream : public BinInputStream {
public:
    explicit FileStream(std::FILE* file) : m_file(file) {}

    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        // A file that grew past the limit after it was measured ends there.
        XMLSize_t wanted = maxToRead;
        // m_position cannot pass the limit, so the subtraction does not wrap. Ten bytes before the
        // limit, a request for 4096 is cut to 10, and the next one reads 0, which the scanner
        // takes as the end of the input.
        if (wanted > SafeXmlParser::kMaxDocumentBytes - m_position)
            wanted = static_cast<XMLSize_t>(SafeXmlParser::kMaxDocumentBytes - m_position);
        const std::size_t read = std::fread(toFill, 1, wanted, m_file);
        m_position += read;
        return read;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    std::FILE* m_file;
    XMLFilePos m_position = 0;
};

class FileSource : public InputSource {
public:
    explicit FileSource(std::FILE* file) : InputSource("document"), m_file(file) {}
    // Xerces deletes the stream it gets from here, but neither class closes the FILE, which
    // remains the caller's.
    BinInputStream* makeStream() const override { return new FileStream(m_file); }

private:
    std::FILE* m_file;
};

}  // namespace

// Refuses an internal subset as soon as the DOCTYPE that opens it is seen,
// before any declaration in it is read.
class SafeXmlParser::Parser : public XercesDOMParser {
public:
    void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
                     const bool hasIntSubset, const bool hasExtSubset) override
    {
        // Throwing leaves the scanner at once; Run catches it outside the parse call. A DOCTYPE
        // that only names an external subset goes on to the base class.
        if (hasIntSubset)
            throw Refusal{"the DOCTYPE has an internal subset (entity or other declarations); scene documents "
                          "declare none, and the tool does not read them"};
        XercesDOMParser::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
    }
};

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
        // Later errors are often consequences of the first, so only that one is kept, with its
        // position.
        if (message.empty())
            message = "line " + std::to_string(e.getLineNumber()) + ", column " + std::to_string(e.getColumnNumber()) +
                      ": " + Utf8(e.getMessage());
    }
};

SafeXmlParser::SafeXmlParser() : m_security(new SecurityManager), m_errors(new ErrorCollector), m_parser(new Parser)
{
    m_security->setEntityExpansionLimit(10000);
    m_parser->setValidationScheme(XercesDOMParser::Val_Never);
    // Without namespace processing, tag names are compared as written, prefix included.
    m_parser->setDoNamespaces(false);
    m_parser->setDoSchema(false);
    m_parser->setLoadSchema(false);
    m_parser->setLoadExternalDTD(false);
    m_parser->setSkipDTDValidation(true);
    m_parser->setDisableDefaultEntityResolution(true);
    // Replacement text goes straight into the tree, so code walking it meets no entity reference
    // nodes.
    m_parser->setCreateEntityReferenceNodes(false);
    // The parser borrows the security manager and the error handler. Both members are declared
    // before m_parser and are therefore destroyed after it.
    m_parser->setSecurityManager(m_security.get());
    m_parser->setExitOnFirstFatalError(true);
    m_parser->setErrorHandler(m_errors.get());
}

// Defined here because Parser and ErrorCollector are incomplete types in the header, and
// unique_ptr needs them complete to delete them.
SafeXmlParser::~SafeXmlParser() = default;

DOMDocument* SafeXmlParser::Parse(QEL::InputFile& file)
{
    // Size() was measured when the file was opened; growth since then is cut off by FileStream.
    if (file.Size() > kMaxDocumentBytes) {
        m_refused = true;
        m_error = "refused: the document is " + std::to_string(file.Size()) + " bytes, more than the " +
                  std::to_string(kMaxDocumentBytes) + " bytes the tool reads";
        return nullptr;
    }
    // The counts first, in one pass with bounded memory: a document that
    // would make the parser spend far more than its size is refused before
    // the parser sees it.
    DocumentShape shape;
    if (!shape.Scan(file.Get(), kMaxDocumentBytes, m_limits)) {
        m_refused = true;
        m_error = "refused: " + shape.Reason();
        return nullptr;
    }
    FileSource source(file.Get());
    return Run(source);
}

DOMDocument* SafeXmlParser::ParseMemory(const char* xml, std::size_t size)
{
    // The buffer is not copied, so it must stay valid until the parse returns.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), size, "memory");
    return Run(source);
}

DOMDocument* SafeXmlParser::Run(InputSource& source)
{
    // Clears what an earlier parse left behind, since an old message would make a good document
    // look failed.
    m_error.clear();
    m_refused = false;
    m_errors->message.clear();
    try {
        m_parser->parse(source);
    } catch (const Refusal& refusal) {
        m_refused = true;
        m_error = "refused: " + refusal.reason;
    } catch (const XMLException& e) {
        m_error = Utf8(e.getMessage());
    } catch (const OutOfMemoryException&) {
        m_error = "out of memory";
    } catch (const DOMException& e) {
        m_error = Utf8(e.getMessage());
    }
    // A thrown reason takes precedence over a collected one. Errors that did not stop the parser
    // still fail the document, and the last two checks make sure that a null result comes with a
    // message.
    if (m_error.empty() && !m_errors->message.empty())
        m_error = m_errors->message;
    if (m_error.empty() && m_parser->getErrorCount() != 0)
        m_error = "not well-formed";
    if (m_error.empty() && !m_parser->getDocument())
        m_error = "no document";
    return m_error.empty() ? m_parser->getDocument() : nullptr;
}

}  // namespace qelxml
