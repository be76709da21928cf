// The loader's view of a ".qelkorvane" walk: one asset per record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF8String.h>

#include "material_files/KorvaneBlobFileVisitor.h"
#include "side_files/SideFileReadTally.h"

namespace QEL {

/// Enters a new heap asset for each record read in full into the caller's
/// map under its key, unless the record has no data bytes or its key is
/// there already (the first record of a key wins). Keys and texts are taken
/// up to their first zero byte. The data buffer is allocated for a length
/// the file really holds, and an asset only for a record read in full.
/// Internal to the library.
class KorvaneAssetMapBuilder : public KorvaneBlobFileVisitor {
public:
    explicit KorvaneAssetMapBuilder(std::map<UTF8String, KorvaneSerializedAsset*>& assets) : m_assets(assets) {}

    /// The record count, the records read in full, the assets entered and
    /// the damage.
    const SideFileReadTally& Tally() const { return m_tally; }

    void RecordCount(std::uint64_t, std::uint64_t count) override { m_tally.count = count; }

    void Key(const SideFileText& key) override;
    void Text(const SideFileText& text) override;
    void Data(std::uint64_t offset, std::uint64_t length, KorvaneBlobData& data) override;
    void EndRecord() override;
    void Damage(const SideFileDamage& damage) override { m_tally.damage = damage; }

private:
    std::map<UTF8String, KorvaneSerializedAsset*>& m_assets;
    SideFileReadTally m_tally;
    UTF8String m_key;
    const char* Terminated(const SideFileText& text);

    // Room for a key or text, zero-terminated.
    std::vector<char> m_scratch;
    UTF8String m_text;
    std::unique_ptr<unsigned char[]> m_data;
    std::uint64_t m_size = 0;
};

}  // namespace QEL
