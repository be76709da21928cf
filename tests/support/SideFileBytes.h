// Side-file bytes built by hand, in either byte order, for tests that check
// the library's encoders and decoders against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <qel_api/IOUtil.h>
#include <standin_model/Comparisons.h>

namespace qeltest {

/// The byte-order flag under which a side file is little-endian on this
/// host, and the other one.
inline bool LittleEndianFileFlag()
{
    return QEL::IOUtil::IsBigEndian();
}

/// Appends `value` as the 8 bytes a file holds under `swapBytes`.
inline void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value, bool swapBytes)
{
    const bool little = swapBytes == LittleEndianFileFlag();
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * (little ? i : 7 - i))));
}

/// Appends a string field: its 8-byte length under `swapBytes`, its bytes.
inline void PutText(std::vector<std::uint8_t>& out, const std::string& text, bool swapBytes)
{
    PutU64(out, text.size(), swapBytes);
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace qeltest
