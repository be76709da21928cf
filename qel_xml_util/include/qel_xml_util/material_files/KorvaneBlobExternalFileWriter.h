// Writer of the material asset file (".qelkorvane").
#pragma once

#include <cstdint>
#include <memory>

#include <qel_api/IRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Appends one record per material style that carries a serialized asset to
/// the material asset file and patches the record count into its header on
/// close. Layout, every integer an unsigned 64-bit little-endian word:
///   record count N
///   N records: key length K, key (the style's Id() in UTF-8),
///              text length T, text, data length D, data
/// so the file holding key "M1", text "abc" and bytes C4 7E is 39 bytes long.
///
/// The file is created ("wb", truncating) by the first style that has an
/// asset, with the count 0; a writer that never sees an asset leaves no
/// file and does not touch an existing one.
///
/// Ownership and copies: the open stream and the record count live in one
/// holder that copies made after the file was created share. Every copy
/// appends to the same stream and adds to the same count, so the header
/// counts every record any of them appended; the first CloseQELKorvaneFile
/// of any copy patches the header and closes the stream, and afterwards no
/// copy touches it. When the last holder goes away without a close, the
/// stream is closed without patching: the header still says 0 and the file
/// reads as holding nothing. A copy made before the file was created is an
/// independent writer of the same file name.
class QEL_XML_UTIL_EXPORT KorvaneBlobExternalFileWriter {
public:
    explicit KorvaneBlobExternalFileWriter(const UTF16String& fileName);
    KorvaneBlobExternalFileWriter(const KorvaneBlobExternalFileWriter& other);
    KorvaneBlobExternalFileWriter& operator=(const KorvaneBlobExternalFileWriter& other);
    ~KorvaneBlobExternalFileWriter();

    /// `path` up to the last '.' of its file name, then ".qelkorvane"; a
    /// file name without '.' keeps all of `path`. Both '/' and '\' end a
    /// directory, so a '.' in a folder name never cuts the path. Documents
    /// sharing a folder need distinct stems: "x.xml" and "x" both give
    /// "x.qelkorvane".
    static UTF16String ConstructKorvaneFileName(const UTF16String& path);

    /// The constructor's file name, unchanged.
    UTF16String KorvaneFileName() const;

    /// Appends the record of `style` when it is a material style with an
    /// asset. True only when the whole record was handed to the open file
    /// without a stream error; only then is it counted. False, with nothing
    /// written, for a null style, a style that is no IKorvaneRenderStyle, a
    /// null SerializedAsset(), a file that could not be created, a closed
    /// writer, and a count that reached 2147483647. A stream error (a full
    /// disk; a device full from the start fails at the first call) answers
    /// false and every later call answers false too; the header then keeps
    /// 0, since records accepted before the error may not have reached the
    /// file. An asset with a null byte pointer is written with the data
    /// length 0.
    bool WriteKorvaneInfo(IRenderStyle* style);

    /// Writes the record count into the header and closes the file; after a
    /// stream error (also one that shows only now) the header keeps 0. Does
    /// nothing when no file was created or it is already closed.
    void CloseQELKorvaneFile();

private:
    struct Stream;

    void CreateQELKorvaneFile(bool swapBytes);
    bool WriteKorvaneExternalFile(IRenderStyle* style, const KorvaneSerializedAsset* asset);

    UTF16String m_fileName;
    /// Null until the first style with an asset; then shared by copies.
    std::shared_ptr<Stream> m_stream;
};

}  // namespace QEL
