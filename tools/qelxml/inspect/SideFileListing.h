// The library's side files listed field by field for `qelxml dump` and `check`.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "side_files/WindowedInput.h"

#include "inspect/JsonWriter.h"

namespace qelxml {

class Progress;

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
    /// The same counts as numbers: bodies, entries, id lists and ids of a
    /// ".qelid" file; records and bytes of asset data of a ".qelkorvane".
    std::uint64_t bodies = 0;
    std::uint64_t entries = 0;
    std::uint64_t idLists = 0;
    std::uint64_t ids = 0;
    std::uint64_t records = 0;
    std::uint64_t dataBytes = 0;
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

/// Lists a ".qelid" persistent-ID side file or a ".qelkorvane" material
/// asset file as the library's walker of that format reads it: every body,
/// entry, id list and id (or every record) with its byte offset, as members
/// of the JSON object that is open in the writer. The walker's damage (a
/// field the file does not hold in full, a length word beyond the end, a
/// header count of 0 in front of records, bytes after the last record) ends
/// the listing: what was read before it stays in the output, the containers
/// opened since are closed, and a last member "damage" gives the offset of
/// the damaged field and the reason, the very ones the library's readers
/// report. Texts are shown as far as JsonWriter::kMaxTextShown and passed
/// over beyond that. When the writer stops (its limit reached), the listing
/// stops at the next item and, for a reached limit, a last member
/// "truncated" gives the offset reached.
class SideFileListing {
public:
    /// `in` reads the file from its start. With `dataHex`, material asset
    /// records include their data bytes. A `progress` is told the offsets
    /// reached.
    SideFileListing(QEL::WindowedInput& in, JsonWriter& json, bool dataHex, Progress* progress = nullptr);

    /// A damaged file whose bytes walk cleanly as the other format gets
    /// that said in its reason.
    DecodeResult List(SideFileFormat format);

private:
    DecodeResult Walk(SideFileFormat format, JsonWriter& json);
    std::string OtherFormatNote(SideFileFormat format);

    QEL::WindowedInput& m_in;
    JsonWriter& m_json;
    bool m_dataHex;
    Progress* m_progress;
};

}  // namespace qelxml
