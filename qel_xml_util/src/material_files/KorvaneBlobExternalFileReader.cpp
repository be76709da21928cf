#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "material_files/KorvaneAssetMapBuilder.h"
#include "material_files/KorvaneBlobFileWalker.h"
#include "side_files/ByteOrder.h"
#include "side_files/InputFile.h"
#include "side_files/WindowedInput.h"

namespace QEL {

KorvaneBlobExternalFileReader::KorvaneBlobExternalFileReader(const UTF16String& fileName)
    : m_fileName(fileName),
      m_swapBytes(ByteOrder::SideFileSwap())
{}

KorvaneBlobExternalFileReader::KorvaneBlobExternalFileReader(const KorvaneBlobExternalFileReader& other) = default;

KorvaneBlobExternalFileReader& KorvaneBlobExternalFileReader::operator=(const KorvaneBlobExternalFileReader& other) =
    default;

KorvaneBlobExternalFileReader::~KorvaneBlobExternalFileReader() = default;

bool KorvaneBlobExternalFileReader::LoadKorvaneFromExternalFile(std::map<UTF8String, KorvaneSerializedAsset*>& assets)
{
    // For callers that need only the yes or no; the details are dropped.
    SideFileReadResult result;
    return LoadKorvaneFromExternalFile(assets, result);
}

bool KorvaneBlobExternalFileReader::LoadKorvaneFromExternalFile(std::map<UTF8String, KorvaneSerializedAsset*>& assets,
                                                                SideFileReadResult& result)
{
    result = SideFileReadResult();
    InputFile file(m_fileName);
    if (!file.Get())
        return false;
    assets.clear();
    WindowedInput input(file.Get(), file.Size(), m_swapBytes);
    // The first block may be long: then it is read straight into its
    // buffer, not copied through a full window.
    input.SmallFirstRefill();
    KorvaneAssetMapBuilder builder(assets);
    builder.Tally().Fill(KorvaneBlobFileWalker::Walk(input, builder), result);
    return builder.Tally().count != 0;
}

}  // namespace QEL
