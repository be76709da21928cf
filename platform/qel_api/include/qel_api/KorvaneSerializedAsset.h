// A serialized material asset: a text and a byte block it owns.
#pragma once

#include <cstdint>

#include "qel_api/UTF8String.h"

namespace QEL {

/// Owns `data`, allocated with array new, and releases it with array delete.
/// Not copyable, so the bytes have exactly one owner.
struct KorvaneSerializedAsset {
    UTF8String text;
    std::uint64_t size = 0;
    unsigned char* data = nullptr;

    KorvaneSerializedAsset() = default;
    KorvaneSerializedAsset(const KorvaneSerializedAsset&) = delete;
    KorvaneSerializedAsset& operator=(const KorvaneSerializedAsset&) = delete;
    ~KorvaneSerializedAsset() { delete[] data; }
};

}  // namespace QEL
