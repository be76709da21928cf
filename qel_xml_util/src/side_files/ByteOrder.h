// The byte order of every number in the library's side files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QEL {

/// Side files keep their numbers little-endian on every host: the bytes of
/// a number are reversed between memory and file exactly when the
/// `swapBytes` flag is set, and every writer and reader of the library
/// sets it to SideFileSwap(). Internal to the library.
class ByteOrder {
public:
    /// The flag that makes a file little-endian: true on a big-endian host.
    static bool SideFileSwap();

    /// Reverses `count` bytes in place.
    static void Reverse(unsigned char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count / 2; ++i) {
            const unsigned char byte = bytes[i];
            bytes[i] = bytes[count - 1 - i];
            bytes[count - 1 - i] = byte;
        }
    }

    /// `value` with its bytes reversed when `swapBytes` is set.
    template <typename T>
    static T Ordered(T value, bool swapBytes)
    {
        if (!swapBytes)
            return value;
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        Reverse(bytes, sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    /// The 8 file bytes of `value` at `bytes`.
    static void StoreU64(unsigned char* bytes, std::uint64_t value, bool swapBytes)
    {
        value = Ordered(value, swapBytes);
        std::memcpy(bytes, &value, sizeof value);
    }

    /// The value of the 8 file bytes at `bytes`.
    static std::uint64_t LoadU64(const unsigned char* bytes, bool swapBytes)
    {
        std::uint64_t value;
        std::memcpy(&value, bytes, sizeof value);
        return Ordered(value, swapBytes);
    }
};

}  // namespace QEL
