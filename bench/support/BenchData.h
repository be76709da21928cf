// Inputs shared by the benchmarks: persistent-id maps, bodies, file paths,
// and the byte images that the baselines write in one call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

/// An XML text constant in the host's XMLCh: UTF-16 literals where XMLCh is
/// char16_t, wide ones on Windows, where it is wchar_t.
#if defined(_WIN32)
#define QEL_BENCH_XML(text) L##text
#else
#define QEL_BENCH_XML(text) u##text
#endif

namespace qelbench {

/// Folder for the benchmark files: $QEL_BENCH_DIR, else a folder in
/// /dev/shm (memory, so that disk write-back does not add noise), else in
/// the temporary folder. Made on first use, removed at exit.
const std::string& BenchDir();
/// `name` inside BenchDir().
std::string BenchPath(const std::string& name);
/// Size of the file at `path`, 0 when it cannot be read.
std::uint64_t FileSize(const std::string& path);
/// The bytes of the file at `path`.
std::vector<unsigned char> ReadFile(const std::string& path);
/// Writes `bytes` to `path` in one call, replacing the file.
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
/// Renames `from` over `to`, replacing `to` when it is there (the plain
/// rename on POSIX hosts, MoveFileEx with MOVEFILE_REPLACE_EXISTING on
/// Windows, whose rename refuses an existing target).
bool ReplaceWith(const std::string& from, const std::string& to);

/// The count mode (bench/run.sh --counts): with $QEL_BENCH_ITERATIONS = k
/// set, `b` runs exactly k * `unit` iterations, so that the difference of
/// two runs with different k leaves the iterations' counts alone (set-up
/// cancels). Without it `b` is left as it is. Returns `b`.
benchmark::internal::Benchmark* Counted(benchmark::internal::Benchmark* b, benchmark::IterationCount unit = 1);
/// state.PauseTiming() and state.ResumeTiming(), which also stop and
/// restart callgrind's counting, so that what a benchmark does outside its
/// timing (checks, releasing results) is not counted either.
void PauseTiming(benchmark::State& state);
void ResumeTiming(benchmark::State& state);
/// Page faults the process has taken so far (minor and major; 0 where the
/// host does not tell).
std::int64_t PageFaults();

/// The sub-objects of one body in plain vectors: data id i, then its two id
/// lists (ids[4i], ids[4i+1]) and (ids[4i+2], ids[4i+3]).
struct SubObjects {
    std::vector<std::string> dataIds;
    std::vector<int> ids;
};

/// `count` sub-objects named `prefix` + a number, two id lists of two ids
/// each, negative ids among them.
SubObjects MakeSubObjects(std::size_t count, char prefix = 'S', std::size_t firstNumber = 0);
/// The same sub-objects as a persistent-id map.
std::unique_ptr<QEL::EditableDataIdToPersistentIdMap> MakeIdMap(const SubObjects& subObjects);

/// The side-file image of one body, header included, encoded here from the
/// plain vectors (independently of the library).
std::vector<unsigned char> SideFileImage(const std::string& bodyId, const SubObjects& subObjects);

/// Appends a little-endian uint64.
void PutWord(std::vector<unsigned char>& out, std::uint64_t value);
/// Appends a length word and the bytes.
void PutBytes(std::vector<unsigned char>& out, const void* bytes, std::size_t count);

/// True when the two maps hold the same data ids, in the same order, with
/// the same id lists.
bool SameMap(const QEL::DataIdToPersistentIdMap& a, const QEL::DataIdToPersistentIdMap& b);

}  // namespace qelbench
