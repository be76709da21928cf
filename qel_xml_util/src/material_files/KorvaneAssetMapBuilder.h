// The loader's view of a ".qelkorvane" walk: one asset per record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF8String.h>

#include "material_files/KorvaneBlobFileVisitor.h"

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

    /// Records read in full.
    std::uint64_t RecordsRead() const { return m_recordsRead; }
    /// Assets entered.
    std::uint64_t Loaded() const { return m_loaded; }
    /// The record count of the header; 0 when it could not be read.
    std::uint64_t RecordCount() const { return m_recordCount; }
    const SideFileDamage& FirstDamage() const { return m_damage; }

    void RecordCount(std::uint64_t count) override { m_recordCount = count; }

    void Key(const SideFileText& key) override;
    void Text(const SideFileText& text) override;
    void Data(std::uint64_t offset, std::uint64_t length, KorvaneBlobData& data) override;
    void EndRecord() override;
    void Damage(const SideFileDamage& damage) override { m_damage = damage; }

private:
    std::map<UTF8String, KorvaneSerializedAsset*>& m_assets;
    std::uint64_t m_recordsRead = 0;
    std::uint64_t m_loaded = 0;
    std::uint64_t m_recordCount = 0;
    SideFileDamage m_damage;
    UTF8String m_key;
    UTF8String m_text;
    std::unique_ptr<unsigned char[]> m_data;
    std::uint64_t m_size = 0;
};

}  // namespace QEL
