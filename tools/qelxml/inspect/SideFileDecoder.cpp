/*
 * Decodes a binary side file field by field and writes what it finds as JSON members of the object
 * open in the writer. Decode() calls Run(), which picks DecodeQelId() or DecodeQelKorvane(); these
 * pull words and texts from the reader through ReadCount() and ReadText(), which record damage by
 * Fail(). When the writer stops, Stop() records the offset instead. Both return false, so a
 * decoding function leaves at once with its JSON containers still open, and Decode() then closes
 * them and adds the last member. The reader's position, the writer's depth and m_result are shared
 * state, so reads and writes must stay in file order.
 */
#include "inspect/SideFileDecoder.h"

#include "common/Text.h"

#include <functional>
#include <utility>

#include "inspect/FileKind.h"

namespace qelxml {

namespace {

std::string Bytes(std::uint64_t count)
{
    return Plural(count, "byte", "bytes");
}

// Runs a function when the scope ends.
class AtExit {
public:
    explicit AtExit(std::function<void()> run) : m_run(std::move(run)) {}
    ~AtExit() { m_run(); }
    // A copy would run the same function a second time at its own scope end.
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    std::function<void()> m_run;
};

// Appends two lowercase digits for each byte, high half first, so 0xE9 becomes "e9". What `out`
// held before is kept.
void AppendHex(std::string& out, const char* data, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        // Where char is signed, a byte of 0x80 or more would be negative and index in front of the
        // digit table; the cast keeps both halves within 0 to 15.
        const auto byte = static_cast<unsigned char>(data[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

}  // namespace

// Needs an open object in the writer, with no key waiting for its value, and leaves the writer at
// the depth it had.
void OffsetReasonMember(JsonWriter& json, const char* key, std::uint64_t offset, const std::string& reason)
{
    json.Key(key);
    json.BeginObject(true);
    json.Key("offset");
    json.UInt(offset);
    json.Key("reason");
    json.String(reason);
    json.EndObject();
}

const char* FormatName(SideFileFormat format)
{
    return format == SideFileFormat::QelId ? "qelid" : "qelkorvane";
}

// Exact, lowercase names only. `format` is left as it was when the name is unknown.
bool FormatFromName(const std::string& name, SideFileFormat& format)
{
    if (name == "qelid") {
        format = SideFileFormat::QelId;
        return true;
    }
    if (name == "qelkorvane") {
        format = SideFileFormat::QelKorvane;
        return true;
    }
    return false;
}

// Judges by the path alone, without opening the file; `format` is unchanged when the result is
// false.
bool FormatFromPath(const std::string& path, SideFileFormat& format)
{
    switch (KindFromPath(path)) {
    case FileKind::QelId: format = SideFileFormat::QelId; return true;
    case FileKind::QelKorvane: format = SideFileFormat::QelKorvane; return true;
    default: return false;
    }
}

// An option that is given decides alone: an unknown one is an error even when the extension would
// have told the format. `error` is set only when the result is false.
bool ResolveFormat(const std::string& path, const std::string& formatOption, SideFileFormat& format, std::string& error)
{
    if (!formatOption.empty()) {
        if (FormatFromName(formatOption, format))
            return true;
        error = "unknown format " + formatOption + "; the formats are qelid and qelkorvane";
        return false;
    }
    if (FormatFromPath(path, format))
        return true;
    // Known kinds that are not side files get a message of their own; the general advice to give
    // --format is left for paths whose kind says nothing.
    if (KindFromPath(path) == FileKind::Scene) {
        error = path + " is a scene document, not a side file: qelxml ids " + path +
                " lists its persistent ids, qelxml check " + path + " checks it with its side files";
        return false;
    }
    if (KindFromPath(path) == FileKind::BinaryData) {
        error = path + " is a binary-data file: raw bytes with no structure to decode";
        return false;
    }
    error = "cannot tell the format of " + path + " from its extension; give --format qelid or --format qelkorvane";
    return false;
}

// Keeps references to the reader and the writer, so both must outlive the decoder.
SideFileDecoder::SideFileDecoder(ByteReader& reader, JsonWriter& json, bool dataHex)
    : m_reader(reader),
      m_json(json),
      m_dataHex(dataHex)
{}

// Run() comes first and leaves the outcome in m_result. The note on the other format is added
// before the "damage" member is written, because that member carries the reason. After a read
// error there is no second attempt, since the bytes could not be judged.
DecodeResult SideFileDecoder::Decode(SideFileFormat format)
{
    Run(format);
    if (m_result.damaged && !m_result.stopped && m_lookAtOtherFormat && !m_reader.Failed())
        m_result.reason += OtherFormatNote(format);
    if (m_result.stopped) {
        // An early return can leave several arrays and objects open, for instance six when an id
        // inside a list is cut off. Closing down to the depth noted in Run() puts the last member
        // beside "bodyCount" and not inside a half-written item.
        m_json.CloseTo(m_baseDepth);
        OffsetReasonMember(m_json, "truncated", m_result.stopOffset,
                           "output limit of " + Bytes(m_json.Limit()) + " reached");
    } else if (m_result.damaged) {
        m_json.CloseTo(m_baseDepth);
        OffsetReasonMember(m_json, "damage", m_result.damageOffset, m_result.reason);
    }
    return m_result;
}

// Returns false so that a caller can record the damage and leave in one statement. `offset` is
// where the damaged field begins, which can lie before the reader's current position.
bool SideFileDecoder::Fail(std::uint64_t offset, const std::string& reason)
{
    m_result.damaged = true;
    m_result.damageOffset = offset;
    m_result.reason = reason;
    return false;
}

// Starts from a fresh result and notes the writer's depth before the first member is written. The
// bool of the decoding functions is dropped here because m_result tells the same and more.
void SideFileDecoder::Run(SideFileFormat format)
{
    m_result = DecodeResult();
    m_baseDepth = m_json.Depth();
    if (format == SideFileFormat::QelId)
        DecodeQelId();
    else
        DecodeQelKorvane();
}

// A file renamed from one format to the other is damaged as the one it is
// named for; say what it is when its bytes tell.
std::string SideFileDecoder::OtherFormatNote(SideFileFormat format)
{
    const SideFileFormat other = format == SideFileFormat::QelId ? SideFileFormat::QelKorvane : SideFileFormat::QelId;
    // This moves the reader away from the damage, which does no harm as the offset and reason are
    // already in m_result.
    if (!m_reader.Rewind())
        return std::string();
    JsonWriter discard(nullptr);
    SideFileDecoder decoder(m_reader, discard, false);
    decoder.m_lookAtOtherFormat = false;
    // Run() and not Decode(): the trial needs only the result, with no note of its own and no
    // "damage" member. An empty string is returned when the trial finds damage too, so the first
    // reason then stays as it was.
    decoder.Run(other);
    if (decoder.m_result.damaged || m_reader.Failed())
        return std::string();
    return std::string("; the bytes decode cleanly as a .") + FormatName(other) + " file (" + decoder.m_result.summary +
           ")";
}

// Records the reader's position, which is the first item not shown. Returns false for the same use
// as Fail().
bool SideFileDecoder::Stop()
{
    m_result.stopped = true;
    m_result.stopOffset = m_reader.Offset();
    return false;
}

// Reads one 8-byte word and, on failure, tells three cases apart: a read error, no bytes left at
// all, and a word cut short. Failed() has to be asked first, or a read error would be reported as
// the end of the file.
bool SideFileDecoder::ReadCount(std::uint64_t& value, const char* what)
{
    const std::uint64_t at = m_reader.Offset();
    if (m_reader.ReadU64(value))
        return true;
    if (m_reader.Failed())
        return Fail(at, std::string("read error in the ") + what);
    if (m_reader.Left() == 0)
        return Fail(at, std::string("file ends before the ") + what);
    return Fail(at,
                std::string("file ends inside the ") + what + " (8 bytes needed, " + Bytes(m_reader.Left()) + " left)");
}

// The text's first bytes (as many as are shown) in `text`, its full length
// in `length`; the rest is passed over, so a long text costs no memory.
bool SideFileDecoder::ReadText(std::string& text, std::uint64_t& length, const char* what)
{
    const std::uint64_t at = m_reader.Offset();
    length = 0;
    if (!ReadCount(length, (std::string(what) + " length").c_str()))
        return false;
    // Comparing with what is left, instead of adding the length to the offset, cannot overflow
    // even for a length near 2^64. Nothing is read or allocated for the text until this has
    // passed.
    if (length > m_reader.Left())
        return Fail(at, std::string(what) + " length " + std::to_string(length) + " exceeds the " +
                            Bytes(m_reader.Left()) + " left");
    const std::uint64_t kept = length < JsonWriter::kMaxTextShown ? length : JsonWriter::kMaxTextShown;
    // The length is known to fit by now, so a failure here is a read error and not a short file.
    // The reported offset is the text's first byte, 8 past its length word.
    if (!m_reader.ReadBytes(kept, text) || !m_reader.Skip(length - kept))
        return Fail(at + 8, std::string("read error in the ") + what);
    return true;
}

// `bytes` may be just the start of the text while `length` is its full size. Text that is not
// UTF-8 gets a second member with its bytes in hex, so "key" is followed by "keyHex".
void SideFileDecoder::TextMember(const char* key, const std::string& bytes, std::uint64_t length)
{
    m_json.Key(key);
    m_json.String(bytes, length);
    if (!JsonWriter::IsUtf8(bytes)) {
        std::string hex;
        AppendHex(hex, bytes.data(), bytes.size());
        m_json.Key((std::string(key) + "Hex").c_str());
        // The full length is doubled as well, in step with two digits per byte: a text of 3 bytes
        // has 6 hex digits.
        m_json.String(hex, 2 * length);
    }
}

// False when the text was seen before; texts beyond the tracked number are
// taken as new.
bool SideFileDecoder::Track(std::set<std::string>& seen, const std::string& text, std::uint64_t length)
{
    if (seen.size() >= kMaxTrackedTexts)
        return true;
    // The full length is part of the key, as in "3:abc", since `text` holds only the shown start:
    // two long texts with the same start but different lengths are not taken for duplicates.
    return seen.insert(std::to_string(length) + ":" + text).second;
}

// True when the file ends where item `index` (0-based) of `count` should begin.
bool SideFileDecoder::EndsBefore(const char* what, std::uint64_t index, std::uint64_t count)
{
    // A stopped writer is looked at before the end of the file, so the result is then a stop and
    // not damage. Stop() returns false, which is turned into the true that makes the caller leave.
    if (m_json.Stopped())
        return !Stop();
    // This also bounds the loops. A count word may claim billions of items, but each item takes at
    // least 8 bytes, so a loop ends with the file at the latest.
    if (m_reader.Left() > 0)
        return false;
    Fail(m_reader.Offset(),
         std::string("file ends before ") + what + " " + std::to_string(index + 1) + " of " + std::to_string(count));
    return true;
}

// Walks four nested levels: bodies, entries, id lists and ids. Each count word is written before
// its array is opened, so the output shows what the file claims even when fewer items follow.
bool SideFileDecoder::DecodeQelId()
{
    // Each counter goes up once its item's leading field has been read, so a body that is damaged
    // further on still counts. An id counts when its 8 bytes were read.
    std::uint64_t bodies = 0;
    std::uint64_t entries = 0;
    std::uint64_t lists = 0;
    std::uint64_t ids = 0;
    // The counts are put into words once, however the decoding ends.
    const AtExit summary([&] {
        m_result.summary = Plural(bodies, "body", "bodies") + ", " + Plural(entries, "entry", "entries") + ", " +
                           Plural(lists, "id list", "id lists") + ", " + Plural(ids, "id", "ids");
    });

    std::uint64_t bodyCount = 0;
    if (!ReadCount(bodyCount, "body count"))
        return false;
    m_json.Key("bodyCount");
    m_json.UInt(bodyCount);
    m_json.Key("bodies");
    m_json.BeginArray();
    // A count of 0 with nothing behind it is accepted and gives an empty array, unlike in
    // DecodeQelKorvane(). With bytes behind it, the damage is placed on the count word at offset
    // 0.
    if (bodyCount == 0 && m_reader.Left() > 0)
        return Fail(0, "body count is 0 but " + Bytes(m_reader.Left()) +
                           " of body records follow: the final count was never written, and the library loads "
                           "nothing from this file");

    std::set<std::string> bodyIds;
    for (std::uint64_t b = 0; b < bodyCount; ++b) {
        if (EndsBefore("body record", b, bodyCount))
            return false;
        const std::uint64_t bodyAt = m_reader.Offset();
        m_json.BeginObject();
        m_json.Key("offset");
        m_json.UInt(bodyAt);
        std::string bodyId;
        std::uint64_t bodyIdLength = 0;
        if (!ReadText(bodyId, bodyIdLength, "body id"))
            return false;
        // Checked before the member is written, so a damaged body shows its offset but no
        // "bodyId".
        if (bodyId.empty())
            return Fail(bodyAt, "empty body id: the library skips the rest of this record and takes its entry "
                                "count for the length of the next body id");
        TextMember("bodyId", bodyId, bodyIdLength);
        // Repeated ids are added here too, in file order, while the set used by Track() holds each
        // one once.
        if (m_result.bodyIds.size() < kMaxTrackedTexts)
            m_result.bodyIds.push_back(bodyId);
        if (!Track(bodyIds, bodyId, bodyIdLength)) {
            m_json.Key("duplicate");
            m_json.Bool(true);
        }
        ++bodies;
        std::uint64_t entryCount = 0;
        if (!ReadCount(entryCount, "entry count"))
            return false;
        m_json.Key("entryCount");
        m_json.UInt(entryCount);
        m_json.Key("entries");
        m_json.BeginArray();
        for (std::uint64_t e = 0; e < entryCount; ++e) {
            if (EndsBefore("entry", e, entryCount))
                return false;
            m_json.BeginObject();
            m_json.Key("offset");
            m_json.UInt(m_reader.Offset());
            std::string dataId;
            std::uint64_t dataIdLength = 0;
            if (!ReadText(dataId, dataIdLength, "data id"))
                return false;
            TextMember("dataId", dataId, dataIdLength);
            ++entries;
            std::uint64_t listCount = 0;
            if (!ReadCount(listCount, "list count"))
                return false;
            m_json.Key("listCount");
            m_json.UInt(listCount);
            m_json.Key("idLists");
            m_json.BeginArray();
            // A list count of 0 is valid and leaves "idLists" empty; the same goes for the entry
            // and id counts.
            for (std::uint64_t l = 0; l < listCount; ++l) {
                if (EndsBefore("id list", l, listCount))
                    return false;
                m_json.BeginObject(true);
                m_json.Key("offset");
                m_json.UInt(m_reader.Offset());
                std::uint64_t idCount = 0;
                if (!ReadCount(idCount, "id count"))
                    return false;
                ++lists;
                m_json.Key("idCount");
                m_json.UInt(idCount);
                m_json.Key("ids");
                m_json.BeginArray();
                for (std::uint64_t i = 0; i < idCount; ++i) {
                    // Asked for every id, because a single list can be long enough to reach the
                    // output limit by itself.
                    if (m_json.Stopped())
                        return Stop();
                    const std::uint64_t idAt = m_reader.Offset();
                    std::uint64_t raw = 0;
                    if (!m_reader.ReadU64(raw)) {
                        if (m_reader.Failed())
                            return Fail(idAt, "read error in an id");
                        const std::string which = "id " + std::to_string(i + 1) + " of " + std::to_string(idCount);
                        if (m_reader.Left() == 0)
                            return Fail(idAt, "file ends before " + which);
                        return Fail(idAt, "file ends inside " + which + " (8 bytes needed, " + Bytes(m_reader.Left()) +
                                              " left)");
                    }
                    // The library keeps the low 32 bits; a value that is not
                    // their sign extension is shown in full.
                    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
                    // Raw 0xFFFFFFFFFFFFFFFF gives id -1, whose sign extension is the same word,
                    // so "raw" is left out. Raw 4294967301 (2^32 + 5) gives id 5, which extends to
                    // 5, so "raw" is written as well.
                    m_json.BeginObject();
                    m_json.Key("offset");
                    m_json.UInt(idAt);
                    m_json.Key("id");
                    m_json.Int(id);
                    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(id)) != raw) {
                        m_json.Key("raw");
                        m_json.UInt(raw);
                    }
                    m_json.EndObject();
                    ++ids;
                }
                m_json.EndArray();
                m_json.EndObject();
            }
            m_json.EndArray();
            m_json.EndObject();
        }
        m_json.EndArray();
        m_json.EndObject();
    }
    m_json.EndArray();
    // The bodies array is already closed here, so trailing bytes are reported with every body
    // complete in the output.
    if (m_reader.Left() > 0)
        return Fail(m_reader.Offset(), Bytes(m_reader.Left()) + " after the last body record");
    return true;
}

// Walks a flat list of records, each a key, a text and a run of data with its length in front.
bool SideFileDecoder::DecodeQelKorvane()
{
    std::uint64_t records = 0;
    std::uint64_t dataBytes = 0;
    const AtExit summary(
        [&] { m_result.summary = Plural(records, "record", "records") + ", " + Bytes(dataBytes) + " of asset data"; });

    std::uint64_t recordCount = 0;
    if (!ReadCount(recordCount, "record count"))
        return false;
    m_json.Key("recordCount");
    m_json.UInt(recordCount);
    m_json.Key("records");
    m_json.BeginArray();
    // No records is damage here in both cases; only the reason differs, by whether bytes follow
    // the count.
    if (recordCount == 0) {
        if (m_reader.Left() > 0)
            return Fail(0, "record count is 0 but " + Bytes(m_reader.Left()) +
                               " of records follow: the file was never closed by its writer, and the library "
                               "loads nothing from it");
        return Fail(0, "record count is 0: the library loads nothing from this file, and its writer makes one "
                       "only for a record");
    }

    std::set<std::string> keys;
    for (std::uint64_t r = 0; r < recordCount; ++r) {
        if (EndsBefore("record", r, recordCount))
            return false;
        m_json.BeginObject(true);
        m_json.Key("offset");
        m_json.UInt(m_reader.Offset());
        std::string key;
        std::uint64_t keyLength = 0;
        if (!ReadText(key, keyLength, "key"))
            return false;
        TextMember("key", key, keyLength);
        if (!Track(keys, key, keyLength)) {
            m_json.Key("duplicate");
            m_json.Bool(true);
        }
        std::string text;
        std::uint64_t textLength = 0;
        if (!ReadText(text, textLength, "text"))
            return false;
        TextMember("text", text, textLength);
        // Kept so that a length that is too large is reported at its own word, and a read error 8
        // bytes later, where the data starts.
        const std::uint64_t lengthAt = m_reader.Offset();
        std::uint64_t dataLength = 0;
        if (!ReadCount(dataLength, "data length"))
            return false;
        if (dataLength > m_reader.Left())
            return Fail(lengthAt, "data length " + std::to_string(dataLength) + " exceeds the " +
                                      Bytes(m_reader.Left()) + " left");
        m_json.Key("dataOffset");
        m_json.UInt(m_reader.Offset());
        m_json.Key("dataLength");
        m_json.UInt(dataLength);
        bool read = false;
        if (m_dataHex) {
            m_json.Key("data");
            m_json.BeginString();
            std::string hex;
            // Once the writer has stopped, the remaining chunks are still read but no longer
            // turned into hex. `hex` is cleared and used again for each chunk, so memory depends
            // on the chunk and not on the data length.
            read = m_reader.ReadChunks(dataLength, [&](const char* data, std::size_t length) {
                if (m_json.Stopped())
                    return;
                hex.clear();
                AppendHex(hex, data, length);
                m_json.AppendRaw(hex.data(), hex.size());
            });
            m_json.EndString();
        } else {
            read = m_reader.Skip(dataLength);
        }
        if (!read)
            return Fail(lengthAt + 8, "read error in the data");
        m_json.EndObject();
        // Counted only after the data was read or passed over in full, so the summary leaves out a
        // record that is cut off.
        ++records;
        dataBytes += dataLength;
    }
    m_json.EndArray();
    if (m_reader.Left() > 0)
        return Fail(m_reader.Offset(), Bytes(m_reader.Left()) + " after the last record");
    return true;
}

}  // namespace qelxml
