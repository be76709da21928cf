// A scene document as the inspector reads it: opened once, parsed safely,
// its side files found only inside its folder.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <qel_api/UTF16String.h>

#include "qel_xml_util/text/DocumentLoadOptions.h"
#include "side_files/InputFile.h"
#include "text/DocumentFolder.h"
#include "text/DocumentLoader.h"

namespace qelxml {

/// The most a scene document may hold for the tool to parse it: the
/// library's load options, with its defaults.
using DocumentLimits = QEL::DocumentLoadOptions;

/// The limits given as the options --max-nodes, --max-attributes and
/// --max-names (texts left empty keep their defaults); false with the
/// option's name in `badOption` when one is not a number.
bool LimitsFromOptions(const std::string& nodes, const std::string& attributes, const std::string& names,
                       DocumentLimits& limits, std::string& badOption);

/// How the tool's refusals name its limits ("--max-nodes sets the limit").
extern const QEL::DocumentShape::LimitNames kToolLimitNames;

/// A side file that a "SubObjectPersistentIdInfo" element points to.
struct SideFileLink {
    /// False when the element has no "Path".
    bool hasPath = false;
    /// The "Path" as written.
    std::string written;
    /// The "Path" joined to the document's folder, as XMLUtils::GetFilePath
    /// gives it.
    std::string path;
    /// With links, "." and ".." resolved, when it is inside the folder.
    std::string resolved;
    /// Open when it was inside the folder and could be opened; then
    /// `file->SameFilePath()` is what the library is given.
    std::unique_ptr<QEL::InputFile> file;
    /// Why it is not open: "not followed: ...", "cannot open: ...".
    std::string error;
};

class SceneDocument {
public:
    explicit SceneDocument(const std::string& path, const DocumentLimits& limits = DocumentLimits());

    /// Opens and parses the document; false with Error() saying why
    /// ("cannot open: ...", "not an XML document ...", "cannot parse: ...",
    /// "refused: ...").
    bool Load();
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    const QEL::UTF16String& Path16() const { return m_path16; }

    /// Every element, in document order.
    const std::vector<xercesc::DOMElement*>& Elements() const { return m_elements; }
    /// Elements named `name`, in document order.
    std::vector<xercesc::DOMElement*> Named(const char* name) const;
    /// Body elements: those named "Body" and any other that holds persistent
    /// ids inline ("Face" or "Edge" children).
    std::vector<xercesc::DOMElement*> Bodies() const;
    static bool HasInlineIds(const xercesc::DOMElement* element);

    /// Resolves and opens the side file `info` points to, following it only
    /// inside the document's folder.
    SideFileLink OpenSideFile(xercesc::DOMElement* info) const;
    /// The same for a file that belongs to the document by its name
    /// ("scene.qelkorvane", a blob): `name` in the document's folder, by the
    /// same rule as a "Path" of that name, so a link there to a file outside
    /// is not followed. Only after Load().
    SideFileLink OpenNeighbour(const QEL::UTF16String& name) const;

private:
    std::string m_path;
    QEL::UTF16String m_path16;
    std::unique_ptr<QEL::InputFile> m_file;
    DocumentLimits m_limits;
    QEL::DocumentLoader::Result m_loaded;
    /// The document's folder, resolved once for all its side files.
    std::unique_ptr<QEL::DocumentFolder> m_folder;
    std::vector<xercesc::DOMElement*> m_elements;
    std::string m_error;
};

/// True when an open file starts the way an XML document does (after an
/// optional byte-order mark and white space, a '<'; or UTF-16 text); leaves
/// the file at its start.
bool LooksLikeXml(std::FILE* file);

}  // namespace qelxml
