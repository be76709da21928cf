#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"

#include <cstdio>
#include <limits>
#include <memory>

#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/IOUtil.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"

namespace QEL {

namespace {

// Small records gather in the stream's buffer instead of costing a system
// call each; assets larger than the buffer still go straight to the file.
constexpr std::size_t kStreamBufferSize = 256 * 1024;

}  // namespace

struct KorvaneBlobExternalFileWriter::Stream {
    /// Outlives the file it buffers: released after the close.
    std::unique_ptr<char[]> buffer;
    std::FILE* file = nullptr;
    std::int32_t recordCount = 0;
    /// Set by the first stream error; the file is then no longer appended to.
    bool failed = false;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // An unclosed file keeps the placeholder count 0: it reads as empty.
    ~Stream()
    {
        if (file)
            std::fclose(file);
    }
};

KorvaneBlobExternalFileWriter::KorvaneBlobExternalFileWriter(const UTF16String& fileName) : m_fileName(fileName) {}

KorvaneBlobExternalFileWriter::KorvaneBlobExternalFileWriter(const KorvaneBlobExternalFileWriter& other) = default;

KorvaneBlobExternalFileWriter& KorvaneBlobExternalFileWriter::operator=(const KorvaneBlobExternalFileWriter& other) =
    default;

KorvaneBlobExternalFileWriter::~KorvaneBlobExternalFileWriter() = default;

UTF16String KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(const UTF16String& path)
{
    return SideFileName::WithExtension(path, UTF16String(u".qelkorvane"));
}

UTF16String KorvaneBlobExternalFileWriter::KorvaneFileName() const
{
    return m_fileName;
}

bool KorvaneBlobExternalFileWriter::WriteKorvaneInfo(IRenderStyle* style)
{
    IKorvaneRenderStyle* material = dynamic_cast<IKorvaneRenderStyle*>(style);
    if (!material)
        return false;
    const KorvaneSerializedAsset* asset = material->SerializedAsset();
    if (!asset)
        return false;
    if (!m_stream)
        CreateQELKorvaneFile(ByteOrder::SideFileSwap());
    if (!m_stream->file || m_stream->failed || m_stream->recordCount == std::numeric_limits<std::int32_t>::max())
        return false;
    if (!WriteKorvaneExternalFile(style, asset)) {
        m_stream->failed = true;
        return false;
    }
    ++m_stream->recordCount;
    return true;
}

void KorvaneBlobExternalFileWriter::CloseQELKorvaneFile()
{
    if (!m_stream || !m_stream->file)
        return;
    std::FILE* file = m_stream->file;
    m_stream->file = nullptr;
    // After a stream error, records accepted before it may have been lost
    // with the stream's buffer: the header keeps 0 and the file reads as
    // holding nothing rather than claiming records it does not hold.
    if (!m_stream->failed && std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0)
        BinaryReadWriteUtil::BinaryWrite(file, static_cast<std::uint64_t>(m_stream->recordCount),
                                         ByteOrder::SideFileSwap());
    std::fclose(file);
}

void KorvaneBlobExternalFileWriter::CreateQELKorvaneFile(bool swapBytes)
{
    if (m_stream)
        return;
    m_stream = std::make_shared<Stream>();
    m_stream->file = IOUtil::OpenFile(UTF8String(m_fileName), "wb");
    if (!m_stream->file)
        return;
    m_stream->buffer.reset(new char[kStreamBufferSize]);
    if (std::setvbuf(m_stream->file, m_stream->buffer.get(), _IOFBF, kStreamBufferSize) != 0)
        m_stream->buffer.reset();
    // The header goes out at once, so that a device that is full from the
    // start fails here and no record is accepted for it.
    if (BinaryReadWriteUtil::BinaryWrite(m_stream->file, static_cast<std::uint64_t>(m_stream->recordCount),
                                         swapBytes) != 1 ||
        std::fflush(m_stream->file) != 0)
        m_stream->failed = true;
}

// The asset's bytes go from its own buffer to the stream in one write. The
// id is taken first: if the style throws, no part of the record is written.
bool KorvaneBlobExternalFileWriter::WriteKorvaneExternalFile(IRenderStyle* style, const KorvaneSerializedAsset* asset)
{
    const UTF8String id = style->Id();
    std::FILE* file = m_stream->file;
    const bool swapBytes = ByteOrder::SideFileSwap();
    BinaryReadWriteUtil::WriteFileData(file, id, swapBytes);
    BinaryReadWriteUtil::WriteFileData(file, asset->text, swapBytes);
    const std::uint64_t size = asset->data ? asset->size : 0;
    if (BinaryReadWriteUtil::WriteFileData(file, asset->data, size, swapBytes) != size)
        return false;
    return std::ferror(file) == 0;
}

}  // namespace QEL
