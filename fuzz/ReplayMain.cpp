// Runs a fuzz target over files and folders of inputs, without libFuzzer, so
// that the corpus and the regression inputs are replayed by CTest.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

// Returns 1 only when the file cannot be opened; the target's own return value is ignored.
int RunOne(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An empty file gives size 0, and data() may then be null.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        fs::path arg(argv[i]);
        std::vector<fs::path> inputs;
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            // Directory iteration order is unspecified, so sorting makes each folder replay in the
            // same order on every run; arguments themselves keep their command-line order.
            std::sort(inputs.begin(), inputs.end());
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
        for (const fs::path& input : inputs) {
            if (RunOne(input) != 0)
                return 1;
            ++count;
        }
    }
    std::printf("%zu inputs replayed\n", count);
    // Replaying nothing counts as failure, so an empty folder given alone exits with 1 instead of
    // passing unnoticed.
    return count == 0 ? 1 : 0;
}
