// The ".qelid" walker on its own: every field of the documented example,
// in file order, with the offset the layout gives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "persistent_ids/SubObjectPersistentIdWalker.h"
#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

namespace {

// Every call as "Name@offset(value)".
class Recorder : public QEL::SubObjectPersistentIdVisitor {
public:
    // The offset and the count are both recorded, so an expectation fails when either the value or
    // its place in the file is wrong.
    void BodyCount(std::uint64_t at, std::uint64_t count) override { Add("BodyCount", at, count); }
    void BeginBody(std::uint64_t at) override { Add("Body", at); }
    void BodyId(const QEL::SideFileText& id) override { Add("BodyId", id.offset, id.length, Text(id)); }
    // The unnamed third argument is left out of the recorded text, so these expectations say
    // nothing about it.
    void EntryCount(std::uint64_t at, std::uint64_t count, std::uint64_t) override { Add("EntryCount", at, count); }
    void BeginEntry(std::uint64_t at) override { Add("Entry", at); }
    void DataId(const QEL::SideFileText& id) override { Add("DataId", id.offset, id.length, Text(id)); }
    void ListCount(std::uint64_t at, std::uint64_t count) override { Add("ListCount", at, count); }
    void BeginIdList(std::uint64_t at) override { Add("List", at); }
    void IdCount(std::uint64_t at, std::uint64_t count) override { Add("IdCount", at, count); }
    // Ids come as a run with one offset for the whole run. Spreading it by 8 bytes per id gives
    // each its own place: a run of two at 52 becomes Id@52 and Id@60.
    void Ids(std::uint64_t at, const std::uint64_t* raw, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            Add("Id", at + 8 * i, raw[i]);
    }
    void EndBodies() override { calls += "End"; }
    void Damage(const QEL::SideFileDamage& damage) override
    {
        calls += "Damage@" + std::to_string(damage.offset) + "(" + damage.reason + ")";
    }

    std::string calls;

private:
    // Reads just the kept bytes, while the callers record the length beside them: "2B1" is length
    // 2 followed by the text B1.
    static std::string Text(const QEL::SideFileText& t) { return std::string(t.bytes, t.kept); }
    void Add(const char* name, std::uint64_t at, std::uint64_t value = 0, const std::string& text = std::string())
    {
        calls += std::string(name) + "@" + std::to_string(at) + "(" + std::to_string(value) + text + ") ";
    }
};

std::string Walk(const std::string& path, std::size_t cut = 0)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (!file)
        return std::string();
    std::fseek(file, 0, SEEK_END);
    // The cut shortens the size handed to the walker, not the file on disk. It must not exceed the
    // file size, because the subtraction is unsigned and would wrap.
    const auto size = static_cast<std::uint64_t>(std::ftell(file)) - cut;
    std::fseek(file, 0, SEEK_SET);
    QEL::WindowedInput in(file, size, QEL::ByteOrder::SideFileSwap());
    Recorder recorder;
    const bool whole = QEL::SubObjectPersistentIdWalker::Walk(in, recorder);
    std::fclose(file);
    return (whole ? "whole: " : "damaged: ") + recorder.calls;
}

TEST(SubObjectPersistentIdWalkerTest, EveryFieldOfTheExampleWithItsOffset)
{
    const std::string golden = std::string(QEL_TEST_DATA_DIR) + "/persistent_ids/one_body.qelid";
    // Counts, lengths and ids take 8 bytes each and text its own length: the body id at 8 takes 8
    // + 2 bytes, so the entry count is at 18. The last id is -2, recorded as unsigned.
    EXPECT_EQ(Walk(golden), "whole: BodyCount@0(1) Body@8(0) BodyId@8(2B1) EntryCount@18(1) Entry@26(0) "
                            "DataId@26(2F1) ListCount@36(1) List@44(0) IdCount@44(2) Id@52(7) "
                            "Id@60(18446744073709551614) End");
    // Cut inside the last id: the fields before it, then the damage there.
    EXPECT_EQ(Walk(golden, 3), "damaged: BodyCount@0(1) Body@8(0) BodyId@8(2B1) EntryCount@18(1) Entry@26(0) "
                               "DataId@26(2F1) ListCount@36(1) List@44(0) IdCount@44(2) Id@52(7) "
                               "Damage@60(file ends inside id 2 of 2 (8 bytes needed, 5 bytes left))");
}

}  // namespace
