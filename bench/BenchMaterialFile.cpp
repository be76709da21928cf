// The material asset file with 10,000 assets of 4 KiB and with 100 assets
// of 4 MiB, written and read. Writing is measured beside one bulk fwrite of
// the same bytes; reading beside one bulk fread of them into memory already
// in place ("base") and beside reading them into blocks freshly allocated at
// the assets' sizes ("fresh"), the floor of any reader whose blocks are new
// memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "support/BenchData.h"
#include "support/RatioReporter.h"

namespace {

// The least a material style offers the writer: an id and an asset.
class Material : public QEL::IKorvaneRenderStyle {
public:
    Material(const std::string& id, std::size_t assetBytes) : m_id(id.c_str())
    {
        m_asset.text = ("korvane:asset;schema=3;name=" + id).c_str();
        m_asset.size = assetBytes;
        m_asset.data = new unsigned char[assetBytes];
        for (std::size_t i = 0; i < assetBytes; ++i)
            m_asset.data[i] = static_cast<unsigned char>(i * 131 + assetBytes);
    }
    QEL::UTF8String Id() const override { return m_id; }
    QEL::UTF16String Label() const override { return QEL::UTF16String(); }
    const QEL::KorvaneSerializedAsset* SerializedAsset() const override { return &m_asset; }

private:
    QEL::UTF8String m_id;
    QEL::KorvaneSerializedAsset m_asset;
};

struct MaterialSet {
    std::vector<std::unique_ptr<Material>> styles;
    std::vector<unsigned char> image;  // the file the writer makes for them
    std::string path;
};

// 0: 10,000 assets of 4 KiB; 1: 100 assets of 4 MiB.
const MaterialSet& Materials(int which)
{
    static std::map<int, MaterialSet> sets;
    auto found = sets.find(which);
    if (found != sets.end())
        return found->second;
    MaterialSet& set = sets[which];
    std::size_t count = which == 0 ? 10000 : 100;
    std::size_t bytes = which == 0 ? 4096 : 4u << 20;
    set.image.reserve(8 + count * (bytes + 100));
    qelbench::PutWord(set.image, count);
    for (std::size_t i = 0; i < count; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "M%06zu", i);
        set.styles.push_back(std::make_unique<Material>(id, bytes));
        const QEL::KorvaneSerializedAsset* asset = set.styles.back()->SerializedAsset();
        qelbench::PutBytes(set.image, id, std::char_traits<char>::length(id));
        qelbench::PutBytes(set.image, asset->text.Value(), asset->text.Bytes());
        qelbench::PutBytes(set.image, asset->data, asset->size);
    }
    set.path = qelbench::BenchPath(which == 0 ? "materials_small.qelkorvane" : "materials_large.qelkorvane");
    return set;
}

QEL::UTF16String Utf16(const std::string& path)
{
    return QEL::UTF16String(QEL::UTF8String(path.c_str()));
}

void SetBytes(benchmark::State& state, const MaterialSet& set)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.image.size()));
    state.counters["file_bytes"] = static_cast<double>(set.image.size());
}

// Page faults per iteration inside the timing: with the heap keeping the
// pages it was given (BenchMain), none once the first iteration has run, on
// either side of a ratio.
void SetFaults(benchmark::State& state, std::int64_t faults)
{
    state.counters["faults"] =
        state.iterations() == 0 ? 0.0 : static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void WriteLib(benchmark::State& state, int which)
{
    const MaterialSet& set = Materials(which);
    QEL::UTF16String path = Utf16(set.path);
    for (auto _ : state) {
        QEL::KorvaneBlobExternalFileWriter writer(path);
        for (const auto& style : set.styles)
            (void)writer.WriteKorvaneInfo(style.get());  // the file is checked below
        (void)writer.CloseQELKorvaneFile();
    }
    if (qelbench::ReadFile(set.path) != set.image)
        state.SkipWithError("the writer's file differs from the expected bytes");
    SetBytes(state, set);
}

void WriteBase(benchmark::State& state, int which)
{
    const MaterialSet& set = Materials(which);
    for (auto _ : state) {
        std::FILE* file = std::fopen(set.path.c_str(), "wb");
        std::fwrite(set.image.data(), 1, set.image.size(), file);
        std::fclose(file);
    }
    SetBytes(state, set);
}

void ReadLib(benchmark::State& state, int which)
{
    const MaterialSet& set = Materials(which);
    qelbench::WriteFile(set.path, set.image);
    QEL::KorvaneBlobExternalFileReader reader(Utf16(set.path));
    std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
    // One read before the timing, in the heap as the other benchmarks left
    // it: whatever it has to take from the system anew is taken here.
    (void)reader.LoadKorvaneFromExternalFile(assets);
    for (auto& entry : assets)
        delete entry.second;
    assets.clear();
    std::int64_t faults = 0;
    for (auto _ : state) {
        const std::int64_t before = qelbench::PageFaults();
        (void)reader.LoadKorvaneFromExternalFile(assets);  // what it loaded is checked below
        faults += qelbench::PageFaults() - before;
        qelbench::PauseTiming(state);
        bool complete = assets.size() == set.styles.size();
        for (auto& entry : assets)
            delete entry.second;
        assets.clear();
        qelbench::ResumeTiming(state);
        if (!complete) {
            state.SkipWithError("the reader did not load every asset");
            break;
        }
    }
    SetBytes(state, set);
    SetFaults(state, faults);
}

// One bulk read of the whole file into a buffer that is already in memory:
// the copy out of the file and nothing else.
void ReadBase(benchmark::State& state, int which)
{
    const MaterialSet& set = Materials(which);
    qelbench::WriteFile(set.path, set.image);
    std::vector<unsigned char> bytes(set.image.size(), 1);
    for (auto _ : state) {
        std::FILE* file = std::fopen(set.path.c_str(), "rb");
        std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
    }
    SetBytes(state, set);
}

// The same bytes in one pass into the map the reader fills, made through
// the promised calls only: per record a new asset, its text and key made
// from zero-terminated bytes (UTF8String(const char*)), its block a new[]
// block of its size read straight from the file, and the map entry at the
// end (the keys come in order). The length words, keys and texts go into
// one small buffer kept across records; the assets are deleted outside the
// timing, as the reader's are.
void ReadFresh(benchmark::State& state, int which)
{
    const MaterialSet& set = Materials(which);
    qelbench::WriteFile(set.path, set.image);
    struct Piece {
        std::size_t key;   // bytes of the key, after its length word
        std::size_t text;  // bytes of the text, after its length word
        std::size_t block;
    };
    std::vector<Piece> pieces;
    std::size_t largestBefore = 8;
    for (const auto& style : set.styles) {
        const QEL::KorvaneSerializedAsset* asset = style->SerializedAsset();
        Piece piece{style->Id().Bytes(), asset->text.Bytes(), asset->size};
        largestBefore = std::max(largestBefore, 8 + piece.key + 8 + piece.text + 8);
        pieces.push_back(piece);
    }
    // One byte more, for the zero after the text when it ends the buffer.
    std::vector<char> small(largestBefore + 1);
    std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
    auto readAll = [&] {
        std::FILE* file = std::fopen(set.path.c_str(), "rb");
        std::size_t got = std::fread(small.data(), 1, 8, file);
        for (const Piece& piece : pieces) {
            const std::size_t before = 8 + piece.key + 8 + piece.text + 8;
            got += std::fread(small.data(), 1, before, file);
            // The key and the text made zero-terminated over the first byte
            // of the length word after each (already read, not needed).
            char* key = small.data() + 8;
            char* text = key + piece.key + 8;
            key[piece.key] = '\0';
            text[piece.text] = '\0';
            auto* asset = new QEL::KorvaneSerializedAsset;
            asset->text = QEL::UTF8String(text);
            asset->size = piece.block;
            asset->data = new unsigned char[piece.block];
            got += std::fread(asset->data, 1, piece.block, file);
            assets.emplace_hint(assets.end(), QEL::UTF8String(key), asset);
        }
        std::fclose(file);
        return got;
    };
    auto release = [&] {
        for (auto& entry : assets)
            delete entry.second;
        assets.clear();
    };
    // One read before the timing, as for the library.
    (void)readAll();
    release();
    std::int64_t faults = 0;
    for (auto _ : state) {
        const std::int64_t before = qelbench::PageFaults();
        const std::size_t got = readAll();
        faults += qelbench::PageFaults() - before;
        qelbench::PauseTiming(state);
        const bool complete = assets.size() == set.styles.size();
        release();
        qelbench::ResumeTiming(state);
        if (got != set.image.size() || !complete) {
            state.SkipWithError("the fresh-memory read did not read the whole file");
            break;
        }
    }
    SetBytes(state, set);
    SetFaults(state, faults);
}

const bool kRegistered = [] {
    using Body = void (*)(benchmark::State&, int);
    const struct {
        const char* name;
        Body body;
    } cases[] = {{"MaterialWrite/lib/", WriteLib},
                 {"MaterialWrite/base/", WriteBase},
                 {"MaterialRead/lib/", ReadLib},
                 {"MaterialRead/base/", ReadBase},
                 {"MaterialRead/fresh/", ReadFresh}};
    for (const auto& c : cases) {
        for (int which : {0, 1}) {
            std::string name = std::string(c.name) + (which == 0 ? "10000x4KiB" : "100x4MiB");
            Body body = c.body;
            qelbench::Counted(benchmark::RegisterBenchmark(name.c_str(), [body, which](benchmark::State& state) {
                                  body(state, which);
                              })->Unit(benchmark::kMillisecond));
        }
    }
    qelbench::DeclareRatio("MaterialWrite", 1.5, "6");
    qelbench::DeclareRatio("MaterialRead", 0, "", "10000x4KiB");
    qelbench::DeclareRatio("MaterialRead", 1.0, "1", "10000x4KiB", "fresh");
    qelbench::DeclareRatio("MaterialRead", 0, "", "100x4MiB");
    qelbench::DeclareRatio("MaterialRead", 1.0, "2", "100x4MiB", "fresh");
    return true;
}();

}  // namespace
