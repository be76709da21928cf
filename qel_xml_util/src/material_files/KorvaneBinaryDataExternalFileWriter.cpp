#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"

#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"
#include "text/Utf16Text.h"

namespace QEL {

namespace {

const UTF16String kAssetReferencesBlobExtension(Utf16Text::FromAscii(".qelkorvaneblob"));
const UTF16String kOtherBlobExtension(Utf16Text::FromAscii(".qelkorvaneblob3"));

UTF16String BlobPath(const UTF16String& basePath, const UTF8String& blobType)
{
    UTF16String name = SideFileName::Stem(basePath);
    // The match is on the full type string; every other type shares the second extension, so two
    // such types with the same base path give the same file.
    name.Append(blobType == UTF8String("VORMAssetReferencesBlob") ? kAssetReferencesBlobExtension
                                                                  : kOtherBlobExtension);
    return SideFileName::InFolderOf(basePath, name);
}

}  // namespace

KorvaneBinaryDataExternalFileWriter::KorvaneBinaryDataExternalFileWriter(const UTF16String& basePath,
                                                                         const UTF8String& blobType)
    : m_blobPath(BlobPath(basePath, blobType))
{}

KorvaneBinaryDataExternalFileWriter::KorvaneBinaryDataExternalFileWriter(
    const KorvaneBinaryDataExternalFileWriter& other) = default;

KorvaneBinaryDataExternalFileWriter::KorvaneBinaryDataExternalFileWriter(KorvaneBinaryDataExternalFileWriter&& other)
    : KorvaneBinaryDataExternalFileWriter(static_cast<const KorvaneBinaryDataExternalFileWriter&>(other))
{}

KorvaneBinaryDataExternalFileWriter& KorvaneBinaryDataExternalFileWriter::operator=(
    const KorvaneBinaryDataExternalFileWriter& other) = default;

KorvaneBinaryDataExternalFileWriter& KorvaneBinaryDataExternalFileWriter::operator=(
    KorvaneBinaryDataExternalFileWriter&& other)
{
    // Moving copies, so the source keeps its path and can still write.
    return *this = static_cast<const KorvaneBinaryDataExternalFileWriter&>(other);
}

KorvaneBinaryDataExternalFileWriter::~KorvaneBinaryDataExternalFileWriter() = default;

UTF16String KorvaneBinaryDataExternalFileWriter::KorvaneBlobFileName() const
{
    // The folder is left off because KorvaneBinaryDataExternalFileReader accepts only a bare name
    // and joins it to the folder of its own base path.
    return SideFileName::FileName(m_blobPath);
}

// The bytes go from the caller's buffer to the file in one write.
bool KorvaneBinaryDataExternalFileWriter::Write(const void* data, std::uint64_t size)
{
    // Null is accepted with a size of 0, which gives an empty blob.
    if (!data && size != 0)
        return false;
    SideFileOutput out(m_blobPath);
    return out.Put(data, size) && out.Close();
}

}  // namespace QEL
