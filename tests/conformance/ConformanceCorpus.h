// The conformance corpus of the side-file formats: whole and damaged
// ".qelid" and ".qelkorvane" files, each with what a reader of the format
// must find in it, for this library's tests and for any other
// implementation of the formats (tests/conformance/manifest.json).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {

struct CorpusEntry {
    /// The file, relative to the manifest ("qelid/one-body.qelid").
    std::string file;
    /// "qelid" or "qelkorvane".
    std::string format;
    std::vector<std::uint8_t> bytes;
    /// Whether the file holds every record its count announces and nothing
    /// after them.
    bool sound = true;
    /// Of a damaged file: the byte offset of the first field the file does
    /// not hold as its counts and lengths say, and the reason in the words
    /// of this library's readers and `qelxml check`.
    std::uint64_t damageOffset = 0;
    std::string reason;
    /// Records read in full before the damage (kept or dropped by the
    /// reading rules), and the entries a reader keeps of them (maps of
    /// bodies, assets).
    std::uint64_t records = 0;
    std::uint64_t loaded = 0;
};

/// Every file of the corpus, made from the golden files under
/// QEL_TEST_DATA_DIR: the golden files whole, files that the reading rules
/// thin out, and a damaged variant for every kind of damage a file can hold
/// (a read error is no property of the bytes: it has none). Each damage was
/// placed by hand, its offset and reason written down here from the layout,
/// not taken from a reader.
std::vector<CorpusEntry> ConformanceCorpus();

/// The manifest of `entries`: a JSON array of one object per file, in the
/// order given, each on a line: "file", "format", "sound", and for a
/// damaged file "damageOffset" and "reason"; then "records" and "loaded".
std::string ManifestText(const std::vector<CorpusEntry>& entries);

}  // namespace qeltest
