/*
 * Probes the machine's byte order and opens C streams.
 */
#include "qel_api/IOUtil.h"

#include <cstdint>
#include <cstring>

namespace QEL {

bool IOUtil::IsBigEndian()
{
    const std::uint16_t probe = 1;
    unsigned char first;
    // The lowest-addressed byte of 1 is 1 on a little-endian machine and 0 on a big-endian one.
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

std::FILE* IOUtil::OpenFile(const UTF8String& path, const UTF8String& mode)
{
    if (path.IsEmpty() || mode.IsEmpty())
        return nullptr;
    return std::fopen(path.Value(), mode.Value());
}

}  // namespace QEL
