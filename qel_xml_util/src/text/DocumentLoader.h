// Scene documents read for parsing, safely, whoever wrote them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

#include "qel_xml_util/text/DocumentLoadOptions.h"
#include "qel_xml_util/text/LoadedDocument.h"
#include "text/DocumentShape.h"

namespace QEL {

class InputFile;

/// Parses a document with settings that keep the parser inside the bytes
/// it was given and its cost linear in their number: the file is read once
/// into memory (at most options.bytes), DocumentShape counts those bytes
/// and finds their encoding, and the parser reads that very buffer in that
/// encoding, so a file that grows or changes meanwhile is not parsed beyond
/// what was counted. No DTD is loaded, no external entity resolved, nothing
/// validated; a DOCTYPE with an internal subset (where entities would be
/// declared) is refused as soon as it is seen, before any declaration in it
/// is read; with no entity declared, the text is no longer than the
/// document, and Xerces' security manager caps expansion besides. The one
/// rule XMLUtils::LoadDocument and qelxml read documents by. Internal to
/// the library.
class DocumentLoader {
public:
    struct ReleaseDocument {
        void operator()(xercesc::DOMDocument* document) const { document->release(); }
    };
    struct Result {
        /// The parsed document, or null.
        std::unique_ptr<xercesc::DOMDocument, ReleaseDocument> document;
        LoadedDocument::Failure failure = LoadedDocument::Failure::None;
        /// "cannot open: ...", "refused: ...", "cannot parse: ..."; empty
        /// with a document.
        std::string reason;
    };

    DocumentLoader(const DocumentLoadOptions& options, const DocumentShape::LimitNames& names)
        : m_options(options),
          m_names(names)
    {}

    /// The document in an open file, read from its start.
    Result Load(InputFile& file) const;
    /// The document held in `bytes`, by the same rules.
    Result Parse(const unsigned char* bytes, std::size_t size) const;

private:
    DocumentLoadOptions m_options;
    DocumentShape::LimitNames m_names;
};

}  // namespace QEL
