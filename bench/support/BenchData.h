// Inputs shared by the benchmarks: persistent-id maps, bodies, file paths,
// and the byte images that the baselines write in one call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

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
