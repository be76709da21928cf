// Writes the persistent ids of B-rep faces and edges, inline in an XML
// document or into the ".qelid" side file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <gex_kernel/Entity.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/IBrep.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Writer of sub-object persistent ids for one XML document (not owned;
/// may be null, and then no element is made).
///
/// XML form: WriteToXmlDocument appends under `parent`, for each data id of
/// the B-rep's map that has id lists and belongs to a face of `body`:
///     <Face ID="dataId"><PersistentIds Count="2">
///         <PersistentId ID="7_-2"/><PersistentId ID="12"/>
///     </PersistentIds></Face>
/// then the same as "Edge" elements, with "AdjacentFaceId", for data ids
/// that are the first datax id of an edge with exactly one adjacent face.
///
/// Side-file form: the first WriteToExternalFile creates the side file
/// beside the document (the document path up to the last '.' of its file
/// name, then ".qelid"; a file name without '.' gets ".qelid" appended; a
/// dot in a folder name is never cut at; so "x.xml" and "x" in one folder
/// both write "x.qelid": documents sharing a folder need distinct stems),
/// writes the body count 0
/// and appends <SubObjectPersistentIdInfo GenerateSubObjectPersistentId=
/// "True" Path="name.qelid"/> to `infoParent`. Each call with sub-objects
/// appends one body record; WriteBodyCountToExternalFile stores the number
/// of records in the header; CloseFile closes the file.
///
/// Calling order is forgiving:
/// - WriteBodyCountToExternalFile may come more than once, and records may
///   be written after it: each call stores the current count, and the
///   stream goes back to the end, so records only ever append.
/// - After CloseFile the writer is done: further writes, counts and closes
///   do nothing, and the closed file is neither reopened nor truncated.
/// - Copies (copy construction or assignment) share one side file and one
///   body count; the file is closed once, by CloseFile on any of them.
/// - When the last writer sharing a still-open side file goes away, the
///   file is closed without storing the count: a file whose writer never
///   wrote its count reads as holding nothing.
/// - At most 2147483647 body records are written; later ones are dropped.
class QEL_XML_UTIL_EXPORT SubObjectPersistentIdWriter {
public:
    explicit SubObjectPersistentIdWriter(xercesc::DOMDocument* document);
    SubObjectPersistentIdWriter(const SubObjectPersistentIdWriter& other);
    SubObjectPersistentIdWriter& operator=(const SubObjectPersistentIdWriter& other);
    ~SubObjectPersistentIdWriter();

    /// Nothing happens for a null `brep` or `body`, a B-rep without map or
    /// with an empty map, no document, or a null `parent`. An element of
    /// `faceElements` for a face's data id receives the "PersistentIds"
    /// element in place of a new "Face" and is moved to the end of `parent`.
    void WriteToXmlDocument(IBrep* brep, BODY* body, xercesc::DOMElement* parent,
                            std::map<UTF8String, xercesc::DOMElement*>* faceElements);

    /// A side file that cannot be created leaves no trace; the next call
    /// tries again. A null or empty `ids` writes no record (the file and the
    /// info element are still made by the first call).
    void WriteToExternalFile(DataIdToPersistentIdMap* ids, const UTF8String& bodyId, const UTF16String& documentPath,
                             xercesc::DOMElement* infoParent);
    /// Stores the number of body records at offset 0 when it is not 0.
    void WriteBodyCountToExternalFile();
    void CloseFile();

private:
    struct SideFile;
    struct XmlNames;

    void CreateSubObjectPersistentIdsNode(XmlNames& names, xercesc::DOMElement* parent, const PersistentIdSetSet& lists,
                                          const UTF8String& dataId, bool isFace, const std::string* adjacentFace,
                                          std::map<UTF8String, xercesc::DOMElement*>* faceElements);

    bool m_swapBytes;
    xercesc::DOMDocument* m_document;
    std::shared_ptr<SideFile> m_sideFile;
};

}  // namespace QEL
