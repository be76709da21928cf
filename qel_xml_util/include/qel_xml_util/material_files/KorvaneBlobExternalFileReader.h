// Reader of the material asset file (".qelkorvane").
#pragma once

#include <map>

#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"

namespace QEL {

/// Loads the records of a material asset file (layout in
/// KorvaneBlobExternalFileWriter.h) into a map from style id to asset.
///
/// Ownership: every asset put into the map is a heap KorvaneSerializedAsset
/// made with plain `new`, owning its bytes (new[]); it belongs to the caller
/// from the moment it is in the map (release it with `delete`, or hand it to
/// XMLKorvaneStyle::SetSerializedAsset). The map itself never owns them.
///
/// Reading rules: a record with no data bytes gives no entry; the first
/// record of a key wins and later ones are released; key and text end at
/// their first zero byte.
///
/// Damaged files: the load stops at the first record that is not complete
/// in the file (or whose length words exceed what is left); that record
/// gives no entry and the complete records before it keep theirs, so every
/// entry holds only bytes read from the file.
///
/// Threads: a reader and its copies belong to one thread at a time.
class QEL_XML_UTIL_EXPORT KorvaneBlobExternalFileReader {
public:
    explicit KorvaneBlobExternalFileReader(const UTF16String& fileName);
    KorvaneBlobExternalFileReader(const KorvaneBlobExternalFileReader& other);
    KorvaneBlobExternalFileReader& operator=(const KorvaneBlobExternalFileReader& other);
    ~KorvaneBlobExternalFileReader();

    /// Fills `assets` from the file. False, with `assets` unchanged, when the
    /// file cannot be opened or is no regular file (a FIFO, a device or a
    /// folder: answered at once, without waiting for a writer). Otherwise
    /// `assets` is emptied first (without releasing what it pointed to) and
    /// the result is false when the header's record count is 0 or
    /// unreadable, else true, also when the file ends before its count
    /// says. An allocation failure propagates; the entries made before it
    /// stay in `assets` and are the caller's.
    /// Bounds, whatever the counts and lengths say: those of every side-file
    /// reader (README, "Reading side files: what a hostile file can cost").
    [[nodiscard]] bool LoadKorvaneFromExternalFile(std::map<UTF8String, KorvaneSerializedAsset*>& assets);
    /// The same, also saying in `result` whether the file was whole, how
    /// many records were read and assets entered, and where and why the
    /// first damage stopped the reading.
    [[nodiscard]] bool LoadKorvaneFromExternalFile(std::map<UTF8String, KorvaneSerializedAsset*>& assets,
                                                   SideFileReadResult& result);

private:
    UTF16String m_fileName;
    bool m_swapBytes;
};

}  // namespace QEL
