// Reader of a binary-data side file (".qelkorvaneblob", ".qelkorvaneblob3").
#pragma once

#include <cstdint>

#include <qel_api/UTF16String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Reads back the bytes that KorvaneBinaryDataExternalFileWriter kept beside
/// a file. The blob is the file `blobFileName` in the folder of `basePath`
/// (only the folder matters). `blobFileName` comes from the caller's
/// document and must be a bare file name: one that is empty, "." or "..",
/// or holds a separator of the host ('/'; on Windows also '\'), a zero
/// character or (on Windows) a drive colon names no blob, and Read then
/// behaves as for a missing file, so a document cannot reach a file
/// outside the base path's folder. ('\' and ':' are characters of a file
/// name on POSIX hosts.) Nor can a link in that folder: the blob is opened
/// without following a link in its own name, and a link there counts as a
/// missing file.
///
/// No file stays open between calls; Read tells how many bytes it found.
///
/// Threads: an object and its copies belong to one thread at a time.
class QEL_XML_UTIL_EXPORT KorvaneBinaryDataExternalFileReader {
public:
    /// Derives the blob path; touches no file.
    KorvaneBinaryDataExternalFileReader(const UTF16String& basePath, const UTF16String& blobFileName);
    KorvaneBinaryDataExternalFileReader(const KorvaneBinaryDataExternalFileReader& other);
    /// Copies: the source keeps its paths.
    KorvaneBinaryDataExternalFileReader(KorvaneBinaryDataExternalFileReader&& other);
    KorvaneBinaryDataExternalFileReader& operator=(const KorvaneBinaryDataExternalFileReader& other);
    /// Copies: the source keeps its paths.
    KorvaneBinaryDataExternalFileReader& operator=(KorvaneBinaryDataExternalFileReader&& other);
    ~KorvaneBinaryDataExternalFileReader();

    /// Reads up to `size` bytes from the start of the blob file into
    /// `data`; bytes behind the end of a shorter file stay unchanged, and a
    /// missing file leaves all of `data` unchanged. Returns the number of
    /// bytes filled: `size` when the file held that many, fewer for a
    /// shorter file (or a read error part-way), 0 for a missing file, a name
    /// that is no bare file name or a `size` of 0. Only a regular file is read: a
    /// FIFO, a device or a folder counts as missing, at once.
    /// Throws GeneralException("The data cannot be nullptr!") for a null
    /// `data`, whatever `size` is, before any file is opened.
    [[nodiscard]] std::uint64_t Read(void* data, std::uint64_t size);

private:
    /// Empty when the blob file name was not a bare file name.
    UTF16String m_blobPath;
};

}  // namespace QEL
