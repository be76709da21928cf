#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"

#include <cstddef>
#include <cstdio>
#include <limits>

#include <qel_api/AssertOption.h>
#include <qel_api/Exception.h>
#include <qel_api/UTF8String.h>

#include "side_files/InputFile.h"
#include "side_files/SideFileName.h"
#include "text/Utf16Text.h"

namespace QEL {

KorvaneBinaryDataExternalFileReader::KorvaneBinaryDataExternalFileReader(const UTF16String& basePath,
                                                                         const UTF16String& blobFileName)
{
    // The name is recorded in a document the caller did not necessarily
    // write: anything that could leave the folder names no blob.
    if (SideFileName::IsBareName(blobFileName))
        m_blobPath = SideFileName::InFolderOf(basePath, blobFileName);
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

std::uint64_t KorvaneBinaryDataExternalFileReader::Read(void* data, std::uint64_t size)
{
    if (!data) {
        AssertOption::IsAssertEnabled();
        throw GeneralException("The data cannot be nullptr!");
    }
    if (Utf16Text::IsEmpty(m_blobPath) || size == 0)
        return 0;
    // A link in the folder may point anywhere: the blob itself is not
    // followed (the folder is the caller's).
    InputFile in(m_blobPath, InputFile::Links::RefuseLast);
    if (!in.Get())
        return 0;
    // The bytes go from the file straight into the caller's buffer, with no
    // stream buffer between.
    std::setvbuf(in.Get(), nullptr, _IONBF, 0);
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::size_t>::max());
    return std::fread(data, 1, static_cast<std::size_t>(size < limit ? size : limit), in.Get());
}

}  // namespace QEL
