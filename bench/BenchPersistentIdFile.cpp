// The persistent-id side file of one body with n sub-objects (two id lists
// of two ids each):
//   SideFileWrite: WriteToExternalFile + WriteBodyCountToExternalFile +
//      CloseFile beside its floor, the same map encoded by a plain loop and
//      written through a plain replacement (new file, write, close, rename;
//      no check); for information, one bulk fwrite of bytes encoded before
//      the timing over the truncated file (base) and through the plain
//      replacement (ref), each with the same walk over the map;
//   SideFileLoad: LoadSubObjectPersistentIds beside building the same map
//      directly from in-memory vectors through the framework's promised
//      calls;
//   per-sub-object cost of both from 1,000 to 1,000,000;
//   SideFileLoadPeak, SideFileWritePeak: peak heap while loading (against
//      the final maps plus the file size) and while writing (against the
//      body record's size).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "support/BenchData.h"
#include "support/RatioReporter.h"
#include "tests/support/AllocationScope.h"

namespace {

using IdMaps = std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*>;

const char* const kBodyId = "Body-0001";

const bool kLittleEndianHost = [] {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}();

struct SideFileCase {
    qelbench::SubObjects subObjects;
    std::unique_ptr<QEL::EditableDataIdToPersistentIdMap> map;
    std::vector<unsigned char> image;
    std::string documentPath;  // the writer's side file is documentPath's stem + ".qelid"
    std::string sidePath;      // for the readers, written once from the image
};

const SideFileCase& Case(std::size_t n)
{
    static std::map<std::size_t, SideFileCase> cases;
    auto found = cases.find(n);
    if (found != cases.end())
        return found->second;
    SideFileCase& c = cases[n];
    c.subObjects = qelbench::MakeSubObjects(n);
    c.map = qelbench::MakeIdMap(c.subObjects);
    c.image = qelbench::SideFileImage(kBodyId, c.subObjects);
    c.documentPath = qelbench::BenchPath("write_" + std::to_string(n) + ".xml");
    c.sidePath = qelbench::BenchPath("read_" + std::to_string(n) + ".qelid");
    qelbench::WriteFile(c.sidePath, c.image);
    return c;
}

std::string WrittenSidePath(const SideFileCase& c)
{
    return c.documentPath.substr(0, c.documentPath.size() - 4) + ".qelid";
}

QEL::UTF16String Utf16(const std::string& path)
{
    return QEL::UTF16String(QEL::UTF8String(path.c_str()));
}

void WriteSideFile(const SideFileCase& c, const QEL::UTF16String& documentPath)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    writer.WriteToExternalFile(c.map.get(), kBodyId, documentPath, nullptr);
    writer.WriteBodyCountToExternalFile();
    (void)writer.CloseFile();  // the loads check what it wrote
}

void ReleaseMaps(IdMaps& maps)
{
    for (auto& entry : maps)
        delete entry.second;
    maps.clear();
}

void WriteLib(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    QEL::UTF16String documentPath = Utf16(c.documentPath);
    for (auto _ : state)
        WriteSideFile(c, documentPath);
    if (qelbench::ReadFile(WrittenSidePath(c)) != c.image)
        state.SkipWithError("the writer's side file differs from the expected bytes");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The walk over the map that every writer makes: each data id, each list,
// each id.
std::size_t Walk(const QEL::DataIdToPersistentIdMap& map)
{
    const std::size_t n = map.SubObjectCount();
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        QEL::UTF8String dataId = map.DataId(i);
        const QEL::PersistentIdSetSet& idLists = map.PersistentID(dataId);
        sum += dataId.Bytes();
        for (std::size_t l = 0; l < idLists.Size(); ++l) {
            const QEL::PersistentIdSet& list = idLists[l];
            for (std::size_t k = 0; k < list.Size(); ++k)
                sum += static_cast<std::size_t>(list[k]);
        }
    }
    return sum;
}

// One number as the file holds it: 8 bytes, least significant first.
inline unsigned char* PutU64(unsigned char* at, std::uint64_t value)
{
    if (kLittleEndianHost) {
        std::memcpy(at, &value, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    return at + 8;
}

// The floor of the write: the same work done the plain way. The map walked
// and encoded by a plain loop into a buffer of 256 KiB (made before the
// timing, as large as the library's), written out whenever the next entry
// does not fit, into a new file under another name that is then closed and
// renamed over the target: the file replaced whole, with none of the
// library's checks.
void WriteFloor(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    const std::string path = WrittenSidePath(c);
    const std::string temporary = path + ".floor";
    const QEL::DataIdToPersistentIdMap& map = *c.map;
    std::vector<unsigned char> buffer(256 * 1024);
    unsigned char* const begin = buffer.data();
    unsigned char* const end = begin + buffer.size();
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) {
            state.SkipWithError("the temporary could not be created");
            break;
        }
        const std::size_t n = map.SubObjectCount();
        const std::size_t bodyBytes = std::strlen(kBodyId);
        unsigned char* at = PutU64(begin, 1);
        at = PutU64(at, bodyBytes);
        std::memcpy(at, kBodyId, bodyBytes);
        at = PutU64(at + bodyBytes, n);
        for (std::size_t i = 0; i < n; ++i) {
            const QEL::UTF8String dataId = map.DataId(i);
            const QEL::PersistentIdSetSet& idLists = map.PersistentID(dataId);
            std::size_t entry = 16 + dataId.Bytes();
            for (std::size_t l = 0; l < idLists.Size(); ++l)
                entry += 8 + 8 * idLists[l].Size();
            if (static_cast<std::size_t>(end - at) < entry) {
                std::fwrite(begin, 1, static_cast<std::size_t>(at - begin), file);
                at = begin;
            }
            at = PutU64(at, dataId.Bytes());
            std::memcpy(at, dataId.Value(), dataId.Bytes());
            at = PutU64(at + dataId.Bytes(), idLists.Size());
            for (std::size_t l = 0; l < idLists.Size(); ++l) {
                const QEL::PersistentIdSet& list = idLists[l];
                at = PutU64(at, list.Size());
                for (std::size_t k = 0; k < list.Size(); ++k)
                    at = PutU64(at, static_cast<std::uint64_t>(static_cast<std::int64_t>(list[k])));
            }
        }
        std::fwrite(begin, 1, static_cast<std::size_t>(at - begin), file);
        std::fclose(file);
        qelbench::ReplaceWith(temporary, path);
    }
    if (qelbench::ReadFile(path) != c.image)
        state.SkipWithError("the floor's side file differs from the expected bytes");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// For information: the walk, and bytes encoded before the timing in one
// write over the truncated file (what the writer took before it replaced its
// file whole).
void WriteBase(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    std::string path = WrittenSidePath(c);
    const QEL::DataIdToPersistentIdMap& map = *c.map;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(Walk(map));
        std::fwrite(c.image.data(), 1, c.image.size(), file);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// For information: the baseline's walk and ready bytes, replaced whole the
// plain way (a new file under another name, written, closed and renamed
// over the target; no look at the target or its folder, no mode kept).
void WriteRef(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    const std::string path = WrittenSidePath(c);
    const std::string temporary = path + ".ref";
    const QEL::DataIdToPersistentIdMap& map = *c.map;
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) {
            state.SkipWithError("the temporary could not be created");
            break;
        }
        benchmark::DoNotOptimize(Walk(map));
        std::fwrite(c.image.data(), 1, c.image.size(), file);
        std::fclose(file);
        qelbench::ReplaceWith(temporary, path);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadLib(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    QEL::UTF16String path = Utf16(c.sidePath);
    QEL::SubObjectPersistentIdReader reader;
    IdMaps maps;
    for (auto _ : state) {
        (void)reader.LoadSubObjectPersistentIds(path, maps);
        qelbench::PauseTiming(state);
        bool same = maps.size() == 1 && qelbench::SameMap(*maps.begin()->second, *c.map);
        ReleaseMaps(maps);
        qelbench::ResumeTiming(state);
        if (!same) {
            state.SkipWithError("the loaded map differs from the written one");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: the same result map built straight from vectors in memory
// through the calls the framework promises (a data id made from its
// zero-terminated text, each list added to its list of lists, the lists
// entered with SetPersistentID), with no file to read.
void LoadBase(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    const qelbench::SubObjects& s = c.subObjects;
    IdMaps maps;
    for (auto _ : state) {
        auto* map = new QEL::EditableDataIdToPersistentIdMap;
        for (std::size_t i = 0; i < s.dataIds.size(); ++i) {
            QEL::PersistentIdSetSet lists;
            for (std::size_t l = 0; l < 2; ++l) {
                QEL::PersistentIdSet list;
                list.Add(s.ids[4 * i + 2 * l]);
                list.Add(s.ids[4 * i + 2 * l + 1]);
                lists.Add(list);
            }
            map->SetPersistentID(QEL::UTF8String(s.dataIds[i].c_str()), lists);
        }
        maps.emplace(QEL::UTF8String(kBodyId), map);
        qelbench::PauseTiming(state);
        ReleaseMaps(maps);
        qelbench::ResumeTiming(state);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Heap while loading: the peak against what stays (the maps) plus the
// file's size.
void LoadPeakLib(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    QEL::UTF16String path = Utf16(c.sidePath);
    QEL::SubObjectPersistentIdReader reader;
    double peak = 0, kept = 0;
    for (auto _ : state) {
        IdMaps maps;
        {
            qeltest::AllocationScope scope;
            (void)reader.LoadSubObjectPersistentIds(path, maps);
            peak = static_cast<double>(scope.Peak());
            kept = static_cast<double>(scope.Live());
        }
        ReleaseMaps(maps);
    }
    double file = static_cast<double>(c.image.size());
    state.counters["peak_bytes"] = peak;
    state.counters["maps_bytes"] = kept;
    state.counters["file_bytes"] = file;
    state.counters["peak_over_maps_plus_file"] = peak / (kept + file);
    state.counters["peak_minus_maps_plus_file"] = peak - (kept + file);
}

// Heap while writing: the peak against the size of the body record.
void WritePeakLib(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    QEL::UTF16String documentPath = Utf16(c.documentPath);
    double peak = 0;
    for (auto _ : state) {
        qeltest::AllocationScope scope;
        WriteSideFile(c, documentPath);
        peak = static_cast<double>(scope.Peak());
    }
    double record = static_cast<double>(c.image.size() - 8);
    state.counters["peak_bytes"] = peak;
    state.counters["record_bytes"] = record;
    state.counters["peak_over_record"] = peak / record;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    qelbench::Counted(b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond));
}

const bool kRegistered = [] {
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/lib", WriteLib));
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/floor", WriteFloor));
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/base", WriteBase));
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/ref", WriteRef));
    Sizes(benchmark::RegisterBenchmark("SideFileLoad/lib", LoadLib));
    Sizes(benchmark::RegisterBenchmark("SideFileLoad/base", LoadBase));
    benchmark::RegisterBenchmark("SideFileLoadPeak/lib", LoadPeakLib)->Arg(10000)->Arg(1000000)->Iterations(1);
    benchmark::RegisterBenchmark("SideFileWritePeak/lib", WritePeakLib)->Arg(10000)->Arg(1000000)->Iterations(1);
    qelbench::DeclareRatio("SideFileWrite", 1.0, "7", "", "floor");
    qelbench::DeclareRatio("SideFileWrite", 0, "", "", "base");
    qelbench::DeclareRatio("SideFileWrite", 0, "", "", "ref");
    qelbench::DeclareRatio("SideFileLoad", 1.1, "8");
    qelbench::DeclareScaling("SideFileWrite", 1.3, "5");
    qelbench::DeclareScaling("SideFileLoad", 1.3, "5");
    qelbench::DeclareCounterLimit("SideFileLoadPeak", "peak_over_maps_plus_file", 1.0, "6");
    qelbench::DeclareCounterLimit("SideFileWritePeak", "peak_over_record", 1.0, "6");
    return true;
}();

}  // namespace
