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
    // Keys usually come in order: then the place is the end.
    auto at = !m_assets.empty() && m_assets.rbegin()->first < m_key ? m_assets.end() : m_assets.lower_bound(m_key);
    if (at != m_assets.end() && !(m_key < at->first)) {
        m_data.reset();
        return;
    }
    std::unique_ptr<KorvaneSerializedAsset> asset(new KorvaneSerializedAsset);
    asset->text = std::move(m_text);
    asset->size = m_size;
    asset->data = m_data.release();
    m_assets.emplace_hint(at, std::move(m_key), asset.get());
    asset.release();
    ++m_tally.loaded;
}

}  // namespace QEL
