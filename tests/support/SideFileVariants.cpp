/*
 * Derives damaged copies from one side file, each labelled with the change made, and lists the
 * side files in a folder. Every case holds its own copy, so memory grows with the square of the
 * file size: 100 bytes with 5 word offsets give 100 cuts, 300 byte changes and 15 word changes.
 */
#include "tests/support/SideFileVariants.h"

#include <algorithm>
#include <cstdint>

#include <boost/filesystem.hpp>

namespace qeltest {

std::vector<SideFileCase> DamagedVariants(const std::string& name, const Bytes& file,
                                          const std::vector<std::size_t>& wordOffsets)
{
    std::vector<SideFileCase> cases;
    // Runs from the empty file to one byte short; the whole file is not a case.
    for (std::size_t n = 0; n < file.size(); ++n)
        cases.push_back({name + " cut at " + std::to_string(n),
                         Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n))});
    for (std::size_t i = 0; i < file.size(); ++i) {
        // 0x00 or 0xFF may equal the byte already there, but the complement always differs.
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(~file[i])}) {
            Bytes changed = file;
            changed[i] = value;
            cases.push_back({name + " byte " + std::to_string(i) + " = " + std::to_string(value), changed});
        }
    }
    for (std::size_t offset : wordOffsets) {
        // Needs 8 bytes at `offset`, or the subtraction wraps. In a 100-byte file a word at 20 has
        // 72 bytes after it, so 73 is written: the smallest length that no longer fits.
        const std::uint64_t left = file.size() - offset - 8;
        for (std::uint64_t value : {~std::uint64_t{0}, std::uint64_t{1} << 63, left + 1})
            cases.push_back({name + " word at " + std::to_string(offset) + " = " + std::to_string(value),
                             WithWord(file, offset, value)});
    }
    return cases;
}

std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    if (!boost::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(folder))
        if (boost::filesystem::is_regular_file(entry.path()) && entry.path().extension() == extension)
            files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qeltest
