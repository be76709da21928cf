// The ".qelkorvane" walker on its own: every field of the documented
// example, in file order, with the offset the layout gives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "material_files/KorvaneBlobFileWalker.h"
#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

namespace {

// Writes the callbacks into one string, so that a single comparison checks their order, offsets
// and values.
class Recorder : public QEL::KorvaneBlobFileVisitor {
public:
    void RecordCount(std::uint64_t at, std::uint64_t count) override { Add("RecordCount", at, std::to_string(count)); }
    void BeginRecord(std::uint64_t at) override { Add("Record", at, ""); }
    void Key(const QEL::SideFileText& key) override { Add("Key", key.offset, std::string(key.bytes, key.kept)); }
    void Text(const QEL::SideFileText& text) override { Add("Text", text.offset, std::string(text.bytes, text.kept)); }
    void Data(std::uint64_t at, std::uint64_t length, QEL::KorvaneBlobData& data) override
    {
        std::string hex;
        // The data may come in more than one piece, so hex is built up across calls. The comma
        // joins both appends into one loop body: C4 gives C, then 4.
        data.ReadPieces([&](const unsigned char* bytes, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i)
                hex += "0123456789ABCDEF"[bytes[i] >> 4], hex += "0123456789ABCDEF"[bytes[i] & 15];
        });
        Add("Data", at, std::to_string(length) + ":" + hex);
    }
    void EndRecords() override { calls += "End"; }

    std::string calls;

private:
    void Add(const char* name, std::uint64_t at, const std::string& value)
    {
        calls += std::string(name) + "@" + std::to_string(at) + "(" + value + ") ";
    }
};

TEST(KorvaneBlobFileWalkerTest, EveryFieldOfTheExampleWithItsOffset)
{
    const std::string golden = std::string(QEL_TEST_DATA_DIR) + "/material_files/one_record.qelkorvane";
    std::FILE* file = std::fopen(golden.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // 39 equals the length of the golden file: 8 for the count, 10 for the key, 11 for the text
    // and 10 for the data.
    QEL::WindowedInput in(file, 39, QEL::ByteOrder::SideFileSwap());
    Recorder recorder;
    EXPECT_TRUE(QEL::KorvaneBlobFileWalker::Walk(in, recorder));
    std::fclose(file);
    // Key and text are reported at their length word, data at its first byte: the data's length
    // word is at 29 and its bytes start at 37.
    EXPECT_EQ(recorder.calls, "RecordCount@0(1) Record@8() Key@8(M1) Text@18(abc) Data@37(2:C47E) End");
}

}  // namespace
