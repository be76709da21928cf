// Where a side file stops holding what its counts and lengths announce.
#pragma once

#include <cstdint>
#include <string>

namespace QEL {

/// The first damage of a side file: the offset of the field that the file
/// does not hold as its counts and lengths say, and why, in words. Internal
/// to the library.
struct SideFileDamage {
    std::uint64_t offset = 0;
    std::string reason;
};

}  // namespace QEL
