/*
 * Builds material asset files byte by byte, without the writer, so that tests can feed the reader
 * sound and damaged records alike. RecordBytes and FileBytes put the layout together from
 * AppendWord's length words, while MakeAsset and ReleaseAll create and free the assets that go
 * through styles and maps.
 */
#include "tests/material_files/MaterialFileTestUtil.h"

#include <cstring>
#include <standin_model/Comparisons.h>

namespace qeltest {

namespace {

// Puts the lowest byte first on any host: 258 becomes 02 01 and six zero bytes.
void AppendWord(Bytes& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::unique_ptr<QEL::KorvaneSerializedAsset> MakeAsset(const std::string& text, const Bytes& bytes)
{
    std::unique_ptr<QEL::KorvaneSerializedAsset> asset(new QEL::KorvaneSerializedAsset);
    asset->text = text.c_str();
    asset->size = bytes.size();
    if (!bytes.empty()) {
        asset->data = new unsigned char[bytes.size()];
        std::memcpy(asset->data, bytes.data(), bytes.size());
    }
    return asset;
}

QEL::UTF16String U16(const std::string& utf8)
{
    return QEL::UTF16String(QEL::StandIn::Utf8(utf8));
}

void ReleaseAll(AssetMap& assets)
{
    for (auto& entry : assets)
        delete entry.second;
    assets.clear();
}

Bytes RecordBytes(const std::string& key, const std::string& text, const Bytes& data)
{
    Bytes out;
    AppendWord(out, key.size());
    out.insert(out.end(), key.begin(), key.end());
    AppendWord(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
    AppendWord(out, data.size());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The count is written as given and not taken from records, so a test can claim more records than
// there are.
Bytes FileBytes(std::uint64_t count, const std::vector<Bytes>& records)
{
    Bytes out;
    AppendWord(out, count);
    for (const Bytes& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

}  // namespace qeltest
