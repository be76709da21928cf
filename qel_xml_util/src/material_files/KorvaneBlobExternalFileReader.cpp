#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <qel_api/IOUtil.h>

#include "persistent_ids/FileExtent.h"
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"

namespace QEL {

namespace {

// Largest read buffer; a smaller file gets one of its own size, so that the
// buffer never adds more than the file's bytes to what a load holds.
constexpr std::uint64_t kMaxStreamBufferSize = 256 * 1024;

// A stream read front to back that knows how many bytes are left in it, so
// that no length word is trusted beyond them.
class BoundedInput {
public:
    BoundedInput(std::FILE* file, std::uint64_t size, bool swapBytes)
        : m_file(file),
          m_left(size),
          m_swapBytes(swapBytes)
    {}

    bool ReadWord(std::uint64_t& value)
    {
        if (m_left < sizeof value)
            return false;
        value = 0;
        if (BinaryReadWriteUtil::BinaryRead(m_file, value, m_swapBytes) != 1)
            return false;
        m_left -= sizeof value;
        return true;
    }

    bool ReadBytes(void* out, std::uint64_t length)
    {
        if (length > m_left)
            return false;
        if (length != 0 && std::fread(out, 1, static_cast<std::size_t>(length), m_file) != length)
            return false;
        m_left -= length;
        return true;
    }

    // A length-prefixed string, taken up to its first zero byte.
    bool ReadText(std::string& scratch, UTF8String& text)
    {
        std::uint64_t length = 0;
        if (!ReadWord(length) || length > m_left)
            return false;
        scratch.resize(static_cast<std::size_t>(length));
        if (!ReadBytes(&scratch[0], length))
            return false;
        text = scratch.c_str();
        return true;
    }

    // A length-prefixed block in a buffer of exactly its size; null for 0.
    bool ReadBlock(std::unique_ptr<unsigned char[]>& data, std::uint64_t& size)
    {
        if (!ReadWord(size) || size > m_left)
            return false;
        if (size == 0)
            return true;
        data.reset(new unsigned char[static_cast<std::size_t>(size)]);
        return ReadBytes(data.get(), size);
    }

private:
    std::FILE* m_file;
    std::uint64_t m_left;
    bool m_swapBytes;
};

}  // namespace

KorvaneBlobExternalFileReader::KorvaneBlobExternalFileReader(const UTF16String& fileName)
    : m_fileName(fileName),
      m_swapBytes(IOUtil::IsBigEndian())
{}

KorvaneBlobExternalFileReader::KorvaneBlobExternalFileReader(const KorvaneBlobExternalFileReader& other) = default;

KorvaneBlobExternalFileReader& KorvaneBlobExternalFileReader::operator=(const KorvaneBlobExternalFileReader& other) =
    default;

KorvaneBlobExternalFileReader::~KorvaneBlobExternalFileReader() = default;

bool KorvaneBlobExternalFileReader::LoadKorvaneFromExternalFile(std::map<UTF8String, KorvaneSerializedAsset*>& assets)
{
    std::unique_ptr<char[]> buffer;  // outlives the file it buffers
    FilePtr file(UTF8String(m_fileName), "rb");
    std::uint64_t fileSize = 0;
    if (!file.Get() || !FileExtent::RegularFileSize(file, fileSize))
        return false;
    const std::size_t bufferSize =
        static_cast<std::size_t>(std::min(std::max<std::uint64_t>(fileSize, 8), kMaxStreamBufferSize));
    buffer.reset(new char[bufferSize]);
    if (std::setvbuf(file, buffer.get(), _IOFBF, bufferSize) != 0)
        buffer.reset();
    assets.clear();

    BoundedInput input(file, fileSize, m_swapBytes);
    std::uint64_t recordCount = 0;
    if (!input.ReadWord(recordCount) || recordCount == 0)
        return false;

    // Every record takes at least its three length words, so the loop ends
    // with the file whatever the count says.
    std::string scratch;
    for (std::uint64_t i = 0; i < recordCount; ++i) {
        UTF8String key;
        UTF8String text;
        std::unique_ptr<unsigned char[]> data;
        std::uint64_t size = 0;
        if (!input.ReadText(scratch, key) || !input.ReadText(scratch, text) || !input.ReadBlock(data, size))
            break;
        if (!data)
            continue;
        // Keys usually come in order: then the place is the end.
        auto at = !assets.empty() && assets.rbegin()->first < key ? assets.end() : assets.lower_bound(key);
        if (at != assets.end() && !(key < at->first))
            continue;
        std::unique_ptr<KorvaneSerializedAsset> asset(new KorvaneSerializedAsset);
        asset->text = std::move(text);
        asset->size = size;
        asset->data = data.release();
        assets.emplace_hint(at, std::move(key), asset.get());
        asset.release();
    }
    return true;
}

}  // namespace QEL
