/*
 * Turns a binary side file into JSON while one of the library's walkers reads it. The walker calls
 * a visitor for each item, and the visitor writes the matching JSON, counts items and notes damage
 * or an early stop in a shared DecodeResult. Containers are opened by the begin and count
 * callbacks and closed by the end callbacks, so the writer's nesting follows the walker's
 * position. When a walk ends early, List closes what is still open down to the depth it started at
 * and then adds a last member saying why. Totals and summary are filled in by the visitors'
 * destructors, so they can be read only once Walk has returned.
 */
#include "inspect/SideFileListing.h"

#include <set>
#include <utility>

#include "material_files/KorvaneBlobFileWalker.h"
#include "persistent_ids/SubObjectPersistentIdWalker.h"

#include "common/Progress.h"
#include "common/Text.h"
#include "inspect/FileKind.h"

namespace qelxml {

namespace {

std::string Bytes(std::uint64_t count)
{
    return Plural(count, "byte", "bytes");
}

// Adds to `out` without clearing it, two lower-case digits a byte with the high half first: 0x4F
// becomes "4f".
void AppendHex(std::string& out, const unsigned char* data, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = data[i];
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

// What both listings share: the JSON being written, the result, and the
// texts shown and tracked.
class Listing {
public:
    // Writer and result are held by reference and must outlive the listing. `progress` may be
    // null, and Reached() then does nothing.
    Listing(JsonWriter& json, DecodeResult& result, Progress* progress)
        : m_json(json),
          m_result(result),
          m_progress(progress)
    {}

protected:
    void Reached(std::uint64_t offset)
    {
        if (m_progress)
            m_progress->At(offset);
    }

    bool IsStopped() const { return m_json.Stopped(); }

    // The first outcome stands. After Data() has recorded the exact byte where the output was cut,
    // a later Stopping() call from the walker does not overwrite that offset.
    void StopAt(std::uint64_t offset)
    {
        if (m_result.stopped || m_result.damaged)
            return;
        m_result.stopped = true;
        m_result.stopOffset = offset;
    }

    // Damage reported after a stop is dropped. Together with the test in StopAt() this keeps a
    // result from being both stopped and damaged.
    void Damaged(const QEL::SideFileDamage& damage)
    {
        if (m_result.stopped)
            return;
        m_result.damaged = true;
        m_result.damageOffset = damage.offset;
        m_result.reason = damage.reason;
    }

    // Leaves the object open for the caller to add members; whoever calls this has to see that it
    // is closed.
    void Offset(std::uint64_t offset, bool inlined = false)
    {
        m_json.BeginObject(inlined);
        m_json.Key("offset");
        m_json.UInt(offset);
    }

    // Writes the number and opens the array for the items, so Count("idCount", 2, "ids") gives
    // "idCount": 2 and an open "ids". The number is written before the items arrive, and the array
    // may hold fewer if the walk ends early.
    void Count(const char* key, std::uint64_t count, const char* items)
    {
        m_json.Key(key);
        m_json.UInt(count);
        m_json.Key(items);
        m_json.BeginArray();
    }

    // Built from pointer and size, so zero bytes inside a text are kept.
    static std::string Kept(const QEL::SideFileText& text) { return std::string(text.bytes, text.kept); }

    // `bytes` is the part kept and `length` the full length in the file, so the writer is told
    // both. Bytes that are not UTF-8 are given a second time in hex under the key plus "Hex"; its
    // full length is twice the text's, 10000 digits for 5000 bytes.
    void TextMember(const char* key, const std::string& bytes, std::uint64_t length)
    {
        m_json.Key(key);
        m_json.String(bytes, length);
        if (!JsonWriter::IsUtf8(bytes)) {
            std::string hex;
            AppendHex(hex, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            m_json.Key((std::string(key) + "Hex").c_str());
            m_json.String(hex, 2 * length);
        }
    }

    // Marks a text seen before; texts beyond the tracked number are taken as
    // new.
    void Track(std::set<std::string>& seen, const std::string& text, std::uint64_t length)
    {
        // The full length is part of the entry ("3:abc"), so two long texts that agree only in the
        // part kept are not taken for duplicates. The size test comes first: a full set is neither
        // searched nor enlarged.
        if (seen.size() < kMaxTrackedTexts && !seen.insert(std::to_string(length) + ":" + text).second) {
            m_json.Key("duplicate");
            m_json.Bool(true);
        }
    }

    // Undoes Offset() followed by Count(): the array was opened last and closes first.
    void End()
    {
        m_json.EndArray();
        m_json.EndObject();
    }

    JsonWriter& m_json;
    DecodeResult& m_result;
    Progress* m_progress;
};

class QelIdListing : public QEL::SubObjectPersistentIdVisitor, private Listing {
public:
    using Listing::Listing;
    // Runs however the walk ended, so the totals tell what was reached and not what the file's
    // counts promised.
    ~QelIdListing() override
    {
        m_result.summary = Plural(m_bodies, "body", "bodies") + ", " + Plural(m_entries, "entry", "entries") + ", " +
                           Plural(m_lists, "id list", "id lists") + ", " + Plural(m_ids, "id", "ids");
        m_result.bodies = m_bodies;
        m_result.entries = m_entries;
        m_result.idLists = m_lists;
        m_result.ids = m_ids;
    }

    std::uint64_t TextBytesKept() const override { return JsonWriter::kMaxTextShown; }
    bool Stopped() const override { return IsStopped(); }
    void Stopping(std::uint64_t offset) override { StopAt(offset); }
    void Damage(const QEL::SideFileDamage& damage) override { Damaged(damage); }

    void BodyCount(std::uint64_t, std::uint64_t count) override { Count("bodyCount", count, "bodies"); }
    void BeginBody(std::uint64_t offset) override
    {
        Reached(offset);
        Offset(offset);
    }
    // The body is counted here and not in BeginBody(), so one whose id is never reported does not
    // count.
    void BodyId(const QEL::SideFileText& id) override
    {
        const std::string bodyId = Kept(id);
        TextMember("bodyId", bodyId, id.length);
        // This list keeps repeated ids in file order; the set used by Track() holds each once.
        if (m_result.bodyIds.size() < kMaxTrackedTexts)
            m_result.bodyIds.push_back(bodyId);
        Track(m_bodyIds, bodyId, id.length);
        ++m_bodies;
    }
    void EntryCount(std::uint64_t, std::uint64_t count, std::uint64_t) override
    {
        Count("entryCount", count, "entries");
    }
    void BeginEntry(std::uint64_t offset) override
    {
        Reached(offset);
        Offset(offset);
    }
    void DataId(const QEL::SideFileText& id) override
    {
        TextMember("dataId", Kept(id), id.length);
        ++m_entries;
    }
    void ListCount(std::uint64_t, std::uint64_t count) override { Count("listCount", count, "idLists"); }
    void BeginIdList(std::uint64_t offset) override { Offset(offset, true); }
    void IdCount(std::uint64_t, std::uint64_t count) override
    {
        ++m_lists;
        Count("idCount", count, "ids");
    }
    // Ids arrive in batches and take 8 bytes each, so `offset` moves along with the index. The
    // writer is asked before each id because it can stop in mid-batch; the offset then recorded is
    // that of the first id not begun.
    void Ids(std::uint64_t offset, const std::uint64_t* raw, std::size_t count) override
    {
        Reached(offset);
        for (std::size_t i = 0; i < count; ++i, offset += 8) {
            if (m_json.Stopped())
                return StopAt(offset);
            // The library keeps the low 32 bits; a value that is not their
            // sign extension is shown in full.
            const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw[i]));
            Offset(offset);
            m_json.Key("id");
            m_json.Int(id);
            // 0xFFFFFFFF is shown as id -1 with "raw" 4294967295, since -1 widened to 64 bits has
            // all bits set. A value with all 64 bits set is also -1 but needs no "raw".
            if (static_cast<std::uint64_t>(static_cast<std::int64_t>(id)) != raw[i]) {
                m_json.Key("raw");
                m_json.UInt(raw[i]);
            }
            m_json.EndObject();
            ++m_ids;
        }
    }
    void EndIdList() override { End(); }
    void EndEntry() override { End(); }
    void EndBody() override { End(); }
    // Only the array: the "bodies" member sits in the object the caller opened, which is not
    // closed here.
    void EndBodies() override { m_json.EndArray(); }

private:
    std::set<std::string> m_bodyIds;
    std::uint64_t m_bodies = 0;
    std::uint64_t m_entries = 0;
    std::uint64_t m_lists = 0;
    std::uint64_t m_ids = 0;
};

class KorvaneListing : public QEL::KorvaneBlobFileVisitor, private Listing {
public:
    KorvaneListing(JsonWriter& json, DecodeResult& result, bool dataHex, Progress* progress)
        : Listing(json, result, progress),
          m_dataHex(dataHex)
    {}
    ~KorvaneListing() override
    {
        m_result.summary = Plural(m_records, "record", "records") + ", " + Bytes(m_dataBytes) + " of asset data";
        m_result.records = m_records;
        m_result.dataBytes = m_dataBytes;
    }

    std::uint64_t TextBytesKept() const override { return JsonWriter::kMaxTextShown; }
    bool Stopped() const override { return IsStopped(); }
    void Stopping(std::uint64_t offset) override { StopAt(offset); }
    void Damage(const QEL::SideFileDamage& damage) override { Damaged(damage); }

    void RecordCount(std::uint64_t, std::uint64_t count) override { Count("recordCount", count, "records"); }
    void BeginRecord(std::uint64_t offset) override
    {
        Reached(offset);
        Offset(offset, true);
    }
    void Key(const QEL::SideFileText& key) override
    {
        const std::string bytes = Kept(key);
        TextMember("key", bytes, key.length);
        Track(m_keys, bytes, key.length);
    }
    void Text(const QEL::SideFileText& text) override { TextMember("text", Kept(text), text.length); }
    void Data(std::uint64_t offset, std::uint64_t length, QEL::KorvaneBlobData& data) override
    {
        m_json.Key("dataOffset");
        m_json.UInt(offset);
        m_json.Key("dataLength");
        m_json.UInt(length);
        // Kept for EndRecord(), which adds it to the total only when the record is complete.
        m_length = length;
        // Without hex output the bytes are not asked for; offset and length are all that is shown.
        if (!m_dataHex)
            return;
        m_json.Key("data");
        m_json.BeginString();
        std::string hex;
        std::uint64_t shown = 0;
        // The return inside leaves only the current piece; further pieces that arrive after a stop
        // are dropped in the same way.
        data.ReadPieces([&](const unsigned char* bytes, std::size_t size) {
            if (m_json.Stopped())
                return;
            // As many bytes as the limit leaves room for (two hex digits
            // each), so a cut string ends at the limit, not a piece later.
            if (m_json.Room() / 2 < size)
                size = static_cast<std::size_t>(m_json.Room() / 2 + 1);
            hex.clear();
            AppendHex(hex, bytes, size);
            m_json.AppendRaw(hex.data(), hex.size());
            shown += size;
        });
        // Closed even after a stop, so that the members that follow are not written inside the
        // string.
        m_json.EndString();
        // A data string the output limit cut is marked on its own record,
        // and the listing stops at the first byte not shown.
        if (shown < length && m_json.Stopped() && !m_json.Failed()) {
            OffsetReasonMember(m_json, "truncated", offset + shown,
                               "output limit reached: the data shows " + std::to_string(shown) + " of " +
                                   std::to_string(length) + " bytes");
            StopAt(offset + shown);
        }
    }
    // A record counts once it ends, so one that is cut off by damage adds neither to the records
    // nor to the data bytes.
    void EndRecord() override
    {
        m_json.EndObject();
        ++m_records;
        m_dataBytes += m_length;
    }
    void EndRecords() override { m_json.EndArray(); }

private:
    bool m_dataHex;
    std::set<std::string> m_keys;
    std::uint64_t m_length = 0;
    std::uint64_t m_records = 0;
    std::uint64_t m_dataBytes = 0;
};

}  // namespace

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

// `format` is left as it was when the extension stands for neither format.
bool FormatFromPath(const std::string& path, SideFileFormat& format)
{
    switch (KindFromPath(path)) {
    case FileKind::QelId: format = SideFileFormat::QelId; return true;
    case FileKind::QelKorvane: format = SideFileFormat::QelKorvane; return true;
    default: return false;
    }
}

bool ResolveFormat(const std::string& path, const std::string& formatOption, SideFileFormat& format, std::string& error)
{
    // The option goes before the extension, so a file of any name can be decoded. An unknown
    // option is an error and does not fall back to the extension.
    if (!formatOption.empty()) {
        if (FormatFromName(formatOption, format))
            return true;
        error = "unknown format " + formatOption + "; the formats are qelid and qelkorvane";
        return false;
    }
    if (FormatFromPath(path, format))
        return true;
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

SideFileListing::SideFileListing(QEL::WindowedInput& in, JsonWriter& json, bool dataHex, Progress* progress)
    : m_in(in),
      m_json(json),
      m_dataHex(dataHex),
      m_progress(progress)
{}

DecodeResult SideFileListing::Walk(SideFileFormat format, JsonWriter& json)
{
    // Reads from wherever the input stands; rewinding is up to the caller. The visitor lives only
    // inside its branch, so its destructor has filled in the totals before `result` is returned.
    DecodeResult result;
    if (format == SideFileFormat::QelId) {
        QelIdListing listing(json, result, m_progress);
        QEL::SubObjectPersistentIdWalker::Walk(m_in, listing);
    } else {
        KorvaneListing listing(json, result, m_dataHex, m_progress);
        QEL::KorvaneBlobFileWalker::Walk(m_in, listing);
    }
    return result;
}

DecodeResult SideFileListing::List(SideFileFormat format)
{
    // The way back after an early end. Damage among the ids of a ".qelid" file leaves seven
    // containers open: the arrays of bodies, entries, id lists and ids, and the objects of one
    // body, entry and list. They have to be closed first for the last member to land in the
    // caller's object.
    const std::size_t baseDepth = m_json.Depth();
    DecodeResult result = Walk(format, m_json);
    // Not tried after a failed read, which says nothing about the format. The second walk moves
    // the input, but the damage offset is already in `result`.
    if (result.damaged && !result.stopped && !m_in.Failed())
        result.reason += OtherFormatNote(format);
    if (result.stopped) {
        m_json.CloseTo(baseDepth);
        OffsetReasonMember(m_json, "truncated", result.stopOffset,
                           "output limit of " + Bytes(m_json.Limit()) + " reached");
    } else if (result.damaged) {
        m_json.CloseTo(baseDepth);
        OffsetReasonMember(m_json, "damage", result.damageOffset, result.reason);
    }
    return result;
}

// A file renamed from one format to the other is damaged as the one it is
// named for; say what it is when its bytes tell.
std::string SideFileListing::OtherFormatNote(SideFileFormat format)
{
    const SideFileFormat other = format == SideFileFormat::QelId ? SideFileFormat::QelKorvane : SideFileFormat::QelId;
    // The first walk stopped somewhere in the file, and the other format has to be tried from its
    // start.
    if (!m_in.RewindTo(0))
        return std::string();
    JsonWriter discard(nullptr);
    // Walk() and not List(): for a file damaged in both formats, List() would ask for this note
    // again, each format calling on the other without end. The trial's output goes to `discard`,
    // so none of it reaches the listing.
    const DecodeResult result = Walk(other, discard);
    if (result.damaged || m_in.Failed())
        return std::string();
    return std::string("; the bytes decode cleanly as a .") + FormatName(other) + " file (" + result.summary + ")";
}

}  // namespace qelxml
