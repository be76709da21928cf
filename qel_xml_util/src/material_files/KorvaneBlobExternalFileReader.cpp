#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"

#include <cstdint>
#include <memory>
#include <utility>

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
    InputFile file(m_fileName);
    if (!file.Get())
        return false;
    assets.clear();

    WindowedInput input(file.Get(), file.Size(), m_swapBytes);
    std::uint64_t recordCount = 0;
    if (!input.ReadU64(recordCount) || recordCount == 0)
        return false;

    // Every record takes at least its three length words, so the loop ends
    // with the file whatever the count says.
    for (std::uint64_t i = 0; i < recordCount; ++i) {
        UTF8String key;
        UTF8String text;
        std::unique_ptr<unsigned char[]> data;
        std::uint64_t size = 0;
        if (!input.ReadString(key) || !input.ReadString(text) || !input.ReadBlock(data, size))
            break;
        if (!data)
            continue;
        // Keys usually come in order: then the place is the end.
        auto at = !assets.empty() && assets.rbegin()->first < key ? assets.end() : assets.lower_bound(key);
        if (at != assets.end() && !(key < at->first))
            continue;
        std::unique_ptr<KorvaneSerializedAsset> asset(new KorvaneSerializedAsset);
        asset->text = std::move(text);
        asset->size = size;
        asset->data = data.release();
        assets.emplace_hint(at, std::move(key), asset.get());
        asset.release();
    }
    return true;
}

}  // namespace QEL
