/*
 * Gives fuzz targets one Xerces start-up, files in a private temporary folder, two XML readings of
 * an input and a way to stop with a message. The folder is made when a path is first asked for,
 * and its name stays in a shared string for later calls and the clean-up. Failed checks and file
 * errors abort, which skips the exit handlers, so the folder then stays on disk.
 */
#include "FuzzSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if defined(_WIN32)
#include <process.h>
#endif
#include <unistd.h>

#include "tests/support/XmlText.h"
#include <xercesc/util/PlatformUtils.hpp>

namespace qelfuzz {

namespace {

std::string g_scratch;

void RemoveScratch()
{
    // The error code overload keeps a failed removal from throwing out of an exit handler, which
    // would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

void TerminateXerces()
{
    xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace

void EnsureXerces()
{
    static bool initialised = false;
    if (initialised)
        return;
    xercesc::XMLPlatformUtils::Initialize();
    std::atexit(TerminateXerces);
    initialised = true;
}

const std::string& ScratchDir()
{
    if (g_scratch.empty()) {
        // Memory-backed when available: the targets write a file per input.
        std::string base = "/dev/shm";
        if (!std::filesystem::is_directory(base)) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
#if defined(_WIN32)
        // No mkdtemp: a new folder named after the process and the clock.
        std::filesystem::path folder;
        std::error_code error;
        for (int attempt = 0;; ++attempt) {
            folder = std::filesystem::temp_directory_path() /
                     ("qel-fuzz-" + std::to_string(_getpid()) + "-" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
            if (std::filesystem::create_directory(folder, error))
                break;
            if (attempt == 16) {
                std::perror("create_directory");
                std::abort();
            }
        }
        g_scratch = folder.generic_string();
#else
        std::string pattern = base + "/qel-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_scratch = pattern;
#endif
        std::atexit(RemoveScratch);
    }
    return g_scratch;
}

std::string ScratchFile(const std::string& name)
{
    return ScratchDir() + "/" + name;
}

void WriteFile(const std::string& path, const std::uint8_t* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The order matters: a size of 0 skips fwrite, so `bytes` may then be null, and fclose comes
    // last because buffered bytes may fail only when flushed.
    if (!file || (size != 0 && std::fwrite(bytes, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

void XmlTexts(const std::uint8_t* data, std::size_t size, qeltest::XmlString& latin, qeltest::XmlString& units)
{
    latin.assign(data, data + size);
    // An odd last byte is dropped: 5 bytes give 2 units. With fewer than 2 bytes there is nothing
    // to copy.
    units.assign(size / 2, QEL_XML('\0'));
    if (!units.empty())
        std::memcpy(&units[0], data, units.size() * 2);
    // The terminator behind c_str() bounds the search when the input holds no zero.
    latin.resize(std::char_traits<XMLCh>::length(latin.c_str()));
    units.resize(std::char_traits<XMLCh>::length(units.c_str()));
}

}  // namespace qelfuzz
