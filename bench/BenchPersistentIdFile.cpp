// The persistent-id side file of one body with n sub-objects (two id lists
// of two ids each):
//   SideFileWrite: WriteToExternalFile + WriteBodyCountToExternalFile +
//      CloseFile beside one bulk fwrite of the same bytes plus a walk over
//      the same map; for information, the same bytes replaced whole the
//      plain way (written under another name and renamed);
//   SideFileLoad: LoadSubObjectPersistentIds beside building the same map
//      directly from in-memory vectors;
//   per-sub-object cost of both from 1,000 to 1,000,000;
//   SideFileLoadPeak, SideFileWritePeak: peak heap while loading (against
//      the final maps plus the file size) and while writing (against the
//      body record's size).
#include <cstdio>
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
        for (const QEL::PersistentIdSet& list : idLists)
            for (int id : list)
                sum += static_cast<std::size_t>(id);
    }
    return sum;
}

// The walk, and the bytes in one write.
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

// For information: the baseline's walk and bytes, replaced whole the plain
// way (a new file under another name, written, closed and renamed over the
// target; no look at the target or its folder, no mode kept): what
// replacing costs before any of the library's checks.
void WriteRef(benchmark::State& state)
{
    const SideFileCase& c = Case(static_cast<std::size_t>(state.range(0)));
    const std::string path = WrittenSidePath(c);
    const std::string temporary = path + ".ref";
    const QEL::DataIdToPersistentIdMap& map = *c.map;
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wbx");
        if (!file) {
            state.SkipWithError("the temporary could not be created");
            break;
        }
        benchmark::DoNotOptimize(Walk(map));
        std::fwrite(c.image.data(), 1, c.image.size(), file);
        std::fclose(file);
        std::rename(temporary.c_str(), path.c_str());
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
        state.PauseTiming();
        bool same = maps.size() == 1 && qelbench::SameMap(*maps.begin()->second, *c.map);
        ReleaseMaps(maps);
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the loaded map differs from the written one");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The unavoidable cost: the same result map built straight from vectors
// through the framework's promised operations (Add, SetPersistentID).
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
        maps.emplace(kBodyId, map);
        state.PauseTiming();
        ReleaseMaps(maps);
        state.ResumeTiming();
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
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/lib", WriteLib));
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/base", WriteBase));
    Sizes(benchmark::RegisterBenchmark("SideFileWrite/ref", WriteRef));
    Sizes(benchmark::RegisterBenchmark("SideFileLoad/lib", LoadLib));
    Sizes(benchmark::RegisterBenchmark("SideFileLoad/base", LoadBase));
    benchmark::RegisterBenchmark("SideFileLoadPeak/lib", LoadPeakLib)->Arg(10000)->Arg(1000000)->Iterations(1);
    benchmark::RegisterBenchmark("SideFileWritePeak/lib", WritePeakLib)->Arg(10000)->Arg(1000000)->Iterations(1);
    qelbench::DeclareRatio("SideFileWrite", 1.2, "7");
    qelbench::DeclareRatio("SideFileWrite", 0, "", "", "ref");
    qelbench::DeclareRatio("SideFileLoad", 1.5, "6");
    qelbench::DeclareScaling("SideFileWrite", 1.3, "5");
    qelbench::DeclareScaling("SideFileLoad", 1.3, "5");
    qelbench::DeclareCounterLimit("SideFileLoadPeak", "peak_over_maps_plus_file", 1.0, "6");
    qelbench::DeclareCounterLimit("SideFileWritePeak", "peak_over_record", 1.0, "6");
    return true;
}();

}  // namespace
