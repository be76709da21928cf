/*
 * Builds the side-file samples in memory and renders their manifest as JSON; nothing is written to
 * disk here. One function per format starts from a small golden file, derives variants by cutting
 * it, replacing one 64-bit word or appending bytes, and hands each to a shared collector with the
 * offset, reason and counts a reader must report. The collector keeps the order of the calls,
 * which becomes the order of the returned list and of the manifest. The expected numbers are
 * literals tied to the golden files' layout, so a change to a golden file means working them out
 * again.
 */
#include "tests/conformance/ConformanceCorpus.h"

#include <string>
#include <utility>

#include "tests/support/SideFileBytes.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/TempDir.h"

namespace qeltest {

namespace {

Bytes Golden(const std::string& name)
{
    return ReadBytes(std::string(QEL_TEST_DATA_DIR) + "/" + name);
}

// Keeps the first length bytes, so the result ends at that offset. length must not exceed the
// file's size, or the end iterator would lie past the data.
Bytes CutAt(const Bytes& file, std::size_t length)
{
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
}

// The file is taken by value, so the caller's golden copy stays as it was for the next variant.
Bytes WithTail(Bytes file, const Bytes& tail)
{
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

void U64(Bytes& out, std::uint64_t value)
{
    PutU64(out, value, LittleEndianFileFlag());
}

void Text(Bytes& out, const std::string& text)
{
    PutText(out, text, LittleEndianFileFlag());
}

// Collects entries in call order. Damaged goes through Sound, so an entry begins with the struct's
// sound defaults and only then gets what differs.
class Corpus {
public:
    void Sound(const std::string& file, const char* format, Bytes bytes, std::uint64_t records, std::uint64_t loaded)
    {
        CorpusEntry entry;
        entry.file = file;
        entry.format = format;
        entry.bytes = std::move(bytes);
        entry.records = records;
        entry.loaded = loaded;
        m_entries.push_back(std::move(entry));
    }

    // The offset is where the unreadable field starts, not where the file ends: a file cut at 12,
    // inside the length at 8, is damaged at 8. The counts default to 0, for damage met before the
    // first record is complete.
    void Damaged(const std::string& file, const char* format, Bytes bytes, std::uint64_t offset,
                 const std::string& reason, std::uint64_t records = 0, std::uint64_t loaded = 0)
    {
        // Sound has to run first, because back() below is the entry it has just appended.
        Sound(file, format, std::move(bytes), records, loaded);
        m_entries.back().sound = false;
        m_entries.back().damageOffset = offset;
        m_entries.back().reason = reason;
    }

    // Moves the list out, so this is the last call on a collector.
    std::vector<CorpusEntry> Take() { return std::move(m_entries); }

private:
    std::vector<CorpusEntry> m_entries;
};

// One body B1 whose entry "none" has no id lists and whose entry F1 has an
// empty list and the list 5; a body under an empty id; B2 without entries;
// B1 again: read in full, and only the first B1 is kept.
Bytes PersistentIdReadingRules()
{
    Bytes f;
    // The count covers all four body records, the repeated B1 included, though only one body ends
    // up loaded: the empty id and the body without entries are dropped too.
    U64(f, 4);
    Text(f, "B1");
    U64(f, 2);
    Text(f, "none");
    // A list count of 0 ends the entry: no id count follows it.
    U64(f, 0);
    Text(f, "F1");
    U64(f, 2);
    // The id count of the first of two lists. Being 0, it is followed directly by the second
    // list's id count.
    U64(f, 0);
    U64(f, 1);
    U64(f, 5);
    Text(f, "");
    U64(f, 1);
    Text(f, "F9");
    U64(f, 1);
    U64(f, 1);
    U64(f, 9);
    Text(f, "B2");
    U64(f, 0);
    // The repeat carries other content (F2 with the id 2), so a reader that kept the later B1
    // would hold different ids.
    Text(f, "B1");
    U64(f, 1);
    Text(f, "F2");
    U64(f, 1);
    U64(f, 1);
    U64(f, 2);
    return f;
}

// M1 with its bytes, E without bytes, M1 again: three records read in full,
// the first M1 kept.
Bytes MaterialReadingRules()
{
    Bytes f;
    U64(f, 3);
    for (const char* key : {"M1", "E", "M1"}) {
        Text(f, key);
        Text(f, std::string("text of ") + key);
        // The last byte is the size of f before the data length is written, so the two M1 records
        // differ: 36 in the first (8 for the count, 10 for the key, 18 for the text) and 109 in
        // the third. E has no bytes and is therefore not among the loaded.
        const Bytes data = *key == 'E' ? Bytes() : Bytes{0xC4, 0x7E, static_cast<std::uint8_t>(f.size())};
        U64(f, data.size());
        f.insert(f.end(), data.begin(), data.end());
    }
    return f;
}

void PersistentIdFiles(Corpus& corpus)
{
    const char* const id = "qelid";
    // The documented example: body count at 0, body id length at 8 and its
    // bytes at 16, entry count at 18, data id length at 26 and bytes at 34,
    // list count at 36, id count at 44, ids at 52 and 60; 68 bytes.
    const Bytes one = Golden("persistent_ids/one_body.qelid");
    corpus.Sound("qelid/one-body.qelid", id, one, 1, 1);
    corpus.Sound("qelid/demo-scene.qelid", id, Golden("demo/scene.qelid"), 1, 1);
    // Eight zero bytes are a body count of 0 with nothing after it. That is sound in this format,
    // while the same bytes are a damaged qelkorvane file.
    corpus.Sound("qelid/no-bodies.qelid", id, Bytes(8, 0), 0, 0);
    corpus.Sound("qelid/reading-rules.qelid", id, PersistentIdReadingRules(), 4, 1);

    corpus.Damaged("qelid/empty.qelid", id, Bytes(), 0, "file ends before the body count");
    corpus.Damaged("qelid/cut-inside-the-body-count.qelid", id, CutAt(one, 3), 0,
                   "file ends inside the body count (8 bytes needed, 3 bytes left)");
    // 60 is the file's 68 bytes less the 8 of the count. Only these following bytes set the file
    // apart from the sound no-bodies.qelid.
    corpus.Damaged("qelid/body-count-never-written.qelid", id, WithWord(one, 0, 0), 0,
                   "body count is 0 but 60 bytes of body records follow: the final count was never written, and the "
                   "library loads nothing from this file");
    // The second body would begin where the file ends, at 68. The first was read in full and stays
    // loaded, hence 1 and 1.
    corpus.Damaged("qelid/fewer-bodies-than-counted.qelid", id, WithWord(one, 0, 2), 68,
                   "file ends before body record 2 of 2", 1, 1);
    corpus.Damaged("qelid/cut-before-a-body-record.qelid", id, CutAt(one, 8), 8, "file ends before body record 1 of 1");
    corpus.Damaged("qelid/cut-inside-the-body-id-length.qelid", id, CutAt(one, 12), 8,
                   "file ends inside the body id length (8 bytes needed, 4 bytes left)");
    // One more than fits: 68 bytes less the 16 before the id leave 52. A length that is too long
    // is reported at the length word, not at the bytes it announces.
    corpus.Damaged("qelid/body-id-longer-than-the-file.qelid", id, WithWord(one, 8, 53), 8,
                   "body id length 53 exceeds the 52 bytes left");
    corpus.Damaged("qelid/cut-inside-the-body-id.qelid", id, CutAt(one, 17), 8,
                   "body id length 2 exceeds the 1 byte left");
    corpus.Damaged("qelid/cut-before-the-entry-count.qelid", id, CutAt(one, 18), 18,
                   "file ends before the entry count");
    corpus.Damaged("qelid/cut-inside-the-entry-count.qelid", id, CutAt(one, 21), 18,
                   "file ends inside the entry count (8 bytes needed, 3 bytes left)");
    // A missing entry leaves the only body unfinished, so no record counts as read although its
    // first entry is complete. The same goes for missing lists and ids below.
    corpus.Damaged("qelid/fewer-entries-than-counted.qelid", id, WithWord(one, 18, 2), 68,
                   "file ends before entry 2 of 2");
    corpus.Damaged("qelid/cut-before-an-entry.qelid", id, CutAt(one, 26), 26, "file ends before entry 1 of 1");
    corpus.Damaged("qelid/cut-inside-the-data-id-length.qelid", id, CutAt(one, 30), 26,
                   "file ends inside the data id length (8 bytes needed, 4 bytes left)");
    corpus.Damaged("qelid/data-id-longer-than-the-file.qelid", id, WithWord(one, 26, 35), 26,
                   "data id length 35 exceeds the 34 bytes left");
    corpus.Damaged("qelid/cut-before-the-list-count.qelid", id, CutAt(one, 36), 36, "file ends before the list count");
    corpus.Damaged("qelid/cut-inside-the-list-count.qelid", id, CutAt(one, 40), 36,
                   "file ends inside the list count (8 bytes needed, 4 bytes left)");
    corpus.Damaged("qelid/fewer-id-lists-than-counted.qelid", id, WithWord(one, 36, 2), 68,
                   "file ends before id list 2 of 2");
    corpus.Damaged("qelid/cut-before-an-id-list.qelid", id, CutAt(one, 44), 44, "file ends before id list 1 of 1");
    corpus.Damaged("qelid/cut-inside-the-id-count.qelid", id, CutAt(one, 50), 44,
                   "file ends inside the id count (8 bytes needed, 6 bytes left)");
    corpus.Damaged("qelid/fewer-ids-than-counted.qelid", id, WithWord(one, 44, 3), 68, "file ends before id 3 of 3");
    corpus.Damaged("qelid/cut-before-an-id.qelid", id, CutAt(one, 52), 52, "file ends before id 1 of 2");
    // The first id is whole; the second starts at 60 and has only the bytes 60 to 62.
    corpus.Damaged("qelid/cut-inside-an-id.qelid", id, CutAt(one, 63), 60,
                   "file ends inside id 2 of 2 (8 bytes needed, 3 bytes left)");
    corpus.Damaged("qelid/bytes-after-the-last-body.qelid", id, WithTail(one, {1, 2}), 68,
                   "2 bytes after the last body record", 1, 1);
    // The example material asset file under the other name: its text length
    // is taken for the entry count, and the text's bytes with the data
    // length's first byte (61 62 63 02 00 00 00 00) for a data id length.
    corpus.Damaged("qelid/a-material-asset-file.qelid", id, Golden("material_files/one_record.qelkorvane"), 26,
                   "data id length 40067681 exceeds the 5 bytes left");
}

void MaterialAssetFiles(Corpus& corpus)
{
    const char* const korvane = "qelkorvane";
    // The documented example: record count at 0, key length at 8 and its
    // bytes at 16, text length at 18 and bytes at 26, data length at 29 and
    // bytes at 37; 39 bytes.
    const Bytes one = Golden("material_files/one_record.qelkorvane");
    corpus.Sound("qelkorvane/one-record.qelkorvane", korvane, one, 1, 1);
    corpus.Sound("qelkorvane/demo-scene.qelkorvane", korvane, Golden("demo/scene.qelkorvane"), 2, 2);
    corpus.Sound("qelkorvane/reading-rules.qelkorvane", korvane, MaterialReadingRules(), 3, 1);

    corpus.Damaged("qelkorvane/empty.qelkorvane", korvane, Bytes(), 0, "file ends before the record count");
    corpus.Damaged("qelkorvane/cut-inside-the-record-count.qelkorvane", korvane, CutAt(one, 5), 0,
                   "file ends inside the record count (8 bytes needed, 5 bytes left)");
    // A count of 0 is damage in this format even with nothing after it. This file and the next
    // differ in the reason, which depends on whether bytes follow the count.
    corpus.Damaged("qelkorvane/no-records.qelkorvane", korvane, Bytes(8, 0), 0,
                   "record count is 0: the library loads nothing from this file, and its writer makes one only for "
                   "a record");
    corpus.Damaged("qelkorvane/record-count-never-written.qelkorvane", korvane, WithWord(one, 0, 0), 0,
                   "record count is 0 but 31 bytes of records follow: the file was never closed by its writer, and "
                   "the library loads nothing from it");
    corpus.Damaged("qelkorvane/fewer-records-than-counted.qelkorvane", korvane, WithWord(one, 0, 2), 39,
                   "file ends before record 2 of 2", 1, 1);
    corpus.Damaged("qelkorvane/cut-before-a-record.qelkorvane", korvane, CutAt(one, 8), 8,
                   "file ends before record 1 of 1");
    corpus.Damaged("qelkorvane/cut-inside-the-key-length.qelkorvane", korvane, CutAt(one, 12), 8,
                   "file ends inside the key length (8 bytes needed, 4 bytes left)");
    // The key's bytes start at 16, and 39 less 16 leaves 23. The text length below is raised the
    // same way: 39 less 26 leaves 13, so 14 is too long.
    corpus.Damaged("qelkorvane/key-longer-than-the-file.qelkorvane", korvane, WithWord(one, 8, 24), 8,
                   "key length 24 exceeds the 23 bytes left");
    corpus.Damaged("qelkorvane/cut-before-the-text-length.qelkorvane", korvane, CutAt(one, 18), 18,
                   "file ends before the text length");
    corpus.Damaged("qelkorvane/cut-inside-the-text-length.qelkorvane", korvane, CutAt(one, 22), 18,
                   "file ends inside the text length (8 bytes needed, 4 bytes left)");
    corpus.Damaged("qelkorvane/text-longer-than-the-file.qelkorvane", korvane, WithWord(one, 18, 14), 18,
                   "text length 14 exceeds the 13 bytes left");
    corpus.Damaged("qelkorvane/cut-before-the-data-length.qelkorvane", korvane, CutAt(one, 29), 29,
                   "file ends before the data length");
    corpus.Damaged("qelkorvane/cut-inside-the-data-length.qelkorvane", korvane, CutAt(one, 33), 29,
                   "file ends inside the data length (8 bytes needed, 4 bytes left)");
    corpus.Damaged("qelkorvane/data-longer-than-the-file.qelkorvane", korvane, WithWord(one, 29, 3), 29,
                   "data length 3 exceeds the 2 bytes left");
    // Ends in the same kind of reason as the file before, reached from the other side: there the
    // length was raised to 3, here it stays 2 and the file loses its last byte.
    corpus.Damaged("qelkorvane/cut-inside-the-data.qelkorvane", korvane, CutAt(one, 38), 29,
                   "data length 2 exceeds the 1 byte left");
    // The record itself is whole, so it counts as read and loaded. Bytes after it are damage even
    // when they are zero.
    corpus.Damaged("qelkorvane/bytes-after-the-last-record.qelkorvane", korvane, WithTail(one, {0, 0, 7}), 39,
                   "3 bytes after the last record", 1, 1);
    // The example persistent-id file under the other name: its entry count
    // is taken for the text length, and the data length is the word at 27
    // (the data id length's upper bytes and the data id's "F": 46 << 56).
    corpus.Damaged("qelkorvane/a-persistent-id-file.qelkorvane", korvane, Golden("persistent_ids/one_body.qelid"), 27,
                   "data length 5044031582654955520 exceeds the 33 bytes left");
}

// Escapes only quotes and backslashes, so a"b becomes "a\"b". Texts passed in must hold no control
// characters, which JSON does not allow unescaped.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// The committed manifest is compared as text, so swapping the two calls, or entries within them,
// changes what it must contain.
std::vector<CorpusEntry> ConformanceCorpus()
{
    Corpus corpus;
    PersistentIdFiles(corpus);
    MaterialAssetFiles(corpus);
    return corpus.Take();
}

std::string ManifestText(const std::vector<CorpusEntry>& entries)
{
    std::string text = "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CorpusEntry& e = entries[i];
        // The parentheses around the choice of true or false are needed, because + binds tighter
        // than ?: does.
        text += "  {\"file\": " + Quoted(e.file) + ", \"format\": " + Quoted(e.format) +
                ", \"sound\": " + (e.sound ? "true" : "false");
        if (!e.sound)
            text += ", \"damageOffset\": " + std::to_string(e.damageOffset) + ", \"reason\": " + Quoted(e.reason);
        text += ", \"records\": " + std::to_string(e.records) + ", \"loaded\": " + std::to_string(e.loaded) + "}";
        // JSON allows no comma after the last element, so the last line ends without one.
        text += i + 1 == entries.size() ? "\n" : ",\n";
    }
    return text + "]\n";
}

}  // namespace qeltest
