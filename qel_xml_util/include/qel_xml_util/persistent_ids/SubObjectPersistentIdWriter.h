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
/// Side-file form: the first WriteToExternalFile starts the side file
/// beside the document (the document path up to the last '.' of its file
/// name, then ".qelid", by the naming rule of every side file (README, "Side files: names, and replaced whole or not at all")),
/// writes the body count 0 and appends <SubObjectPersistentIdInfo
/// GenerateSubObjectPersistentId="True" Path="name.qelid"/> to `infoParent`. Each call with sub-objects
/// appends one body record; WriteBodyCountToExternalFile stores the number
/// of records in the header; CloseFile stores it as well (a file closed
/// without WriteBodyCountToExternalFile, or with records after it, has the
/// same bytes as one whose count was stored last), ends the file and tells
/// whether it was written whole.
///
/// The side file is replaced whole or not at all, by a successful CloseFile
/// only, as every side-file writer replaces its file (same README
/// section); a folder, device or FIFO at its name means that the file
/// cannot be created.
///
/// Calling order is forgiving:
/// - WriteBodyCountToExternalFile may come more than once, and records may
///   be written after it: each call stores the current count, and records
///   only ever append.
/// - After CloseFile the writer is done: further writes, counts and closes
///   do nothing, and the closed file is neither reopened nor truncated.
/// - Copies (copy construction or assignment) share one side file and one
///   body count; the file is closed once, by CloseFile on any of them.
/// - When the last writer sharing a side file that was never closed goes
///   away, the new file is dropped and the previous one stays (earlier
///   versions left a file whose header said 0 at the side file's name).
/// - At most 2147483647 body records are written; later ones are dropped
///   and make CloseFile answer false.
///
/// Threads: a writer and its copies share one side file without a lock.
/// They belong to one thread at a time; writers that share nothing may be
/// used on different threads at once.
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

    /// A side file that cannot be created leaves no trace (no info
    /// element); the next call tries again. A null or empty `ids` writes no
    /// record (the file and the info element are still made by the first
    /// call). The info element names the side file as soon as it is begun;
    /// the file is there once CloseFile answered true.
    void WriteToExternalFile(DataIdToPersistentIdMap* ids, const UTF8String& bodyId, const UTF16String& documentPath,
                             xercesc::DOMElement* infoParent);
    /// Stores the number of body records at offset 0 when it is not 0.
    void WriteBodyCountToExternalFile();
    /// Stores the body count, flushes the records, closes the file and puts
    /// it in the side file's place. True only when every record handed over
    /// since the previous CloseFile reached the side file: every write, the
    /// flush, the close and the rename succeeded. True as well when nothing was to be
    /// written (no call brought a record and no file was begun). False when
    /// any of that failed (a full disk, a missing folder, a record dropped
    /// after the close or beyond the record limit); the previous side file,
    /// if any, is then untouched.
    /// Copies share the answer: a later CloseFile on any of them repeats it.
    [[nodiscard]] bool CloseFile();

private:
    struct SideFile;
    struct XmlNames;

    /// Appends the "Face" element of `dataId` (or the one `faceElements`
    /// holds for it) with its lists to `parent`.
    void CreateSubObjectPersistentIdsNode(XmlNames& names, xercesc::DOMElement* parent, const PersistentIdSetSet& lists,
                                          const UTF8String& dataId,
                                          std::map<UTF8String, xercesc::DOMElement*>* faceElements);

    bool m_swapBytes;
    xercesc::DOMDocument* m_document;
    std::shared_ptr<SideFile> m_sideFile;
};

}  // namespace QEL
