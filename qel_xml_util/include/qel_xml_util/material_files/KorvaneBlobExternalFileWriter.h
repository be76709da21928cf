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
/// The file is begun by the first style that has an asset, with the count
/// 0; a writer that never sees an asset makes no file and does not touch an
/// existing one.
///
/// The file is replaced whole or not at all, by a successful
/// CloseQELKorvaneFile only, as every side-file writer replaces its file
/// (README, "Side files: names, and replaced whole or not at all"); where a folder, device or FIFO holds
/// the file's name, the first style with an asset already answers false.
///
/// Ownership and copies: the output and the record count live in one
/// holder that copies made after the file was begun share. Every copy
/// appends to the same output and adds to the same count, so the header
/// counts every record any of them appended; the first CloseQELKorvaneFile
/// of any copy patches the header and puts the file in place, and
/// afterwards no copy touches it. When the last holder goes away without a
/// close, the new file is dropped and the previous one stays. A copy
/// made before the file was begun is an independent writer of the same file
/// name.
///
/// Threads: a writer and its copies share their output without a lock.
/// They belong to one thread at a time; writers that share nothing may be
/// used on different threads at once.
class QEL_XML_UTIL_EXPORT KorvaneBlobExternalFileWriter {
public:
    explicit KorvaneBlobExternalFileWriter(const UTF16String& fileName);
    KorvaneBlobExternalFileWriter(const KorvaneBlobExternalFileWriter& other);
    KorvaneBlobExternalFileWriter& operator=(const KorvaneBlobExternalFileWriter& other);
    ~KorvaneBlobExternalFileWriter();

    /// `path` up to the last '.' of its file name, then ".qelkorvane": the
    /// naming rule of every side file (README, "Side files: names, and replaced whole or not at all").
    static UTF16String ConstructKorvaneFileName(const UTF16String& path);

    /// The constructor's file name, unchanged.
    UTF16String KorvaneFileName() const;

    /// Appends the record of `style` when it is a material style with an
    /// asset. True when the whole record was taken by the writer's output
    /// without an error so far, and only then is it counted; whether it
    /// reached the file is told by CloseQELKorvaneFile, since records wait
    /// in a buffer. False, with nothing written, for a null style, a style
    /// that is no IKorvaneRenderStyle, a null SerializedAsset(), a file that
    /// could not be begun, a closed writer, and a count that reached
    /// 2147483647. A write error (a full disk) answers false, and every
    /// later call answers false too. An asset with a null byte pointer is
    /// written with the data length 0.
    [[nodiscard]] bool WriteKorvaneInfo(IRenderStyle* style);

    /// Writes the record count into the header, closes the file and puts
    /// it in place. True only when every record that WriteKorvaneInfo
    /// accepted and the header reached the file: every write, the flush,
    /// the close and the rename succeeded. True as well when no style had an
    /// asset, so no file was to be made. False when the file could not be
    /// begun or any write, the flush, the close or the rename failed; the
    /// previous file, if any, is then untouched. A second close, on this
    /// writer or a copy, repeats the first one's answer.
    [[nodiscard]] bool CloseQELKorvaneFile();

private:
    struct Stream;

    void CreateQELKorvaneFile(bool swapBytes);
    bool WriteKorvaneExternalFile(IRenderStyle* style, const KorvaneSerializedAsset* asset);

    UTF16String m_fileName;
    /// Null until the first style with an asset; then shared by copies.
    std::shared_ptr<Stream> m_stream;
};

}  // namespace QEL
