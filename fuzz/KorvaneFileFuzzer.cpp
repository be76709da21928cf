// The material asset file reader over arbitrary files, against the
// reference decoder of the tests. Every entry holds only bytes of the file;
// what was read writes back through the writer and reads back equal, and a
// second write gives the same bytes.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"

#include "FuzzSupport.h"
#include "tests/support/SideFileModel.h"

using QEL::KorvaneSerializedAsset;
using QEL::UTF16String;
using QEL::UTF8String;

namespace {

using AssetMap = std::map<UTF8String, KorvaneSerializedAsset*>;

// A zero-length range is found at the start of any non-empty haystack, so an empty asset text
// passes.
bool Contains(const std::string& haystack, const void* bytes, std::size_t size)
{
    return size <= haystack.size() && std::search(haystack.begin(), haystack.end(), static_cast<const char*>(bytes),
                                                  static_cast<const char*>(bytes) + size) != haystack.end();
}

// Deleting a null pointer does nothing, so entries already handed over are harmless here. Clearing
// the map keeps no dangling pointers behind.
void Release(AssetMap& assets)
{
    for (auto& entry : assets)
        delete entry.second;
    assets.clear();
}

// The reader is gone when this returns, while the assets stay in the map and belong to the caller,
// who must pass them to Release or WriteBack.
bool Load(const std::string& path, AssetMap& assets)
{
    QEL::KorvaneBlobExternalFileReader reader{UTF16String(QEL::StandIn::Utf8(path))};
    return reader.LoadKorvaneFromExternalFile(assets);
}

// Writes one record per entry, in key order; the styles take the assets over.
void WriteBack(AssetMap& assets, const std::string& path)
{
    // Declared before the writer, so the styles and their assets are destroyed after it and stay
    // valid through the close.
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> styles;
    QEL::KorvaneBlobExternalFileWriter writer{UTF16String(QEL::StandIn::Utf8(path))};
    for (auto& entry : assets) {
        styles.emplace_back(new QEL::XMLKorvaneStyle(entry.first, UTF16String()));
        styles.back()->SetSerializedAsset(entry.second);
        // The style owns the asset from here on; a pointer left in the map could be deleted twice.
        entry.second = nullptr;
        QEL_FUZZ_CHECK(writer.WriteKorvaneInfo(styles.back().get()));
    }
    QEL_FUZZ_CHECK(writer.CloseQELKorvaneFile());
    assets.clear();
}

// Both maps sort by the same key order, so walking them side by side pairs equal keys. The sizes
// are compared before memcmp, which therefore stays inside both blocks.
bool SameAssets(const AssetMap& a, const AssetMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second->text != j->second->text || i->second->size != j->second->size ||
            std::memcmp(i->second->data, j->second->data, static_cast<std::size_t>(i->second->size)) != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string input = qelfuzz::ScratchFile("input.qelkorvane");
    static const std::string first = qelfuzz::ScratchFile("first.qelkorvane");
    static const std::string second = qelfuzz::ScratchFile("second.qelkorvane");
    qelfuzz::WriteFile(input, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    AssetMap assets;
    bool loaded = Load(input, assets);
    // A refused file must leave no entries, so nothing is left to release and the loops below do
    // not run.
    QEL_FUZZ_CHECK(loaded || assets.empty());
    for (const auto& entry : assets) {
        const KorvaneSerializedAsset* asset = entry.second;
        QEL_FUZZ_CHECK(asset && asset->data && asset->size > 0);
        // Asks only that the bytes occur somewhere in the file; the comparison with the model
        // below settles which bytes belong to which entry.
        QEL_FUZZ_CHECK(Contains(bytes, asset->data, static_cast<std::size_t>(asset->size)));
        QEL_FUZZ_CHECK(Contains(bytes, entry.first.Value(), entry.first.Bytes()));
        QEL_FUZZ_CHECK(Contains(bytes, asset->text.Value(), asset->text.Bytes()));
    }
    const qeltest::KorvaneContent model = qeltest::DecodeKorvane(qeltest::Bytes(data, data + size));
    QEL_FUZZ_CHECK(loaded == model.loaded);
    // With the counts equal, finding each loaded entry in the model also shows that the model has
    // no entry the reader missed.
    QEL_FUZZ_CHECK(assets.size() == model.entries.size());
    for (const auto& entry : assets) {
        auto it = model.entries.find(QEL::StandIn::Str(entry.first));
        QEL_FUZZ_CHECK(it != model.entries.end());
        QEL_FUZZ_CHECK(it->second.first == QEL::StandIn::Str(entry.second->text));
        QEL_FUZZ_CHECK(it->second.second ==
                       qeltest::Bytes(entry.second->data, entry.second->data + entry.second->size));
    }

    // A copy to compare with, since the write-back hands the assets to styles.
    AssetMap expected;
    for (const auto& entry : assets) {
        auto* copy = new KorvaneSerializedAsset;
        copy->text = entry.second->text;
        copy->size = entry.second->size;
        // The block needs its own allocation, since the original goes away with its style inside
        // WriteBack.
        copy->data = new unsigned char[static_cast<std::size_t>(copy->size)];
        std::memcpy(copy->data, entry.second->data, static_cast<std::size_t>(copy->size));
        expected.emplace(entry.first, copy);
    }

    // The input may lay out its records differently from the writer, so the byte comparison is
    // between the first and second written files, not with the input. The second write also takes
    // over the assets in `again`, which leaves only `expected` to release.
    if (!assets.empty()) {
        WriteBack(assets, first);
        AssetMap again;
        QEL_FUZZ_CHECK(Load(first, again));
        QEL_FUZZ_CHECK(SameAssets(expected, again));
        WriteBack(again, second);
        QEL_FUZZ_CHECK(qelfuzz::ReadFile(first) == qelfuzz::ReadFile(second));
    }
    Release(expected);
    return 0;
}
