// `qelxml check`: one line per file, status 0 only when all are sound.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the qelxml tool over files in a temporary folder and compares its exit status and output
// with what is expected. Sound inputs are golden files, and damaged ones keep only their first
// bytes. Names are relative to the folder the tool runs in, so the output does not depend on where
// that lies. Status 1 stands for damage and 2 for a file that cannot be opened.
TEST(QelxmlCheck, OneLinePerFileInTheOrderGiven)
{
    TempDir dir;
    const Bytes qelid = ReadBytes(ToolData("persistent_ids/one_body.qelid"));
    WriteBytes(dir.File("a.qelid"), qelid);
    WriteBytes(dir.File("b.qelkorvane"), ReadBytes(ToolData("material_files/one_record.qelkorvane")));
    // The list count takes 8 bytes from offset 36, so a cut at 40 leaves 4 of them.
    WriteBytes(dir.File("c.qelid"), Bytes(qelid.begin(), qelid.begin() + 40));

    ToolResult r = RunQelxml({"check", "a.qelid", "b.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a.qelid: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n"
                     "b.qelkorvane: ok (qelkorvane, 1 record, 2 bytes of asset data)\n");
    EXPECT_EQ(r.err, "");

    // The damaged file comes first, to show that the files after it are still checked.
    r = RunQelxml({"check", "c.qelid", "a.qelid", "missing.qelkorvane"}, dir.Path());
    EXPECT_EQ(r.status, 2) << "a file that cannot be opened is trouble, beyond the damage";
    EXPECT_EQ(r.out, "c.qelid: damaged at offset 36: file ends inside the list count (8 bytes needed, 4 bytes left)\n"
                     "a.qelid: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n"
                     "missing.qelkorvane: cannot open: No such file or directory\n");
}

TEST(QelxmlCheck, FormatOptionAppliesToEveryFile)
{
    TempDir dir;
    WriteBytes(dir.File("one.bin"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    WriteBytes(dir.File("two.dat"), ReadBytes(ToolData("persistent_ids/one_body.qelid")));
    // The endings .bin and .dat do not name the format; the option does.
    const ToolResult r = RunQelxml({"check", "--format", "qelid", "one.bin", "two.dat"}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "one.bin: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n"
                     "two.dat: ok (qelid, 1 body, 1 entry, 1 id list, 2 ids)\n");
}

// Every cut of a golden file in a single run: each one damaged, none taken
// for sound, and each line points into the file.
TEST(QelxmlCheck, EveryCutOfAGoldenFileIsDamaged)
{
    TempDir dir;
    for (const char* name : {"persistent_ids/one_body.qelid", "material_files/one_record.qelkorvane"}) {
        SCOPED_TRACE(name);
        const Bytes golden = ReadBytes(ToolData(name));
        // The first dot starts the extension, as the folder names hold none.
        const std::string extension = std::string(name).substr(std::string(name).find('.'));
        std::vector<std::string> args{"check"};
        // Starts with an empty file and stops one byte short of the whole, which would be sound.
        for (std::size_t length = 0; length < golden.size(); ++length) {
            const std::string file = "cut" + std::to_string(length) + extension;
            WriteBytes(dir.File(file), Bytes(golden.begin(), golden.begin() + length));
            args.push_back(file);
        }
        const ToolResult r = RunQelxml(args, dir.Path());
        EXPECT_EQ(r.status, 1);
        std::istringstream lines(r.out);
        std::string line;
        std::size_t count = 0;
        while (std::getline(lines, line)) {
            // args[0] is the command, so line n belongs to the cut of n bytes.
            const std::string prefix = args[count + 1] + ": damaged at offset ";
            EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
            const std::uint64_t offset = std::stoull(line.substr(prefix.size()));
            // Here count is also the file's length; an offset equal to it means that the data ends
            // right there.
            EXPECT_LE(offset, count) << line;
            ++count;
        }
        // Without this, missing lines would go unnoticed.
        EXPECT_EQ(count, golden.size());
    }
}

}  // namespace
}  // namespace qeltest
