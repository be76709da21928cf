// Side files cut while they are read: the file held fewer bytes than its
// size said when it was opened. The library's loaders and `qelxml check` and
// `dump` (the listing of the format's walker) tell it as a read error, each
// at the field where the bytes stopped, and tell a file that merely ends
// early as its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF8String.h>

#include "material_files/KorvaneAssetMapBuilder.h"
#include "material_files/KorvaneBlobFileWalker.h"
#include "persistent_ids/SubObjectPersistentIdMapBuilder.h"
#include "persistent_ids/SubObjectPersistentIdWalker.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"
#include "side_files/ByteOrder.h"
#include "side_files/InputFile.h"
#include "side_files/WindowedInput.h"
#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"

#include "inspect/JsonWriter.h"
#include "inspect/SideFileListing.h"

#if defined(_WIN32)
#include <windows.h>

#include <qel_api/UTF16String.h>
#else
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using qelxml::SideFileFormat;

void U64(Bytes& out, std::uint64_t value)
{
    qeltest::PutU64(out, value, qeltest::LittleEndianFileFlag());
}

void Text(Bytes& out, const std::string& text)
{
    qeltest::PutText(out, text, qeltest::LittleEndianFileFlag());
}

// Cuts the file at `path` to `length` bytes, while it is open for reading.
void Truncate(const std::string& path, std::uint64_t length)
{
#if defined(_WIN32)
    const QEL::UTF16String name(QEL::UTF8String(path.c_str()));
    HANDLE file = CreateFileW(name.Value(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    EXPECT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file)) << path;
    CloseHandle(file);
#else
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0) << path;
#endif
}

// What a reader and the listing said of one file.
struct Told {
    QEL::SideFileReadResult result;
    qelxml::DecodeResult listing;
    /// The listing's JSON, as dump writes it.
    std::string json;
};

// Reads `bytes` as `format` from a file that is cut to `cut` bytes after it
// was opened (not cut when `cut` is the whole length), through the loader's
// visitor (as the library's reader loads) and through the listing (as
// qelxml check and dump read).
Told ReadCut(const Bytes& bytes, std::size_t cut, SideFileFormat format, bool dataHex = false)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("cut.side");
    qeltest::WriteBytes(path, bytes);
    QEL::InputFile forLoader(path);
    QEL::InputFile forListing(path);
    EXPECT_TRUE(forLoader.IsOpen() && forListing.IsOpen()) << forLoader.Error();
    Told told;
    if (!forLoader.IsOpen() || !forListing.IsOpen())
        return told;
    EXPECT_EQ(forLoader.Size(), bytes.size());
    if (cut != bytes.size())
        Truncate(path, cut);

    QEL::WindowedInput loaderInput(forLoader.Get(), forLoader.Size(), QEL::ByteOrder::SideFileSwap());
    if (format == SideFileFormat::QelId) {
        std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        QEL::SubObjectPersistentIdMapBuilder builder(maps);
        builder.Tally().Fill(QEL::SubObjectPersistentIdWalker::Walk(loaderInput, builder), told.result);
        for (auto& entry : maps)
            delete entry.second;
    } else {
        std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
        QEL::KorvaneAssetMapBuilder builder(assets);
        builder.Tally().Fill(QEL::KorvaneBlobFileWalker::Walk(loaderInput, builder), told.result);
        for (auto& entry : assets)
            delete entry.second;
    }

    std::FILE* json = std::tmpfile();
    EXPECT_NE(json, nullptr);
    if (!json)
        return told;
    {
        QEL::WindowedInput listingInput(forListing.Get(), forListing.Size(), QEL::ByteOrder::SideFileSwap());
        qelxml::JsonWriter writer(json);
        writer.BeginObject();
        told.listing = qelxml::SideFileListing(listingInput, writer, dataHex).List(format);
        writer.Finish();
    }
    std::rewind(json);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, json)) != 0)
        told.json.append(buffer, got);
    std::fclose(json);
    return told;
}

struct Case {
    const char* what;
    Bytes bytes;
    /// The length the file is cut to after it was opened; its whole length
    /// for a file that is only short.
    std::size_t cut;
    SideFileFormat format;
    std::uint64_t recordsRead;
    std::uint64_t loaded;
    std::uint64_t offset;
    std::string reason;
};

void ExpectTold(const Case& c, bool dataHex = false)
{
    SCOPED_TRACE(std::string(c.what) + (dataHex ? " (data as hex)" : ""));
    const Told told = ReadCut(c.bytes, c.cut, c.format, dataHex);
    EXPECT_TRUE(told.result.opened);
    EXPECT_FALSE(told.result.whole);
    EXPECT_EQ(told.result.recordsRead, c.recordsRead);
    EXPECT_EQ(told.result.loaded, c.loaded);
    EXPECT_EQ(told.result.damageOffset, c.offset);
    EXPECT_EQ(told.result.damageReason, c.reason);
    // check's line: "damaged at offset N: reason"; dump's last member.
    EXPECT_TRUE(told.listing.damaged);
    EXPECT_FALSE(told.listing.stopped);
    EXPECT_EQ(told.listing.damageOffset, c.offset);
    EXPECT_EQ(told.listing.reason, c.reason);
    EXPECT_NE(
        told.json.find("\"damage\": {\"offset\": " + std::to_string(c.offset) + ", \"reason\": \"" + c.reason + "\"}"),
        std::string::npos)
        << told.json.substr(told.json.size() > 400 ? told.json.size() - 400 : 0);
}

// One body B1 with one entry F1 of one id list of `ids` ids; the offset of
// the first id is 52.
Bytes OneBody(std::size_t ids)
{
    Bytes f;
    U64(f, 1);
    Text(f, "B1");
    U64(f, 1);
    Text(f, "F1");
    U64(f, 1);
    U64(f, ids);
    for (std::size_t i = 0; i < ids; ++i)
        U64(f, i);
    return f;
}

// A body record "B<n>" of one entry with one id.
void Body(Bytes& f, int n)
{
    Text(f, "B" + std::to_string(n));
    U64(f, 1);
    Text(f, "F");
    U64(f, 1);
    U64(f, 1);
    U64(f, static_cast<std::uint64_t>(n));
}

// A record `key` with a text and `size` data bytes.
void Record(Bytes& f, const std::string& key, std::size_t size)
{
    Text(f, key);
    Text(f, "text");
    U64(f, size);
    for (std::size_t i = 0; i < size; ++i)
        f.push_back(static_cast<std::uint8_t>(i * 7));
}

TEST(CutSideFileTest, PersistentIdFiles)
{
    const std::size_t kLong = 300 * 1024;
    const Bytes small = OneBody(2);  // 68 bytes: the documented example's shape
    const Bytes manyIds = OneBody(70000);
    Bytes longDataId;
    U64(longDataId, 1);
    Text(longDataId, "B1");
    U64(longDataId, 1);
    Text(longDataId, std::string(kLong, 'd'));
    U64(longDataId, 1);
    U64(longDataId, 1);
    U64(longDataId, 5);
    Bytes longBodyId;
    U64(longBodyId, 2);
    Body(longBodyId, 1);
    const std::size_t longBody = longBodyId.size();
    Text(longBodyId, std::string(kLong, 'b'));
    U64(longBodyId, 0);
    Bytes twoBodies;
    U64(twoBodies, 2);
    Body(twoBodies, 1);
    const std::size_t secondBody = twoBodies.size();
    Body(twoBodies, 2);
    // B1 announces 3 entries and holds 2.
    Bytes twoOfThree;
    U64(twoOfThree, 1);
    Text(twoOfThree, "B1");
    U64(twoOfThree, 3);
    for (const char* id : {"F1", "F2"}) {
        Text(twoOfThree, id);
        U64(twoOfThree, 1);
        U64(twoOfThree, 1);
        U64(twoOfThree, 9);
    }
    Bytes twoOfThreeAndMore = twoOfThree;
    twoOfThreeAndMore.resize(twoOfThree.size() + 40, 0);
    Bytes trailing = small;
    trailing.resize(small.size() + 20, 0);

    const std::size_t cutId = 52 + 8 * 40000 + 3;
    const Case cases[] = {
        {"in the list count", small, 40, SideFileFormat::QelId, 0, 0, 36, "read error in the list count"},
        {"in the id count", small, 47, SideFileFormat::QelId, 0, 0, 44, "read error in the id count"},
        {"in an id of the first window", small, 63, SideFileFormat::QelId, 0, 0, 60, "read error in an id"},
        {"in an id past the first window", manyIds, cutId, SideFileFormat::QelId, 0, 0, 52 + 8 * 40000,
         "read error in an id"},
        // The text's bytes begin after its length word.
        {"in a data id past the first window", longDataId, 34 + 280 * 1024, SideFileFormat::QelId, 0, 0, 34,
         "read error in the data id"},
        {"in a body id past the first window", longBodyId, longBody + 8 + 270 * 1024, SideFileFormat::QelId, 1, 1,
         longBody + 8, "read error in the body id"},
        {"between body records", twoBodies, secondBody, SideFileFormat::QelId, 1, 1, secondBody,
         "read error in body record 2 of 2"},
        {"before a record's last entry", twoOfThree, twoOfThree.size(), SideFileFormat::QelId, 0, 0, twoOfThree.size(),
         "file ends before entry 3 of 3"},
        {"cut before a record's last entry", twoOfThreeAndMore, twoOfThree.size(), SideFileFormat::QelId, 0, 0,
         twoOfThree.size(), "read error in entry 3 of 3"},
        {"after the last body record", trailing, small.size(), SideFileFormat::QelId, 1, 1, small.size(),
         "read error after the last body record"},
    };
    for (const Case& c : cases)
        ExpectTold(c);
}

TEST(CutSideFileTest, MaterialAssetFiles)
{
    const std::size_t kLarge = 600000;
    Bytes large;
    U64(large, 1);
    Record(large, "M1", kLarge);
    const std::size_t largeData = 8 + 10 + 12 + 8;
    Bytes afterLarge;
    U64(afterLarge, 2);
    Record(afterLarge, "M1", kLarge);
    Record(afterLarge, "M2", 3);
    Bytes two;
    U64(two, 2);
    Record(two, "M1", 2);
    const std::size_t second = two.size();
    Record(two, "M2", 2);
    Bytes trailing = two;
    trailing.resize(two.size() + 9, 0);

    const Case cases[] = {
        {"in a large asset", large, largeData + 400000, SideFileFormat::QelKorvane, 0, 0, largeData,
         "read error in the data"},
        {"in a large asset before another record", afterLarge, largeData + 300000, SideFileFormat::QelKorvane, 0, 0,
         largeData, "read error in the data"},
        {"in the key length", two, second + 5, SideFileFormat::QelKorvane, 1, 1, second,
         "read error in the key length"},
        {"in a small asset", two, two.size() - 1, SideFileFormat::QelKorvane, 1, 1, two.size() - 2,
         "read error in the data"},
        {"between records", two, second, SideFileFormat::QelKorvane, 1, 1, second, "read error in record 2 of 2"},
        {"after the last record", trailing, two.size(), SideFileFormat::QelKorvane, 2, 2, two.size(),
         "read error after the last record"},
    };
    for (const Case& c : cases) {
        ExpectTold(c);
        ExpectTold(c, true);
    }
}

}  // namespace
