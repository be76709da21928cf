/*
 * Turns an open file or a byte buffer into a Xerces DOM document, or into a failure kind with a
 * reason text. Load copies the file into memory under the byte limit and hands the buffer to
 * Parse, which can also be called directly. Parse runs DocumentShape over the bytes first, because
 * that scan both enforces the limits and supplies the encoding name given to Xerces. Parser and
 * ErrorCollector feed problems back during parsing, one by throwing and the other by keeping a
 * message, and Parse merges them into one Result.
 */
#include "text/DocumentLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "side_files/InputFile.h"

namespace QEL {

namespace {

using Failure = LoadedDocument::Failure;

constexpr std::size_t kReadBlock = 64 * 1024;

std::string Utf8(const XMLCh* text)
{
    if (!text)
        return std::string();
    return UTF8String(UTF16String(text)).Value();
}

// Thrown out of the scanner when a document is refused.
struct Refusal {
    // Not a Xerces exception type, so Parse can catch it apart from syntax errors and report
    // Refused instead of CannotParse.
    std::string reason;
};

// Refuses an internal subset as soon as the DOCTYPE that opens it is seen,
// before any declaration in it is read.
class Parser : public xercesc::XercesDOMParser {
public:
    void doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
                     const bool hasIntSubset, const bool hasExtSubset) override
    {
        if (hasIntSubset)
            throw Refusal{"the DOCTYPE has an internal subset (entity or other declarations); scene documents "
                          "declare none, and the tool does not read them"};
        xercesc::XercesDOMParser::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
    }
};

// Keeps the first error; parsing stops at the first fatal one.
class ErrorCollector : public xercesc::ErrorHandler {
public:
    void warning(const xercesc::SAXParseException&) override {}
    // Errors the parser could continue after are kept too, and a kept message makes Parse fail the
    // whole document.
    void error(const xercesc::SAXParseException& e) override { Keep(e); }
    void fatalError(const xercesc::SAXParseException& e) override { Keep(e); }
    void resetErrors() override { message.clear(); }

    std::string message;

private:
    void Keep(const xercesc::SAXParseException& e)
    {
        if (message.empty())
            message = "line " + std::to_string(e.getLineNumber()) + ", column " + std::to_string(e.getColumnNumber()) +
                      ": " + Utf8(e.getMessage());
    }
};

DocumentLoader::Result Failed(Failure failure, std::string reason)
{
    DocumentLoader::Result result;
    result.failure = failure;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

DocumentLoader::Result DocumentLoader::Load(InputFile& file) const
{
    if (!file.IsOpen())
        return Failed(Failure::CannotOpen, "cannot open: " + file.Error());
    const std::uint64_t limit = m_options.bytes;
    // Takes the size as text because a file that grew has no exact figure to report. With a limit
    // of 800, a 900-byte file gives "the document is 900 bytes, more than the 800 bytes", followed
    // by m_names.bytes.
    const auto tooBig = [&](const std::string& size) {
        return Failed(Failure::Refused, "refused: the document is " + size + " bytes, more than the " +
                                            std::to_string(limit) + " bytes " + m_names.bytes);
    };
    // Checked before the reserve below, so the reported size cannot make it ask for more than the
    // limit.
    if (file.Size() > limit)
        return tooBig(std::to_string(file.Size()));
    // Read once, whole: what is parsed is what was counted, however the
    // file changes meanwhile.
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(file.Size()));
    std::FILE* stream = file.Get();
    std::fseek(stream, 0, SEEK_SET);
    std::vector<unsigned char> block(kReadBlock);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), stream);
        // bytes never holds more than limit, so the subtraction cannot wrap. With a limit of
        // 100000, a full first block of 65536 leaves 34464, and a second read returning 40000 is
        // refused.
        if (got > limit - bytes.size()) {
            std::fseek(stream, 0, SEEK_SET);
            return tooBig("more than " + std::to_string(limit) + " (it grew while it was read)");
        }
        bytes.insert(bytes.end(), block.data(), block.data() + got);
        // A short read means end of file or an error, which ferror tells apart below. A file of
        // exactly 65536 bytes takes a second read that returns 0.
        if (got < block.size())
            break;
    }
    const bool failed = std::ferror(stream) != 0;
    // Saved before clearerr and fseek, since a later library call may overwrite errno.
    const int error = errno;
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
    if (failed)
        return Failed(Failure::CannotOpen, std::string("cannot read: ") + std::strerror(error));
    return Parse(bytes.data(), bytes.size());
}

DocumentLoader::Result DocumentLoader::Parse(const unsigned char* bytes, std::size_t size) const
{
    if (size > m_options.bytes)
        return Failed(Failure::Refused, "refused: the document is " + std::to_string(size) + " bytes, more than the " +
                                            std::to_string(m_options.bytes) + " bytes " + m_names.bytes);
    // The counts first: a document that would make the parser spend far
    // more than its size is refused before the parser sees it.
    DocumentShape shape(m_options, m_names);
    if (!shape.Scan(bytes, size))
        return Failed(Failure::Refused, "refused: " + shape.Reason());

    // The parser keeps plain pointers to security and errors, so both are declared before it and
    // destroyed after it.
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(10000);
    ErrorCollector errors;
    Parser parser;
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&security);
    parser.setExitOnFirstFatalError(true);
    parser.setErrorHandler(&errors);

    static const XMLByte kEmpty = 0;
    // An empty vector may give a null data pointer, so an empty document points at a real byte
    // while its size stays 0.
    xercesc::MemBufInputSource source(size == 0 ? &kEmpty : bytes, size, "document");
    // The parser reads the bytes in the encoding they were counted in,
    // whatever a declaration in them says.
    XMLCh encoding[16] = {0};
    // Copies at most 15 characters, which leaves the zero-filled array terminated; "UTF-16LE" uses
    // 8.
    for (std::size_t i = 0; shape.EncodingName()[i] && i + 1 < sizeof encoding / sizeof encoding[0]; ++i)
        encoding[i] = static_cast<XMLCh>(shape.EncodingName()[i]);
    source.setEncoding(encoding);
    std::string reason;
    Failure failure = Failure::CannotParse;
    try {
        parser.parse(source);
    } catch (const Refusal& refusal) {
        failure = Failure::Refused;
        reason = "refused: " + refusal.reason;
    } catch (const xercesc::XMLException& e) {
        reason = Utf8(e.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        reason = "out of memory";
    } catch (const xercesc::DOMException& e) {
        reason = Utf8(e.getMessage());
    }
    // A caught exception's reason wins over the collected message; the error count and the missing
    // document are fallbacks that apply only while no reason is known.
    if (reason.empty() && !errors.message.empty())
        reason = errors.message;
    if (reason.empty() && parser.getErrorCount() != 0)
        reason = "not well-formed";
    if (reason.empty() && !parser.getDocument())
        reason = "no document";
    // A refusal's reason already carries its "refused: " prefix, so only parse failures get one
    // here.
    if (!reason.empty())
        return Failed(failure, failure == Failure::Refused ? reason : "cannot parse: " + reason);
    Result result;
    // Adopting takes ownership from the parser, which would otherwise destroy the document when it
    // goes out of scope; ReleaseDocument frees it later.
    result.document.reset(parser.adoptDocument());
    return result;
}

}  // namespace QEL
