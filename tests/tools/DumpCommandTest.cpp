// `qelxml dump` on golden, damaged and awkward side files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/JsonValidator.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Offset of the field that a file cut after `length` bytes leaves incomplete:
// {first cut length, offset reported}. A string whose bytes are cut is
// reported at its length word.
struct Cut {
    // The shortest cut length for which this row applies; it holds until the next row's length.
    std::size_t from;
    std::uint64_t offset;
};
// Each row starts where a field begins or where a string's bytes begin. From 8 the body id's
// length word is cut, and from 16 its two characters are, which is still reported at 8. Then
// follow the entry count at 18, the data id at 26 with its characters from 34, the list count at
// 36, the id count at 44 and the two ids at 52 and 60.
const std::vector<Cut> kQelIdCuts = {{0, 0},   {8, 8},   {16, 8},  {18, 18}, {26, 26},
                                     {34, 26}, {36, 36}, {44, 44}, {52, 52}, {60, 60}};
// The record's key starts at 8, its text length at 18 and its data length at 29. The rows for 16,
// 26 and 37 are cuts inside the key, text and data bytes, each reported at the length word before
// them.
const std::vector<Cut> kKorvaneCuts = {{0, 0}, {8, 8}, {16, 8}, {18, 18}, {26, 18}, {29, 29}, {37, 29}};

std::uint64_t ExpectedOffset(const std::vector<Cut>& cuts, std::size_t length)
{
    std::uint64_t offset = 0;
    // The last row that starts at or before the length wins, so the tables must stay in ascending
    // order. A persistent id file cut to 40 bytes passes the row for 36 but not the one for 44,
    // which gives 36.
    for (const Cut& cut : cuts)
        if (length >= cut.from)
            offset = cut.offset;
    return offset;
}

void ExpectJson(const std::string& text)
{
    std::string error;
    // On failure both the validator's error and the whole text are shown, since the error alone
    // would not tell which output was meant.
    EXPECT_TRUE(IsValidJson(text, error)) << error << "\n" << text;
}

// Left open after the reason's name so that a caller can append the start of a reason or check the
// offset alone. The comma after the number keeps offset 6 from matching 60.
std::string DamageMember(std::uint64_t offset)
{
    return "\"damage\": {\"offset\": " + std::to_string(offset) + ", \"reason\": ";
}

// Dumps `bytes` saved as `name` in a fresh folder.
ToolResult DumpBytes(const Bytes& bytes, const std::string& name, std::vector<std::string> options = {})
{
    TempDir dir;
    WriteBytes(dir.File(name), bytes);
    // Builds the command line around the options: {"--format", "qelid"} with "ids.bin" becomes
    // dump --format qelid ids.bin. The name stays relative to the working folder, so the output
    // shows it without a path.
    options.insert(options.begin(), "dump");
    options.push_back(name);
    return RunQelxml(options, dir.Path());
}

TEST(QelxmlDump, GoldenPersistentIdFileShowsEveryItemWithItsOffset)
{
    TempDir dir;
    WriteBytes(dir.File("model.qelid"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    const ToolResult r = RunQelxml({"dump", "model.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Compared whole, so layout and member order are fixed as well. The offsets add up from the
    // field sizes: the body starts at 8, its 10-byte id and the 8-byte entry count put the entry
    // at 26, the next 10 + 8 bytes put the id list at 44, and its count puts the ids at 52 and 60.
    // The last one ends at the size, 68.
    EXPECT_EQ(r.out, R"({
  "file": "model.qelid",
  "format": "qelid",
  "size": 68,
  "bodyCount": 1,
  "bodies": [
    {
      "offset": 8,
      "bodyId": "B1",
      "entryCount": 1,
      "entries": [
        {
          "offset": 26,
          "dataId": "F1",
          "listCount": 1,
          "idLists": [
            {"offset": 44, "idCount": 2, "ids": [{"offset": 52, "id": 7}, {"offset": 60, "id": -2}]}
          ]
        }
      ]
    }
  ]
}
)");
}

TEST(QelxmlDump, GoldenMaterialAssetFileWithAndWithoutDataBytes)
{
    TempDir dir;
    WriteBytes(dir.File("scene.qelkorvane"), ReadBytes(ToolData("material_files/one_record.qelkorvane")));
    // This is a printf format: the %s is the place where the data member appears or not. Any other
    // percent sign added to the text would have to be doubled.
    const char* expected = R"({
  "file": "scene.qelkorvane",
  "format": "qelkorvane",
  "size": 39,
  "recordCount": 1,
  "records": [
    {"offset": 8, "key": "M1", "text": "abc", "dataOffset": 37, "dataLength": 2%s}
  ]
}
)";
    // Large enough for the filled text. snprintf would cut a longer one, and the comparison would
    // then fail.
    char withoutData[1024];
    char withData[1024];
    std::snprintf(withoutData, sizeof withoutData, expected, "");
    std::snprintf(withData, sizeof withData, expected, ", \"data\": \"c47e\"");

    ToolResult r = RunQelxml({"dump", "scene.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, withoutData);
    r = RunQelxml({"dump", "--data", "hex", "scene.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, withData);
    // Options may follow the file name, and "--data=hex" means the same as the two separate words.
    r = RunQelxml({"dump", "scene.qelkorvane", "--data=hex"}, dir.Path());
    EXPECT_EQ(r.out, withData);
}

TEST(QelxmlDump, FormatOptionOverridesTheExtension)
{
    const Bytes golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    ToolResult r = DumpBytes(golden, "ids.bin", {"--format", "qelid"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"format\": \"qelid\""), std::string::npos);
    EXPECT_NE(r.out.find("{\"offset\": 60, \"id\": -2}"), std::string::npos);

    // No format option is given here, so the upper-case extension alone has to select the format.
    r = DumpBytes(golden, "MODEL.QELID");
    EXPECT_EQ(r.status, 0) << "extensions match in any letter case";

    // Read as a material asset file, the same bytes are damaged: the text
    // length word is taken from the body's entry count region.
    r = DumpBytes(golden, "model.qelid", {"--format=qelkorvane"});
    // Read this way, the entry count 1 becomes the text length and byte 26 the text. The data
    // length is then taken from bytes 27 to 34, whose highest byte is the 46 of "F1", a length far
    // beyond the 68 bytes of the file.
    EXPECT_EQ(r.status, 1);
    ExpectJson(r.out);
    EXPECT_NE(r.out.find("\"format\": \"qelkorvane\""), std::string::npos);
    EXPECT_NE(r.out.find("\"damage\""), std::string::npos);
}

// Every cut of each golden file is damage at the field the cut falls into;
// what comes before it is dumped, and the output stays one JSON document.
TEST(QelxmlDump, EveryCutOfTheGoldenFilesStopsAtTheCutField)
{
    struct Golden {
        const char* path;
        const char* name;
        // A reference to one of the tables above, which live as long as the program, so the
        // temporary list in the loop can hold it.
        const std::vector<Cut>& cuts;
    };
    for (const Golden& golden : {Golden{"persistent_ids/one_body.qelid", "example.qelid", kQelIdCuts},
                                 Golden{"material_files/one_record.qelkorvane", "example.qelkorvane", kKorvaneCuts}}) {
        const Bytes bytes = ReadBytes(ToolData(golden.path));
        // The full length is left out, since the whole file is sound.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE(std::string(golden.name) + " cut to " + std::to_string(length) + " bytes");
            const std::uint64_t offset = ExpectedOffset(golden.cuts, length);
            const ToolResult r = DumpBytes(Bytes(bytes.begin(), bytes.begin() + length), golden.name);
            EXPECT_EQ(r.status, 1);
            ExpectJson(r.out);
            EXPECT_NE(r.out.find(DamageMember(offset)), std::string::npos) << r.out;
            // The first and the last match are the same, so there is just one. The check before
            // this one has already made sure that there is a match at all.
            EXPECT_EQ(r.out.find("\"damage\""), r.out.rfind("\"damage\"")) << "one damage member";
            // Standard error must name the same offset as the JSON, so that a caller can rely on
            // either.
            EXPECT_NE(r.err.find(std::string(golden.name) + ": damaged at offset " + std::to_string(offset) + ": "),
                      std::string::npos)
                << r.err;
        }
    }
}

TEST(QelxmlDump, CutPersistentIdFileKeepsWhatWasReadInFull)
{
    // The second id starts at 60 and needs 8 bytes, so a cut at 63 leaves 3. The id before it is
    // complete and must be kept.
    const Bytes golden = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    const ToolResult r = DumpBytes(Bytes(golden.begin(), golden.begin() + 63), "cut.qelid");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"ids\": [{\"offset\": 52, \"id\": 7}]}"), std::string::npos) << r.out;
    // The damage member closes the document: only the end of the outer object follows it.
    EXPECT_NE(r.out.find("\"damage\": {\"offset\": 60, \"reason\": \"file ends inside id 2 of 2 (8 bytes needed, 3 "
                         "bytes left)\"}\n}\n"),
              std::string::npos)
        << r.out;
}

// A material record whose data block is as long as the readers' input
// window or longer, then a record cut inside its text: the offsets after the
// block and the bytes left at the damage count the whole block.
TEST(QelxmlDump, CutFileAfterABlockAsLongAsTheInputWindow)
{
    const std::uint64_t kWindow = 256 * 1024;
    // One byte below the window, exactly the window, and a little above it: the lengths at which
    // skipping a block can change from staying inside the buffer to going past it.
    for (const std::uint64_t length : {kWindow - 1, kWindow, kWindow + 5}) {
        SCOPED_TRACE("data block of " + std::to_string(length) + " bytes");
        // The header announces two records, then come the key "M1" and the text "abc". That makes
        // 29 bytes, and the data length word appended below puts the data at 37.
        const std::string head = "02 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | "
                                 "03 00 00 00 00 00 00 00 61 62 63 | ";
        Bytes bytes = Hex(head);
        // Writes the length in little-endian order like the other words. For 262143 (3FFFF in hex)
        // the bytes are FF FF 03 and five zeros.
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        for (std::uint64_t i = 0; i < length; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i % 251));
        // Where the second record starts, 37 + length. An offset that lost track of the skipped
        // block would differ from it.
        const std::uint64_t second = bytes.size();
        // The key "M2" is complete and takes 10 bytes, so the text length word lies at second +
        // 10. It announces 5 bytes, but only 2 follow.
        const Bytes cut = Hex("02 00 00 00 00 00 00 00 4D 32 | 05 00 00 00 00 00 00 00 64 65");
        bytes.insert(bytes.end(), cut.begin(), cut.end());

        const ToolResult r = DumpBytes(bytes, "big.qelkorvane");
        EXPECT_EQ(r.status, 1);
        ExpectJson(r.out);
        EXPECT_NE(r.out.find("\"dataOffset\": 37, \"dataLength\": " + std::to_string(length) + "}"), std::string::npos)
            << r.out.substr(0, 2000);
        // The broken record is still listed with the key that was read, but without a text or data
        // member.
        EXPECT_NE(r.out.find("{\"offset\": " + std::to_string(second) + ", \"key\": \"M2\"}"), std::string::npos)
            << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(DamageMember(second + 10) + "\"text length 5 exceeds the 2 bytes left\""),
                  std::string::npos)
            << r.out.substr(0, 2000);
    }
}

// One damaged file with the offset and reason expected for it. Where hex is null, the loop below
// builds the bytes from the example and chooses how by the case's description, so renaming such a
// case means changing it in both places.
struct DamageCase {
    const char* what;
    const char* name;
    const char* hex;
    std::uint64_t offset;
    const char* reason;  // start of the reason
};

TEST(QelxmlDump, DamagedFilesSayWhereAndWhy)
{
    const std::string example =
        "01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 42 31 | 01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 "
        "46 31 | 01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 | 07 00 00 00 00 00 00 00 | FE FF FF FF FF FF FF FF";
    // Counts characters of the text, not bytes: eight hex pairs with their blanks take 23, and " |
    // " takes 3. What remains is the golden file without its body count, 60 bytes.
    const std::string body = example.substr(26);
    // Counts and lengths fail differently. A length is compared with the bytes left and reported
    // at its own word: 2^64 - 1 at offset 8, 2^56 at offset 29. A count that is too large is
    // noticed only where the next item is missing, so 2^63 bodies are reported at 68, after the
    // first one was read. A count of 0 is reported at the header.
    const std::vector<DamageCase> cases = {
        {"header never written", "a.qelid", nullptr, 0, "body count is 0 but 60 bytes of body records follow"},
        {"bytes after the last record", "a.qelid", nullptr, 68, "3 bytes after the last body record"},
        {"body id length beyond the end", "a.qelid", "01 00 00 00 00 00 00 00 | FF FF FF FF FF FF FF FF 42 31", 8,
         "body id length 18446744073709551615 exceeds the 2 bytes left"},
        {"huge body count", "a.qelid", nullptr, 68, "file ends before body record 2 of 9223372036854775808"},
        {"huge id count", "a.qelid",
         "01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 42 31 | 01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 "
         "00 46 31 | 01 00 00 00 00 00 00 00 | FF FF FF FF FF FF FF 7F | 07 00 00 00 00 00 00 00",
         60, "file ends before id 2 of 9223372036854775807"},
        {"empty file", "a.qelid", "", 0, "file ends before the body count"},
        {"material header never written", "a.qelkorvane", "00 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31", 0,
         "record count is 0 but 10 bytes of records"},
        {"material file without records", "a.qelkorvane", "00 00 00 00 00 00 00 00", 0, "record count is 0:"},
        {"data length beyond the end", "a.qelkorvane",
         "01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | 03 00 00 00 00 00 00 00 61 62 63 | 00 00 00 00 00 "
         "00 00 01 C4 7E",
         29, "data length 72057594037927936 exceeds the 2 bytes left"},
        {"record count beyond the records", "a.qelkorvane",
         "03 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | 03 00 00 00 00 00 00 00 61 62 63 | 02 00 00 00 00 "
         "00 00 00 C4 7E",
         39, "file ends before record 2 of 3"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        if (c.hex) {
            bytes = Hex(c.hex);
        } else if (std::string(c.what) == "header never written") {
            bytes = Hex("00 00 00 00 00 00 00 00 | " + body);
        } else if (std::string(c.what) == "bytes after the last record") {
            // The count says one body and that body ends at 68, so the three extra bytes are
            // reported there.
            bytes = Hex(example + " 00 01 02");
        } else {
            // Sets only the highest bit of the body count, 2^63. Any other case without hex would
            // also end up here, so a new one needs a branch of its own.
            bytes = Hex("00 00 00 00 00 00 00 80 | " + body);
        }
        const ToolResult r = DumpBytes(bytes, c.name);
        EXPECT_EQ(r.status, 1);
        ExpectJson(r.out);
        // The offset and the start of the reason are matched together, so the right reason at the
        // wrong place does not pass.
        EXPECT_NE(r.out.find(DamageMember(c.offset) + "\"" + c.reason), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("qelxml: " + std::string(c.name) + ": damaged at offset " + std::to_string(c.offset)),
                  std::string::npos)
            << r.err;
    }
}

TEST(QelxmlDump, SoundButUnusualFiles)
{
    // A writer given no body with sub-objects leaves eight zero bytes.
    ToolResult r = DumpBytes(Hex("00 00 00 00 00 00 00 00"), "empty.qelid");
    EXPECT_EQ(r.status, 0);
    // Without bodies the list is empty but present. In a material asset file the same eight zero
    // bytes are damage, as the table of damaged files has it.
    EXPECT_NE(r.out.find("\"bodyCount\": 0,\n  \"bodies\": []\n}"), std::string::npos) << r.out;

    // Ids as the library reads them: the low 32 bits; bits above that are no
    // sign extension are shown in full.
    r = DumpBytes(
        Hex("01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 42 31 | 01 00 00 00 00 00 00 00 | 02 00 00 00 "
            "00 00 00 00 46 31 | 01 00 00 00 00 00 00 00 | 03 00 00 00 00 00 00 00 | FF FF FF 7F 00 00 00 00 | "
            "00 00 00 80 FF FF FF FF | 05 00 00 00 01 00 00 00"),
        "ids.qelid");
    EXPECT_EQ(r.status, 0) << r.err;
    // The first two ids are the ends of the 32-bit range. The second one's upper half is all ones,
    // a plain sign extension, so no raw member appears. The third is 2^32 + 5: its low half gives
    // 5, and raw keeps the full 4294967301.
    EXPECT_NE(
        r.out.find("{\"offset\": 52, \"id\": 2147483647}, {\"offset\": 60, \"id\": -2147483648}, {\"offset\": 68, "
                   "\"id\": 5, \"raw\": 4294967301}"),
        std::string::npos)
        << r.out;

    // A first body id that is empty: the library reads that record in full,
    // drops it and loads the next body, and so does the listing.
    r = DumpBytes(Hex("02 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 "
                      "00 00 46 31 | 01 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 | 07 00 00 00 00 00 00 00 | "
                      "02 00 00 00 00 00 00 00 42 31 | 00 00 00 00 00 00 00 00"),
                  "empty-id.qelid");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"offset\": 8,\n      \"bodyId\": \"\",\n      \"entryCount\": 1"), std::string::npos)
        << r.out;
    // The empty body id takes only its 8-byte length word, so the entry count is at 16, the entry
    // at 24, the list count at 34 and the id count at 42. The id follows at 50 and the next body
    // at 58, as expected below.
    EXPECT_NE(r.out.find("{\"offset\": 50, \"id\": 7}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"offset\": 58,\n      \"bodyId\": \"B1\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("damage"), std::string::npos) << r.out;

    // A key seen before, a record without data.
    r = DumpBytes(
        Hex("02 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 "
            "00 00 00 | 02 00 00 00 00 00 00 00 4D 31 | 00 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 AA"),
        "dup.qelkorvane");
    EXPECT_EQ(r.status, 0) << r.err;
    // A record without data still has a data offset, the place after its length word. Both that
    // and the next record's start are therefore 34.
    EXPECT_NE(r.out.find("{\"offset\": 8, \"key\": \"M1\", \"text\": \"\", \"dataOffset\": 34, \"dataLength\": 0}"),
              std::string::npos)
        << r.out;
    // A repeated key is marked on the later record only and does not count as damage.
    EXPECT_NE(r.out.find("{\"offset\": 34, \"key\": \"M1\", \"duplicate\": true, \"text\": \"\", \"dataOffset\": 60, "
                         "\"dataLength\": 1}"),
              std::string::npos)
        << r.out;
}

TEST(QelxmlDump, TextsThatAreNotPlainStayValidJson)
{
    // Key: a quote, a backslash, a control byte, a zero byte, two bytes that
    // are no UTF-8, and one non-ASCII character.
    const ToolResult r = DumpBytes(Hex("01 00 00 00 00 00 00 00 | 09 00 00 00 00 00 00 00 22 5C 01 00 FF C3 C3 A9 41 | "
                                       "00 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 00"),
                                   "odd.qelkorvane");
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectJson(r.out);
    EXPECT_NE(r.out.find("\"key\": \"\\\"\\\\\\u0001\\u0000\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9"
                         "A\", \"keyHex\": "
                         "\"225c0100ffc3c3a941\""),
              std::string::npos)
        << r.out;
}

// What a hostile file can make the tool print is bounded: long texts are
// shown in part, and the whole output stops at its limit as valid JSON.
TEST(QelxmlDump, LongTextsAndLongOutputAreBounded)
{
    const std::string key(10000, 'k');
    Bytes file = Hex("01 00 00 00 00 00 00 00 | 10 27 00 00 00 00 00 00");
    file.insert(file.end(), key.begin(), key.end());
    const Bytes rest = Hex("00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00");
    file.insert(file.end(), rest.begin(), rest.end());
    ToolResult r = DumpBytes(file, "long.qelkorvane");
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectJson(r.out);
    EXPECT_NE(r.out.find("\"key\": \"" + std::string(4096, 'k') + " ... (10000 bytes in all)\""), std::string::npos);

    // Many ids: the dump stops after about 1000 bytes, closed and told.
    Bytes ids = Hex("01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 42 31 | 01 00 00 00 00 00 00 00 | 02 00 00 00 "
                    "00 00 00 00 46 31 | 01 00 00 00 00 00 00 00 | E8 03 00 00 00 00 00 00");
    ids.resize(ids.size() + 1000 * 8, 0);
    r = DumpBytes(ids, "many.qelid", {"--max-output", "1000"});
    EXPECT_EQ(r.status, 2) << "a cut output is trouble";
    ExpectJson(r.out);
    EXPECT_LT(r.out.size(), 1400u) << r.out;
    EXPECT_NE(r.out.find("\"truncated\": {\"offset\": "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"damage\""), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("qelxml: many.qelid: output stopped at the limit of 1000 bytes (--max-output) at offset "),
              std::string::npos)
        << r.err;
    r = DumpBytes(ids, "many.qelid");
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectJson(r.out);
}

// The limit stops the dump between id lists too, not only between ids: an
// entry of many empty id lists ends at the first list not shown, which the
// "truncated" member and the message name.
TEST(QelxmlDump, TheLimitStopsBetweenIdLists)
{
    // One body B1, one entry F1 with 3000 lists of no id (the first at 44),
    // then a second entry.
    Bytes ids = Hex("01 00 00 00 00 00 00 00 | 02 00 00 00 00 00 00 00 42 31 | 02 00 00 00 00 00 00 00 | 02 00 00 00 "
                    "00 00 00 00 46 31 | B8 0B 00 00 00 00 00 00");
    ids.resize(ids.size() + 3000 * 8, 0);
    const Bytes second = Hex("02 00 00 00 00 00 00 00 46 32 | 01 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 | "
                             "07 00 00 00 00 00 00 00");
    ids.insert(ids.end(), second.begin(), second.end());
    const ToolResult whole = DumpBytes(ids, "lists.qelid");
    EXPECT_EQ(whole.status, 0) << whole.err;
    const ToolResult r = DumpBytes(ids, "lists.qelid", {"--max-output", "2000"});
    EXPECT_EQ(r.status, 2) << "a cut output is trouble";
    ExpectJson(r.out);
    EXPECT_LT(r.out.size(), 2600u) << r.out;
    // The lists shown, one per line, each {"offset": N, "idCount": 0, ...}.
    std::size_t shown = 0;
    for (std::size_t at = r.out.find("\"idCount\""); at != std::string::npos; at = r.out.find("\"idCount\"", at + 1))
        ++shown;
    ASSERT_GT(shown, 0u);
    ASSERT_LT(shown, 3000u);
    const std::string stop = std::to_string(44 + 8 * shown);
    EXPECT_NE(r.out.find("\n  \"truncated\": {\"offset\": " + stop + ", "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("at offset " + stop + "; the dump is not complete"), std::string::npos) << r.err;
}

// --data hex under --max-output: a data string the limit cuts is marked
// "truncated" on its own record, with the offset of the first byte not
// shown, and the dump ends there with exit status 2.
TEST(QelxmlDump, CutDataStringsAreMarkedOnTheirRecord)
{
    const Bytes golden = ReadBytes(ToolData("demo/scene.qelkorvane"));  // M1: 7 data bytes at 60, M2: 9 at 104
    struct Case {
        const char* limit;
        const char* lastRecord;  // the last record listed, as it ends
        std::uint64_t stop;
    };
    const std::vector<Case> cases = {
        {"130",
         "\"data\": \"\", \"truncated\": {\"offset\": 60, \"reason\": \"output limit reached: the data shows 0 "
         "of 7 bytes\"}}\n  ],",
         60},
        {"234", "\"data\": \"51454c000102ff\"}\n  ],", 67},
        {"284",
         "\"data\": \"\", \"truncated\": {\"offset\": 104, \"reason\": \"output limit reached: the data shows 0 "
         "of 9 bytes\"}}\n  ],",
         104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const ToolResult r = DumpBytes(golden, "scene.qelkorvane", {"--data", "hex", "--max-output", c.limit});
        EXPECT_EQ(r.status, 2) << "a cut output is trouble";
        ExpectJson(r.out);
        EXPECT_NE(r.out.find(c.lastRecord), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  \"truncated\": {\"offset\": " + std::to_string(c.stop) + ", "), std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("at offset " + std::to_string(c.stop) + "; the dump is not complete"), std::string::npos)
            << r.err;
    }

    // Data longer than the input window is cut between its pieces.
    Bytes big = Hex("01 00 00 00 00 00 00 00 | 01 00 00 00 00 00 00 00 4B | 00 00 00 00 00 00 00 00 | 00 60 09 00 00 "
                    "00 00 00");
    big.resize(big.size() + 0x96000, 0xAB);
    const ToolResult r = DumpBytes(big, "big.qelkorvane", {"--data", "hex", "--max-output", "2000"});
    EXPECT_EQ(r.status, 2) << "a cut output is trouble";
    ExpectJson(r.out);
    const std::size_t mark = r.out.find("\"truncated\": {\"offset\": ");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_NE(r.out.find(" of 614400 bytes\"}}", mark), std::string::npos) << r.out.substr(mark);
    EXPECT_EQ(r.out.find("the data shows 0 of"), std::string::npos);
    EXPECT_LT(r.out.size(), 2500u) << "the cut string ends at the limit";
}

TEST(QelxmlDump, FileErrorsNameThePathAndTheReason)
{
    TempDir dir;
    ToolResult r = RunQelxml({"dump", "missing.qelid"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qelxml: missing.qelid: cannot open: No such file or directory\n");

    r = RunQelxml({"dump", "--format", "qelid", "."}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qelxml: .: cannot open: is a directory\n");
}

}  // namespace
}  // namespace qeltest
