// The answer of XMLUtils::LoadDocument: a parsed document, or why there is
// none.
#pragma once

#include <string>

#include <xercesc/dom/DOMDocument.hpp>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Owns the document XMLUtils::LoadDocument parsed, or holds the reason
/// there is none. Converts to true when it holds a document.
///
/// Lifetime: the document is released with this object (or handed over by
/// Release()); like any Xerces object it must be gone before
/// XMLPlatformUtils::Terminate(). Nodes taken from Document() die with it.
/// Moving hands the document over; the object moved from holds none.
///
/// Threads: one thread at a time, like the document itself.
class QEL_XML_UTIL_EXPORT LoadedDocument {
public:
    /// Why there is no document.
    enum class Failure {
        /// There is one.
        None,
        /// The file could not be opened or read: missing, no regular file
        /// (a FIFO, a device, a folder), a name the file system cannot
        /// hold, a read error.
        CannotOpen,
        /// The document was not parsed: beyond a limit of
        /// DocumentLoadOptions, in another encoding than UTF-8 or UTF-16,
        /// or with a DOCTYPE that has an internal subset.
        Refused,
        /// The parser found it not well-formed.
        CannotParse
    };

    /// No document; Why() is CannotOpen with an empty reason.
    LoadedDocument();
    LoadedDocument(LoadedDocument&& other) noexcept;
    LoadedDocument& operator=(LoadedDocument&& other) noexcept;
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;
    ~LoadedDocument();

    explicit operator bool() const noexcept { return m_document != nullptr; }
    /// The parsed document, owned by this object; null when there is none.
    xercesc::DOMDocument* Document() const noexcept { return m_document; }
    /// Hands the document to the caller, who releases it with its own
    /// release(); this object then holds none.
    [[nodiscard]] xercesc::DOMDocument* Release() noexcept;

    Failure Why() const noexcept { return m_failure; }
    /// What went wrong, in English, as qelxml says it: "cannot open: No
    /// such file or directory" (the system's words, strerror's, in the C
    /// library's language), "refused: the document has more than 1000000
    /// nodes (...)", "cannot parse: line 3, column 7: ..." (Xerces' words).
    /// Empty when there is a document. A text taken from the file (an
    /// encoding's name) is shown only when it is made of letters, digits
    /// and ".-_"; Xerces' messages may quote the document.
    const std::string& Reason() const noexcept { return m_reason; }

private:
    friend class XMLUtils;
    LoadedDocument(xercesc::DOMDocument* document, Failure failure, std::string reason) noexcept;

    xercesc::DOMDocument* m_document = nullptr;
    Failure m_failure = Failure::CannotOpen;
    std::string m_reason;
};

}  // namespace QEL
