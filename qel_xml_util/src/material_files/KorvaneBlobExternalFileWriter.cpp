#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"

#include <limits>
#include <memory>

#include <qel_api/IKorvaneRenderStyle.h>
#include <qel_api/UTF8String.h>

#include "side_files/ByteOrder.h"
#include "side_files/SideFileName.h"
#include "side_files/SideFileOutput.h"
#include "text/Utf16Text.h"

namespace QEL {

struct KorvaneBlobExternalFileWriter::Stream {
    /// Null when the file could not be created, and after the close. An
    /// output that goes away unclosed removes its temporary: the previous
    /// material asset file stays.
    std::unique_ptr<SideFileOutput> out;
    std::int32_t recordCount = 0;
    /// Set by the first failure; nothing is appended after it.
    bool failed = false;
    bool closed = false;
    /// What the close answered.
    bool closedWhole = false;
};

KorvaneBlobExternalFileWriter::KorvaneBlobExternalFileWriter(const UTF16String& fileName) : m_fileName(fileName) {}

KorvaneBlobExternalFileWriter::KorvaneBlobExternalFileWriter(const KorvaneBlobExternalFileWriter& other) = default;

KorvaneBlobExternalFileWriter& KorvaneBlobExternalFileWriter::operator=(const KorvaneBlobExternalFileWriter& other) =
    default;

KorvaneBlobExternalFileWriter::~KorvaneBlobExternalFileWriter() = default;

UTF16String KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(const UTF16String& path)
{
    return SideFileName::WithExtension(path, Utf16Text::FromAscii(".qelkorvane"));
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
    if (!m_stream->out || m_stream->failed || m_stream->recordCount == std::numeric_limits<std::int32_t>::max())
        return false;
    if (!WriteKorvaneExternalFile(style, asset)) {
        m_stream->failed = true;
        return false;
    }
    ++m_stream->recordCount;
    return true;
}

bool KorvaneBlobExternalFileWriter::CloseQELKorvaneFile()
{
    if (!m_stream)
        return true;
    Stream& stream = *m_stream;
    if (stream.closed)
        return stream.closedWhole;
    stream.closed = true;
    if (stream.out && !stream.failed)
        stream.closedWhole =
            stream.out->PatchU64(0, static_cast<std::uint64_t>(stream.recordCount), ByteOrder::SideFileSwap()) &&
            stream.out->Close();
    stream.out.reset();
    return stream.closedWhole;
}

void KorvaneBlobExternalFileWriter::CreateQELKorvaneFile(bool swapBytes)
{
    if (m_stream)
        return;
    m_stream = std::make_shared<Stream>();
    auto out = std::make_unique<SideFileOutput>(m_fileName);
    if (!out->IsOpen())
        return;
    out->PutU64(static_cast<std::uint64_t>(m_stream->recordCount), swapBytes);
    m_stream->out = std::move(out);
}

// The asset's bytes go from its own buffer to the file, in one write when
// they are larger than the output's buffer. The id is taken first: if the
// style throws, no part of the record is written.
bool KorvaneBlobExternalFileWriter::WriteKorvaneExternalFile(IRenderStyle* style, const KorvaneSerializedAsset* asset)
{
    const UTF8String id = style->Id();
    SideFileOutput& out = *m_stream->out;
    const bool swapBytes = ByteOrder::SideFileSwap();
    const std::uint64_t size = asset->data ? asset->size : 0;
    return out.PutString(id, swapBytes) && out.PutString(asset->text, swapBytes) && out.PutU64(size, swapBytes) &&
           out.Put(asset->data, size);
}

}  // namespace QEL
