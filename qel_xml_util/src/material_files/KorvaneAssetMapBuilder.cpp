#include "material_files/KorvaneAssetMapBuilder.h"

#include <cstring>
#include <memory>
#include <utility>

namespace QEL {

// The bytes kept, zero-terminated in the scratch buffer: the string made
// from them ends at their first zero byte, as UpToZero() would end them.
// The buffer grows only to a text the file really held.
const char* KorvaneAssetMapBuilder::Terminated(const SideFileText& text)
{
    if (text.kept >= m_scratch.size())
        m_scratch.resize(text.kept + 1);
    if (text.kept != 0)
        std::memcpy(m_scratch.data(), text.bytes, text.kept);
    m_scratch[text.kept] = '\0';
    return m_scratch.data();
}

void KorvaneAssetMapBuilder::Key(const SideFileText& key)
{
    m_key = UTF8String(Terminated(key));
}

void KorvaneAssetMapBuilder::Text(const SideFileText& text)
{
    m_text = UTF8String(Terminated(text));
}

void KorvaneAssetMapBuilder::Data(std::uint64_t, std::uint64_t length, KorvaneBlobData& data)
{
    m_data.reset();
    m_size = length;
    if (length == 0)
        return;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<std::size_t>(length)]);
    if (data.ReadInto(bytes.get()))
        m_data = std::move(bytes);
}

void KorvaneAssetMapBuilder::EndRecord()
{
    ++m_tally.recordsRead;
    if (!m_data)
        return;
    // The asset is made first, so that the entry is never left without one.
    // The entries are all this load's and none is null: an entry that has
    // one was there before, and the first record of a key wins. Keys
    // usually come in order: then the place is the end, found with one
    // comparison.
    std::unique_ptr<KorvaneSerializedAsset> asset(new KorvaneSerializedAsset);
    const auto at = m_assets.emplace_hint(m_assets.end(), std::move(m_key), nullptr);
    if (at->second) {
        m_data.reset();
        return;
    }
    asset->text = std::move(m_text);
    asset->size = m_size;
    asset->data = m_data.release();
    at->second = asset.release();
    ++m_tally.loaded;
}

}  // namespace QEL
