// Attributes of Xerces DOM nodes, and file paths relative to a document.
#pragma once

#include <cstddef>
#include <type_traits>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/text/DocumentLoadOptions.h"
#include "qel_xml_util/text/LoadedDocument.h"

namespace QEL {

/// Stateless attribute readers. `node` may be null or any DOM node; nodes
/// without attributes (text, comments, documents) have none. Names match
/// exactly and case-sensitively. A false result leaves `value` untouched.
class QEL_XML_UTIL_EXPORT XMLUtils {
public:
    XMLUtils& operator=(const XMLUtils&) = default;
    XMLUtils& operator=(XMLUtils&&) = default;

    /// True when the attribute exists; `value` is its text.
    static bool GetNodeAttribute(void* node, const XMLCh* name, UTF16String& value);
    /// As above, the text converted to UTF-8.
    static bool GetNodeAttribute(void* node, const XMLCh* name, UTF8String& value);
    /// An integer-flag reader: true when the attribute exists, and `value`
    /// says whether its text is a non-zero integer. "1" and "-3" read as
    /// true; "0", "True", "False", "yes" and "" read as false. Documents and
    /// callers rely on this integer rule, so the texts XStr(bool) writes are
    /// not read back by it: XStr(true) writes "True", read here as false.
    /// Write flags with XStr(std::int32_t{1}) and XStr(std::int32_t{0}).
    static bool GetNodeAttribute(void* node, const XMLCh* name, bool& value);

    /// The same three readers for a typed node: a DOMNode or any node class
    /// (DOMElement, DOMDocument, ...), const or not. The void* forms above
    /// stay for callers that hold an untyped pointer; it must point to a
    /// DOM node.
    static bool GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, UTF16String& value);
    static bool GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, UTF8String& value);
    static bool GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, bool& value);
    /// A pointer to anything that is not a DOM node (a DOMNodeList*, a
    /// DOMNamedNodeMap*, ...) does not compile, rather than being taken for
    /// an untyped node.
    template <typename T, typename Value,
              typename = std::enable_if_t<!std::is_void<T>::value && !std::is_base_of<xercesc::DOMNode, T>::value>>
    static bool GetNodeAttribute(T* node, const XMLCh* name, Value& value) = delete;
    /// A null node has no attributes: false, `value` untouched.
    template <typename Value>
    static bool GetNodeAttribute(std::nullptr_t, const XMLCh*, Value&)
    {
        return false;
    }

    /// The node's "Path" attribute appended to the folder of
    /// `documentPath`, with one separator between them; empty when the node
    /// has no "Path". The file system is not consulted.
    ///
    /// The result is neither normalised nor confined to the document's
    /// folder: for "/data/scene/a.xml" a "Path" of "../../etc/x" gives
    /// "/data/scene/../../etc/x", and a symbolic link in the folder may point
    /// anywhere. A translator reading documents it does not trust uses
    /// GetFilePathInsideDocumentFolder instead.
    static UTF16String GetFilePath(xercesc::DOMNode* node, const UTF16String& documentPath);
    /// GetFilePath confined to the document's folder, for documents that
    /// may come from anywhere: true when the node's "Path", resolved against
    /// the document's folder with every symbolic link followed and every "."
    /// and ".." taken out, names something inside that folder (at any depth,
    /// not the folder itself); `path` then receives that resolved path,
    /// absolute and free of links as far as it exists. False, with `path`
    /// untouched, for a node without "Path", for a "Path" that leaves the
    /// folder (absolute elsewhere, "..", a link to a file or folder
    /// outside) and when the folder cannot be resolved. A file that does
    /// not exist yet may still be inside. The answer holds for the file
    /// system as it was when asked: open the result without following links
    /// to keep it.
    [[nodiscard]] static bool GetFilePathInsideDocumentFolder(xercesc::DOMNode* node, const UTF16String& documentPath,
                                                              UTF16String& path);

    /// Parses the document file at `path`, which may come from anyone, the
    /// way qelxml does: the answer holds the document or says why there is
    /// none (LoadedDocument). The file is opened once, without waiting (a
    /// FIFO, a device or a folder answers at once that it is no regular
    /// file), read whole into memory (at most options.bytes), counted, and
    /// that very buffer is parsed: a file that grows or is swapped
    /// meanwhile changes nothing. A document is refused before it is parsed
    /// when it holds more than `options` allow, when it is in another
    /// encoding than UTF-8 or UTF-16 (by its first bytes or its XML
    /// declaration), and when its DOCTYPE has an internal subset (where
    /// entities would be declared). No DTD is loaded, no external entity
    /// resolved, nothing validated, no entity expanded beyond Xerces'
    /// security manager's limits. Links in `path` are followed: it is the
    /// caller's own name of the document. The host has initialised Xerces.
    [[nodiscard]] static LoadedDocument LoadDocument(const UTF16String& path,
                                                     const DocumentLoadOptions& options = DocumentLoadOptions());

    /// Saves `doc` as the file `path`, replacing it whole or not at all, the
    /// way the side-file writers replace theirs: the document is serialised
    /// in memory (UTF-8, with the XML declaration, indented), written into a
    /// new temporary file in the target's folder and renamed over the
    /// target only when every byte, the flush and the close succeeded. True
    /// only then. False, with the previous file exactly as it was and no
    /// temporary left, for a null document, a document the serialiser
    /// cannot write, a path that names no file (U+0000, a lone surrogate,
    /// empty), a folder, device or FIFO at the target's name, a folder that
    /// cannot take a new file, and any failed write (a full disk). A
    /// symbolic link at the target's name is replaced, never written
    /// through.
    ///
    /// The bytes written parse back, with namespaces off, as the same
    /// document: the same nodes with the same names, values and text (an
    /// entity reference comes back as what it stands for, and the
    /// indentation adds text of white space between elements). A document
    /// no file could hold so is not saved (false, the previous file as it
    /// was): a comment holding "--" or ending in '-', a processing
    /// instruction whose data holds "?>", a CDATA section holding "]]>", an
    /// entity reference that is neither one of XML's five nor declared by
    /// the document type, a character XML 1.0 has no place for (U+0001, a
    /// lone surrogate).
    [[nodiscard]] static bool SaveDocument(const xercesc::DOMDocument* doc, const UTF16String& path);
};

}  // namespace QEL
