// Writes the conformance corpus and its manifest into a folder:
//   qel_conformance_corpus tests/conformance
// The corpus is committed; conformance_tests checks that it is still what
// this program writes.
#include <cstdio>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "tests/conformance/ConformanceCorpus.h"
#include "tests/support/TempDir.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qel_conformance_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<qeltest::CorpusEntry> entries = qeltest::ConformanceCorpus();
    for (const qeltest::CorpusEntry& entry : entries) {
        const boost::filesystem::path path = boost::filesystem::path(folder) / entry.file;
        boost::filesystem::create_directories(path.parent_path());
        qeltest::WriteBytes(path.string(), entry.bytes);
    }
    std::ofstream manifest((boost::filesystem::path(folder) / "manifest.json").string(), std::ios::binary);
    manifest << qeltest::ManifestText(entries);
    manifest.close();
    if (!manifest) {
        std::fprintf(stderr, "qel_conformance_corpus: cannot write %s/manifest.json\n", folder.c_str());
        return 1;
    }
    std::printf("%zu files and manifest.json written into %s\n", entries.size(), folder.c_str());
    return 0;
}
