// Decoding of the library's binary side files for `qelxml dump` and `check`.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "inspect/ByteReader.h"
#include "inspect/JsonWriter.h"

namespace qelxml {

enum class SideFileFormat { QelId, QelKorvane };

/// "qelid" or "qelkorvane".
const char* FormatName(SideFileFormat format);
/// The format named `name` ("qelid", "qelkorvane").
bool FormatFromName(const std::string& name, SideFileFormat& format);
/// The format a path's extension stands for (".qelid", ".qelkorvane", any
/// letter case).
bool FormatFromPath(const std::string& path, SideFileFormat& format);
/// The format given by `formatOption` when it is not empty, else the one of
/// the path's extension; false with a message for the user otherwise.
bool ResolveFormat(const std::string& path, const std::string& formatOption, SideFileFormat& format,
                   std::string& error);

/// Where and why decoding stopped, and what was decoded up to there.
struct DecodeResult {
    bool damaged = false;
    std::uint64_t damageOffset = 0;
    std::string reason;
    /// Counts of what the file holds, e.g. "1 body, 1 entry, 1 id list, 2 ids".
    std::string summary;
    /// The output stopped (its limit reached, or a write failed) before the
    /// decoding was done, at this offset of the file.
    bool stopped = false;
    std::uint64_t stopOffset = 0;
    /// The body ids of a ".qelid" file, in file order (the first
    /// kMaxTrackedTexts, each as far as JsonWriter::kMaxTextShown).
    std::vector<std::string> bodyIds;
};

/// Writes the member `key` as {"offset": N, "reason": "..."} on one line:
/// the form of "damage" and "truncated".
void OffsetReasonMember(JsonWriter& json, const char* key, std::uint64_t offset, const std::string& reason);

/// How many body ids or keys a decoder keeps to find duplicates and to hand
/// back: the rest is decoded and shown, not tracked, so memory stays bounded
/// whatever the file holds.
constexpr std::size_t kMaxTrackedTexts = 1 << 16;

/// Decodes a ".qelid" persistent-ID side file or a ".qelkorvane" material
/// asset file field by field with its own bounds checks, writing every body,
/// entry, id list and id (or every record) with its byte offset as members
/// of the JSON object that is open in the writer. Damage (a field the file
/// does not hold in full, a length word beyond the end, a header count of 0
/// in front of records, bytes after the last record, an empty body id) ends
/// the decoding: what was read before it stays in the output, the containers
/// opened since are closed, and a last member "damage" gives the offset of
/// the damaged field and the reason. Texts are read as far as
/// JsonWriter::kMaxTextShown and passed over beyond that. When the writer
/// stops (its limit reached), the decoding stops at the next item and, for a
/// reached limit, a last member "truncated" gives the offset reached.
class SideFileDecoder {
public:
    /// With `dataHex`, material asset records include their data bytes.
    SideFileDecoder(ByteReader& reader, JsonWriter& json, bool dataHex);

    /// A damaged file whose bytes decode cleanly as the other format gets
    /// that said in its reason.
    DecodeResult Decode(SideFileFormat format);

private:
    void Run(SideFileFormat format);
    std::string OtherFormatNote(SideFileFormat format);
    bool DecodeQelId();
    bool DecodeQelKorvane();
    bool ReadCount(std::uint64_t& value, const char* what);
    bool ReadText(std::string& text, std::uint64_t& length, const char* what);
    void TextMember(const char* key, const std::string& bytes, std::uint64_t length);
    bool Track(std::set<std::string>& seen, const std::string& text, std::uint64_t length);
    bool Stop();
    bool EndsBefore(const char* what, std::uint64_t index, std::uint64_t count);
    bool Fail(std::uint64_t offset, const std::string& reason);

    ByteReader& m_reader;
    JsonWriter& m_json;
    bool m_dataHex;
    bool m_lookAtOtherFormat = true;
    std::size_t m_baseDepth = 0;
    DecodeResult m_result;
};

}  // namespace qelxml
