#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"

#include <fstream>
#include <limits>

#include <qel_api/AssertOption.h>
#include <qel_api/Exception.h>
#include <qel_api/UTF8String.h>

#include "material_files/BlobSidePath.h"

namespace QEL {

namespace {

// The name is recorded in a document the caller did not necessarily write:
// anything that could leave the folder names no blob.
bool IsBareFileName(const UTF16String& name)
{
    if (name.IsEmpty() || name == UTF16String(u".") || name == UTF16String(u".."))
        return false;
    for (int i = 0; i < name.Length(); ++i) {
        const char16_t ch = name.Value()[i];
        if (ch == u'/' || ch == u'\\' || ch == 0)
            return false;
#if defined(_WIN32)
        if (ch == u':')
            return false;
#endif
    }
    return true;
}

}  // namespace

KorvaneBinaryDataExternalFileReader::KorvaneBinaryDataExternalFileReader(const UTF16String& basePath,
                                                                         const UTF16String& blobFileName)
    : m_basePath(basePath)
{
    if (IsBareFileName(blobFileName))
        m_blobPath = blob_side_path::InFolderOf(basePath, blobFileName);
}

KorvaneBinaryDataExternalFileReader::KorvaneBinaryDataExternalFileReader(
    const KorvaneBinaryDataExternalFileReader& other) = default;

KorvaneBinaryDataExternalFileReader::KorvaneBinaryDataExternalFileReader(KorvaneBinaryDataExternalFileReader&& other)
    : KorvaneBinaryDataExternalFileReader(static_cast<const KorvaneBinaryDataExternalFileReader&>(other))
{}

KorvaneBinaryDataExternalFileReader& KorvaneBinaryDataExternalFileReader::operator=(
    const KorvaneBinaryDataExternalFileReader& other) = default;

KorvaneBinaryDataExternalFileReader& KorvaneBinaryDataExternalFileReader::operator=(
    KorvaneBinaryDataExternalFileReader&& other)
{
    return *this = static_cast<const KorvaneBinaryDataExternalFileReader&>(other);
}

KorvaneBinaryDataExternalFileReader::~KorvaneBinaryDataExternalFileReader() = default;

void KorvaneBinaryDataExternalFileReader::Read(void* data, std::uint64_t size)
{
    if (!data) {
        AssertOption::IsAssertEnabled();
        throw GeneralException("The data cannot be nullptr!");
    }
    if (m_blobPath.IsEmpty() || size == 0)
        return;
    std::ifstream in(UTF8String(m_blobPath).Value(), std::ios::in | std::ios::binary);
    if (!in.is_open())
        return;
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max());
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(size < limit ? size : limit));
}

}  // namespace QEL
