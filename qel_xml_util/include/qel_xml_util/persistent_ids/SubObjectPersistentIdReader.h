// Reads back the persistent ids of B-rep faces and edges, from the XML
// document or from the ".qelid" side file.
#pragma once

#include <map>

#include <xercesc/dom/DOMNode.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"

namespace QEL {

/// Reader of what SubObjectPersistentIdWriter wrote.
///
/// Threads: a reader and its copies belong to one thread at a time.
class QEL_XML_UTIL_EXPORT SubObjectPersistentIdReader {
public:
    SubObjectPersistentIdReader();
    SubObjectPersistentIdReader(const SubObjectPersistentIdReader&) = default;
    SubObjectPersistentIdReader& operator=(const SubObjectPersistentIdReader&);
    SubObjectPersistentIdReader& operator=(SubObjectPersistentIdReader&&);
    virtual ~SubObjectPersistentIdReader();

    /// Empties `maps` (without releasing what it pointed to), then fills it
    /// with one new map per body id of the side file at `path`. Every map
    /// entered belongs to the caller (delete each). False when the file
    /// cannot be opened or its body count is 0 (then `maps` stays empty).
    /// Only a regular file can be opened: a FIFO, a device or a folder
    /// answers false at once, without waiting for a writer.
    ///
    /// Bounds, whatever the counts and lengths say: those of every side-file
    /// reader (README, "Reading side files: what a hostile file can cost").
    ///
    /// What is dropped on the way: a record with no entries gives no map;
    /// an entry with no id lists and an id list with no ids are left out;
    /// a body id seen before keeps its first map; a record whose body id is
    /// empty is read in full and discarded. Texts are cut before a zero
    /// byte.
    ///
    /// Damaged files: every count and length is checked against the bytes
    /// left. Reading stops at the first body record the file does not hold
    /// in full; the records before it load and the result is still true.
    [[nodiscard]] bool LoadSubObjectPersistentIds(const UTF16String& path,
                                                  std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps);
    /// The same, also saying in `result` whether the file was whole, how
    /// many body records were read and maps entered, and where and why the
    /// first damage stopped the reading.
    [[nodiscard]] bool LoadSubObjectPersistentIds(const UTF16String& path,
                                                  std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps,
                                                  SideFileReadResult& result);
    /// The checked load, for documents that may come from anywhere: the
    /// side file named by the "Path" of `node` (the document's
    /// "SubObjectPersistentIdInfo" element), resolved against the folder of
    /// `documentPath` as XMLUtils::GetFilePathInsideDocumentFolder does, and
    /// opened at once without following any link, folder by folder (on
    /// Windows, the file itself not followed): a folder or the file swapped
    /// for a link after the check is refused, not followed. So the file
    /// read is the one the check found inside the folder. False, with
    /// `maps` emptied, for a node without "Path", a "Path" that leaves the
    /// folder, a link on the way and whatever the path form answers false
    /// for; otherwise as that form.
    [[nodiscard]] bool LoadSubObjectPersistentIds(xercesc::DOMNode* node, const UTF16String& documentPath,
                                                  std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps);
    /// The same, also saying in `result` what was found, as above.
    [[nodiscard]] bool LoadSubObjectPersistentIds(xercesc::DOMNode* node, const UTF16String& documentPath,
                                                  std::map<UTF8String, EditableDataIdToPersistentIdMap*>& maps,
                                                  SideFileReadResult& result);

    /// Reads the "Face" and "Edge" children of `node` (not deeper ones, and
    /// nothing else) into `idMap`: one SetPersistentID per "PersistentIds"
    /// child, with one id list per "PersistentId" whose "ID" is not empty.
    /// The "ID" text is split at '_' (empty pieces are skipped); a piece
    /// that is no decimal int gives 0. A null `node` does nothing.
    void ReadSubObjectPersistentIdsFromXML(xercesc::DOMNode* node, EditableDataIdToPersistentIdMap& idMap);

private:
    bool m_swapBytes;
};

}  // namespace QEL
