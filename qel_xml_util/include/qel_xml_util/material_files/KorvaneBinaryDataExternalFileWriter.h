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
/// KorvaneBinaryDataExternalFileReader: a reader made from the same base
/// path and that name always reaches this file.
///
/// No file stays open between calls. Each Write replaces the blob file
/// whole or not at all, as every side-file writer replaces its file
/// (README, "Side files: names, and replaced whole or not at all"): a Write that fails leaves the
/// previous blob file exactly as it was (or none).
///
/// Threads: an object and its copies belong to one thread at a time.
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

    /// Replaces the blob file with one that holds the `size` bytes at
    /// `data`. A size of 0 leaves an empty file. True only when every byte
    /// reached the new file and it took the blob file's place (every write,
    /// the close and the rename checked); false when the file could not be
    /// made, a write or the close failed (a full disk), or for a null
    /// `data` with a non-zero size, and then the previous blob file is
    /// untouched.
    [[nodiscard]] bool Write(const void* data, std::uint64_t size);

private:
    UTF16String m_blobPath;
};

}  // namespace QEL
