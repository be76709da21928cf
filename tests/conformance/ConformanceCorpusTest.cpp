// The conformance corpus: the committed files are what the generator makes,
// and every entry of the manifest reads as it says, with the library's
// readers and with `qelxml check` (its lines and its JSON).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"
#include "tests/conformance/ConformanceCorpus.h"
#include "tests/support/SideFileVariants.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

// Just enough JSON for the manifest and check's lines: objects, arrays,
// strings, unsigned integers, true, false and null.
struct Json {
    // Only the field that belongs to the kind is filled; the others keep their defaults. Reading
    // the wrong one raises no error: the text of a number is simply empty.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    std::uint64_t number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // Null when the name is missing, and also for a value that is no object, since its members are
    // empty. The pointer leads into this value and is good only as long as the value lives.
    const Json* Member(const std::string& name) const
    {
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // False when the text is not one JSON value of the forms above.
    bool Read(Json& value)
    {
        // The value should be freshly made, because items, members and digits are added to what it
        // already holds. The position is not reset either, so a reader serves for one call.
        if (!Value(value))
            return false;
        // White space may follow the value, such as a final newline, but nothing else: "[] x" is
        // refused.
        Space();
        return m_at == m_text.size();
    }

private:
    void Space()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    // Skips white space, then consumes the character only if it matches. After a false result the
    // next non-blank character is still there for another try.
    bool Take(char c)
    {
        Space();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool Word(const char* word)
    {
        const std::string w(word);
        // Near the end compare sees a shorter piece of text, which is unequal, so a cut word such
        // as "tru" fails without reading past the end.
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }

    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            char c = m_text[m_at++];
            if (c == '\\') {
                if (m_at >= m_text.size())
                    return false;
                c = m_text[m_at++];
                if (c == 'u') {  // kept as written: no test compares such a text
                    // The four hex digits are then appended by the following passes as ordinary
                    // characters, so the escape comes out just as it was written.
                    out += "\\u";
                    continue;
                }
                // Any other escaped character stands for itself, which covers the quote and the
                // backslash that the manifest's writer escapes.
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            out += c;
        }
        // The loop stopped at a quote or at the end of the text, so Take skips nothing inside the
        // string and fails only when the closing quote is missing.
        return Take('"');
    }

    bool Value(Json& value)
    {
        Space();
        // Guards the access below, and keeps the position within the text for Word, whose compare
        // would throw beyond the end.
        if (m_at >= m_text.size())
            return false;
        const char c = m_text[m_at];
        if (c == '{') {
            value.kind = Json::Kind::Object;
            ++m_at;
            // The empty object is tried first, because the loop below demands at least one member.
            if (Take('}'))
                return true;
            do {
                std::string name;
                Json member;
                // After a comma another name must come, so a trailing comma is refused.
                if (!String(name) || !Take(':') || !Value(member))
                    return false;
                // A name that occurs twice keeps its last value.
                value.members[name] = std::move(member);
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            value.kind = Json::Kind::Array;
            ++m_at;
            if (Take(']'))
                return true;
            do {
                // The element is added first and then read in place. Nested values grow only the
                // element's own lists, so the reference from back() stays valid.
                value.items.emplace_back();
                if (!Value(value.items.back()))
                    return false;
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            value.kind = Json::Kind::String;
            return String(value.text);
        }
        if (c >= '0' && c <= '9') {
            value.kind = Json::Kind::Number;
            // Builds the number digit by digit: 68 is 6, then 6 * 10 + 8. A sign, fraction or
            // exponent is not taken: 1.5 stops at the point, and the caller then fails on it.
            for (; m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9'; ++m_at)
                value.number = value.number * 10 + static_cast<std::uint64_t>(m_text[m_at] - '0');
            return true;
        }
        // Whatever begins with neither n nor t is tried as false, so an unknown character is
        // refused by Word.
        value.kind = c == 'n' ? Json::Kind::Null : Json::Kind::Bool;
        value.boolean = c == 't';
        return Word(c == 'n' ? "null" : c == 't' ? "true" : "false");
    }

    // Held by reference: the string must outlive the reader.
    const std::string& m_text;
    std::size_t m_at = 0;
};

// A manifest entry as another implementation reads it.
struct Expected {
    std::string file;
    std::string format;
    bool sound = false;
    // A sound entry has no offset or reason in the manifest, so 0 and the empty text remain and
    // are compared with the reader's result like the others.
    std::uint64_t damageOffset = 0;
    std::string reason;
    std::uint64_t records = 0;
    std::uint64_t loaded = 0;
};

std::string Folder()
{
    return QEL_CONFORMANCE_DIR;
}

std::string FileText(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<Expected> ReadManifest()
{
    std::vector<Expected> entries;
    Json manifest;
    const std::string text = FileText(Folder() + "/manifest.json");
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. The test is marked failed, and the loop runs over whatever was parsed.
    EXPECT_TRUE(JsonReader(text).Read(manifest)) << text;
    EXPECT_EQ(manifest.kind, Json::Kind::Array);
    for (const Json& item : manifest.items) {
        Expected e;
        const Json* file = item.Member("file");
        const Json* format = item.Member("format");
        const Json* sound = item.Member("sound");
        EXPECT_TRUE(file && format && sound && item.Member("records") && item.Member("loaded")) << text;
        // The failure is already recorded above; skipping the item keeps the lines below from
        // following a null pointer.
        if (!file || !format || !sound || !item.Member("records") || !item.Member("loaded"))
            continue;
        e.file = file->text;
        e.format = format->text;
        e.sound = sound->boolean;
        e.records = item.Member("records")->number;
        e.loaded = item.Member("loaded")->number;
        const Json* offset = item.Member("damageOffset");
        const Json* reason = item.Member("reason");
        // The offset and the reason must be present exactly when the entry is damaged; a sound
        // entry that carries either fails here.
        EXPECT_EQ(offset != nullptr, !e.sound) << e.file;
        EXPECT_EQ(reason != nullptr, !e.sound) << e.file;
        if (offset)
            e.damageOffset = offset->number;
        if (reason)
            e.reason = reason->text;
        entries.push_back(e);
    }
    return entries;
}

QEL::UTF16String U16(const std::string& path)
{
    return QEL::UTF16String(QEL::UTF8String(path.c_str()));
}

// The library's reading of one file: its result and the entries it kept.
QEL::SideFileReadResult Load(const Expected& e, std::size_t& kept)
{
    const std::string path = Folder() + "/" + e.file;
    QEL::SideFileReadResult result;
    if (e.format == "qelid") {
        // The map receives raw pointers that are deleted below, once they are counted. It starts
        // empty, so its size is the number of entries kept, taken independently of the count in
        // the result.
        std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        (void)QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(U16(path), maps, result);
        kept = maps.size();
        for (auto& entry : maps)
            delete entry.second;
    } else {
        std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
        (void)QEL::KorvaneBlobExternalFileReader(U16(path)).LoadKorvaneFromExternalFile(assets, result);
        kept = assets.size();
        for (auto& entry : assets)
            delete entry.second;
    }
    return result;
}

// The committed corpus is what the generator makes from the golden files,
// file for file, manifest included, and holds no other side file.
TEST(ConformanceCorpusTest, TheCommittedCorpusIsWhatTheGeneratorMakes)
{
    const std::vector<CorpusEntry> made = ConformanceCorpus();
    // Compared as text, so order, spacing and line ends matter as well as the values.
    EXPECT_EQ(FileText(Folder() + "/manifest.json"), ManifestText(made))
        << "write the corpus again: qel_conformance_corpus tests/conformance";
    std::vector<std::string> files;
    for (const CorpusEntry& entry : made) {
        EXPECT_EQ(ReadBytes(Folder() + "/" + entry.file), entry.bytes) << entry.file;
        files.push_back(Folder() + "/" + entry.file);
    }
    std::vector<std::string> present = FilesWithExtension(Folder(), ".qelid");
    for (const std::string& file : FilesWithExtension(Folder(), ".qelkorvane"))
        present.push_back(file);
    // Windows lists them with '\\' below the folder.
    for (std::string& file : present)
        std::replace(file.begin(), file.end(), '\\', '/');
    // The folder listing and the generator need not agree in order, so both are sorted. Equal
    // lists then mean that no file is missing and none is left over, such as one whose entry was
    // renamed.
    std::sort(files.begin(), files.end());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, files);
}

// Every kind of damage a file can hold is in the corpus, beside whole files
// of both formats.
TEST(ConformanceCorpusTest, TheManifestCoversBothFormatsWholeAndDamaged)
{
    std::map<std::string, std::size_t> sound;
    std::map<std::string, std::size_t> damaged;
    for (const Expected& e : ReadManifest())
        ++(e.sound ? sound : damaged)[e.format];
    for (const char* format : {"qelid", "qelkorvane"}) {
        // These are lower bounds, not exact numbers: the corpus makes 4 sound and 24 damaged qelid
        // files, and 3 and 17 qelkorvane files. A format absent from the manifest counts as 0 and
        // fails.
        EXPECT_GE(sound[format], 2u) << format;
        EXPECT_GE(damaged[format], 15u) << format;
    }
}

TEST(ConformanceCorpusTest, TheLibrarysReadersReadEachEntryAsTheManifestSays)
{
    for (const Expected& e : ReadManifest()) {
        SCOPED_TRACE(e.file);
        std::size_t kept = 0;
        const QEL::SideFileReadResult result = Load(e, kept);
        // Damage is not a failure to open: even the empty files must be reported as opened.
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.whole, e.sound);
        EXPECT_EQ(result.damageOffset, e.damageOffset);
        EXPECT_EQ(result.damageReason, e.reason);
        EXPECT_EQ(result.recordsRead, e.records);
        EXPECT_EQ(result.loaded, e.loaded);
        // The map's own size is checked beside the reported count, so a result that miscounts what
        // was handed over fails. For reading-rules.qelid both are 1, though 4 records were read.
        EXPECT_EQ(kept, e.loaded);
    }
}

// check's verdict of a damaged file is the readers': its offset and reason,
// to which it may add what the bytes are in the other format.
bool SameDamage(const std::string& verdict, const Expected& e)
{
    const std::string damage = "damaged at offset " + std::to_string(e.damageOffset) + ": " + e.reason;
    // rfind with position 0 tests for a prefix. The text after the reason must begin with this
    // exact addition, so a verdict whose reason merely starts like the expected one does not pass.
    return verdict == damage || verdict.rfind(damage + "; the bytes decode cleanly as a .", 0) == 0;
}

TEST(ConformanceCorpusTest, QelxmlCheckReadsEachEntryAsTheManifestSays)
{
    const std::vector<Expected> entries = ReadManifest();
    ASSERT_FALSE(entries.empty());
    // The names stay relative to the corpus folder, where the tool is run, so its output can be
    // compared with the manifest's names directly.
    std::vector<std::string> all{"check"};
    std::vector<std::string> sound{"check"};
    for (const Expected& e : entries) {
        all.push_back(e.file);
        if (e.sound)
            sound.push_back(e.file);
    }
    // The exit status: 0 for sound files only, 1 with any damaged one.
    EXPECT_EQ(RunQelxml(sound, Folder()).status, 0);

    const ToolResult lines = RunQelxml(all, Folder());
    EXPECT_EQ(lines.status, 1);
    std::istringstream out(lines.out);
    for (const Expected& e : entries) {
        std::string line;
        // One line per file in the order of the arguments. A missing line ends the test, since the
        // entries after it would have nothing to be matched with.
        ASSERT_TRUE(std::getline(out, line)) << e.file;
        const std::string head = e.file + ": ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const std::string verdict = line.substr(head.size());
        // Only the start is compared, for instance "ok (qelid, "; what follows the format is left
        // open.
        if (e.sound)
            EXPECT_EQ(verdict.rfind("ok (" + e.format + ", ", 0), 0u) << line;
        else
            EXPECT_TRUE(SameDamage(verdict, e)) << line;
    }

    std::vector<std::string> json = all;
    // The option goes behind the command word, which stays first.
    json.insert(json.begin() + 1, "--json");
    const ToolResult objects = RunQelxml(json, Folder());
    EXPECT_EQ(objects.status, 1);
    std::istringstream jsonOut(objects.out);
    for (const Expected& e : entries) {
        SCOPED_TRACE(e.file);
        std::string line;
        ASSERT_TRUE(std::getline(jsonOut, line));
        Json object;
        ASSERT_TRUE(JsonReader(line).Read(object)) << line;
        const Json* path = object.Member("path");
        const Json* isSound = object.Member("sound");
        ASSERT_TRUE(path && isSound) << line;
        EXPECT_EQ(path->text, e.file);
        EXPECT_EQ(isSound->boolean, e.sound) << line;
        // The format may be left out of the object, but when given it must be right.
        if (const Json* format = object.Member("format")) {
            EXPECT_EQ(format->text, e.format) << line;
        }
        // The offset wherever the output gives one: the first damage, and
        // each finding that carries one (a damaged side file has one).
        std::size_t offsets = 0;
        // Counted apart from the total above, so that an offset given only under "damage" cannot
        // stand in for one missing from the findings.
        std::size_t findingOffsets = 0;
        // A sound file must leave this member out altogether: even a null value would be found
        // here and then fail for want of an offset.
        if (const Json* damage = object.Member("damage")) {
            ASSERT_TRUE(damage->Member("offset")) << line;
            EXPECT_EQ(damage->Member("offset")->number, e.damageOffset) << line;
            ++offsets;
        }
        const Json* findings = object.Member("findings");
        ASSERT_TRUE(findings) << line;
        for (const Json& finding : findings->items) {
            if (const Json* offset = finding.Member("damageOffset")) {
                EXPECT_EQ(offset->number, e.damageOffset) << line;
                if (const Json* format = finding.Member("format")) {
                    EXPECT_EQ(format->text, e.format) << line;
                }
                ++offsets;
                ++findingOffsets;
            }
        }
        // Two-way checks: a damaged file must give its offset, in a finding as well, and a sound
        // file must give none anywhere.
        EXPECT_EQ(offsets != 0, !e.sound) << line;
        EXPECT_EQ(findingOffsets != 0, !e.sound) << line;
    }
}

}  // namespace
}  // namespace qeltest
