// Helpers shared by the fuzz targets: Xerces set-up, a scratch file per
// process, and checks that stop the run with a message.
#pragma once

#include "tests/support/XmlText.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace qelfuzz {

/// Initialises Xerces once per process and terminates it at exit.
void EnsureXerces();

/// A folder of this process's own, removed at exit.
const std::string& ScratchDir();
/// `name` inside ScratchDir().
std::string ScratchFile(const std::string& name);
/// Writes exactly `bytes` to `path`, replacing what was there.
void WriteFile(const std::string& path, const std::uint8_t* bytes, std::size_t size);
/// The bytes of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// The bytes as XML text two ways, each cut at its first zero: one unit per
/// byte (Latin-1, so ASCII syntax comes through as is), and the bytes taken
/// two at a time as UTF-16 code units in host order.
void XmlTexts(const std::uint8_t* data, std::size_t size, qeltest::XmlString& latin, qeltest::XmlString& units);

[[noreturn]] void Fail(const char* condition, const char* file, int line);

}  // namespace qelfuzz

/// Aborts the run (a finding for libFuzzer, a failure for the replay) when
/// `condition` does not hold.
#define QEL_FUZZ_CHECK(condition)                            \
    do {                                                     \
        if (!(condition))                                    \
            ::qelfuzz::Fail(#condition, __FILE__, __LINE__); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
