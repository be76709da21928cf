#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"

#include <fstream>
#include <limits>

#include "side_files/SideFileName.h"

namespace QEL {

namespace {

const UTF16String kAssetReferencesBlobExtension(u".qelkorvaneblob");
const UTF16String kOtherBlobExtension(u".qelkorvaneblob3");

UTF16String BlobPath(const UTF16String& basePath, const UTF8String& blobType)
{
    UTF16String name = SideFileName::Stem(basePath);
    name.Append(blobType == UTF8String("VORMAssetReferencesBlob") ? kAssetReferencesBlobExtension
                                                                  : kOtherBlobExtension);
    return SideFileName::InFolderOf(basePath, name);
}

}  // namespace

KorvaneBinaryDataExternalFileWriter::KorvaneBinaryDataExternalFileWriter(const UTF16String& basePath,
                                                                         const UTF8String& blobType)
    : m_basePath(basePath),
      m_blobType(blobType),
      m_blobPath(BlobPath(basePath, blobType))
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
    return *this = static_cast<const KorvaneBinaryDataExternalFileWriter&>(other);
}

KorvaneBinaryDataExternalFileWriter::~KorvaneBinaryDataExternalFileWriter() = default;

UTF16String KorvaneBinaryDataExternalFileWriter::KorvaneBlobFileName() const
{
    return SideFileName::FileName(m_blobPath);
}

// The bytes go from the caller's buffer to the stream in one write.
void KorvaneBinaryDataExternalFileWriter::Write(const void* data, std::uint64_t size)
{
    if ((!data && size != 0) || size > static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max()))
        return;
    std::ofstream out(UTF8String(m_blobPath).Value(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return;
    if (size != 0)
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace QEL
