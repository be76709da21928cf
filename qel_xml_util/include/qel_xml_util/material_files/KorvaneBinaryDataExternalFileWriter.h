// Writer of a binary-data side file (".qelkorvaneblob", ".qelkorvaneblob3").
#pragma once

#include <cstdint>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Keeps one block of raw bytes in a side file beside `basePath`. The file
/// holds exactly the bytes of the last Write: no header, no length, no byte
/// order. Its name is the base path's stem with ".qelkorvaneblob" for the
/// blob type "VORMAssetReferencesBlob" (exact, case-sensitive) and
/// ".qelkorvaneblob3" for any other type, in the base path's folder (joined
/// with the host's separator; a base path without a folder puts the blob in
/// the current directory, so give an absolute path). The caller records
/// KorvaneBlobFileName() and finds the bytes again with
/// KorvaneBinaryDataExternalFileReader.
///
/// No file stays open between calls; errors of opening and writing are not
/// reported.
class QEL_XML_UTIL_EXPORT KorvaneBinaryDataExternalFileWriter {
public:
    /// Derives the blob path; touches no file.
    KorvaneBinaryDataExternalFileWriter(const UTF16String& basePath, const UTF8String& blobType);
    KorvaneBinaryDataExternalFileWriter(const KorvaneBinaryDataExternalFileWriter& other);
    /// Copies: the source keeps its paths.
    KorvaneBinaryDataExternalFileWriter(KorvaneBinaryDataExternalFileWriter&& other);
    KorvaneBinaryDataExternalFileWriter& operator=(const KorvaneBinaryDataExternalFileWriter& other);
    /// Copies: the source keeps its paths.
    KorvaneBinaryDataExternalFileWriter& operator=(KorvaneBinaryDataExternalFileWriter&& other);
    ~KorvaneBinaryDataExternalFileWriter();

    /// The blob file's bare name, without folder.
    UTF16String KorvaneBlobFileName() const;

    /// Replaces the blob file's content with the `size` bytes at `data`
    /// (created or truncated, binary). A size of 0 leaves an empty file. A
    /// null `data` with a non-zero size writes nothing and leaves the file
    /// as it was.
    void Write(const void* data, std::uint64_t size);

private:
    UTF16String m_basePath;
    UTF8String m_blobType;
    UTF16String m_blobPath;
};

}  // namespace QEL
