// The library's readers and `qelxml check` read the side files through the
// same walker, so they must agree on every file: a file the reader takes
// whole is "ok", and where the reader's result says the first damage is,
// check says it too, offset and reason, byte for byte. Tried on every golden
// side file, the fuzz corpora and regressions, and the damaged variants of
// each (every cut, every byte changed, every count and length made huge).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/side_files/SideFileReadResult.h"
#include "tests/support/SideFileModel.h"
#include "tests/support/SideFileVariants.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

using QEL::SideFileReadResult;

QEL::UTF16String U16(const std::string& path)
{
    return QEL::UTF16String(QEL::StandIn::Utf8(path));
}

SideFileReadResult LoadPid(const std::string& path)
{
    std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    SideFileReadResult result;
    (void)QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(U16(path), maps, result);  // told by `result`
    for (auto& entry : maps)
        delete entry.second;
    return result;
}

SideFileReadResult LoadKorvane(const std::string& path)
{
    std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
    SideFileReadResult result;
    (void)QEL::KorvaneBlobExternalFileReader(U16(path)).LoadKorvaneFromExternalFile(assets,
                                                                                    result);  // told by `result`
    for (auto& entry : assets)
        delete entry.second;
    return result;
}

struct Sample {
    std::string what;
    std::string path;
    SideFileReadResult result;
};

class LoaderAgreementTest : public ::testing::Test {
protected:
    // Every file of `extension` in the golden files, the fuzz corpus and the
    // regressions of `fuzzTarget`, as it is and damaged.
    void AddFiles(const std::string& extension, const std::string& fuzzTarget)
    {
        std::vector<std::string> files = FilesWithExtension(QEL_TEST_DATA_DIR, extension);
        for (const char* kind : {"/corpus/", "/regressions/"})
            for (const std::string& file : FilesWithExtension(QEL_FUZZ_DIR + std::string(kind) + fuzzTarget, extension))
                files.push_back(file);
        ASSERT_GE(files.size(), 3u) << extension;
        for (const std::string& file : files) {
            const Bytes bytes = ReadBytes(file);
            const bool pid = extension == ".qelid";
            Add(file, bytes, extension);
            for (const SideFileCase& c :
                 DamagedVariants(file, bytes, pid ? DecodePid(bytes).wordOffsets : DecodeKorvane(bytes).wordOffsets))
                Add(c.what, c.bytes, extension);
        }
    }

    void Add(const std::string& what, const Bytes& bytes, const std::string& extension)
    {
        const std::string path = dir.File("case" + std::to_string(samples.size()) + extension);
        WriteBytes(path, bytes);
        samples.push_back({what, path, extension == ".qelid" ? LoadPid(path) : LoadKorvane(path)});
    }

    // Checks the samples with qelxml, many at a time, and compares each line
    // with the reader's result.
    void ExpectSameVerdicts()
    {
        constexpr std::size_t kBatch = 500;
        std::size_t whole = 0;
        for (std::size_t first = 0; first < samples.size(); first += kBatch) {
            std::vector<std::string> args{"check"};
            const std::size_t end = std::min(samples.size(), first + kBatch);
            for (std::size_t i = first; i < end; ++i)
                args.push_back(samples[i].path);
            const ToolResult r = RunQelxml(args);
            std::istringstream lines(r.out);
            std::string line;
            for (std::size_t i = first; i < end; ++i) {
                const Sample& s = samples[i];
                ASSERT_TRUE(std::getline(lines, line)) << s.what;
                ASSERT_TRUE(s.result.opened) << s.what;
                const std::string head = s.path + ": ";
                if (s.result.whole) {
                    ++whole;
                    EXPECT_EQ(line.rfind(head + "ok (", 0), 0u) << s.what << "\n" << line;
                    EXPECT_EQ(s.result.damageReason, "") << s.what;
                    continue;
                }
                const std::string damage =
                    head + "damaged at offset " + std::to_string(s.result.damageOffset) + ": " + s.result.damageReason;
                EXPECT_FALSE(s.result.damageReason.empty()) << s.what;
                // The tool may add what the bytes are in the other format.
                EXPECT_TRUE(line == damage || line.rfind(damage + "; the bytes decode cleanly as a .", 0) == 0)
                    << s.what << "\n  reader: " << damage << "\n  check:  " << line;
            }
            EXPECT_FALSE(std::getline(lines, line)) << line;
        }
        // The sweep holds whole files as well as damaged ones.
        EXPECT_GT(whole, 0u);
        EXPECT_LT(whole, samples.size());
    }

    TempDir dir;
    std::vector<Sample> samples;
};

TEST_F(LoaderAgreementTest, PersistentIdFiles)
{
    AddFiles(".qelid", "pid_side_file");
    ExpectSameVerdicts();
}

TEST_F(LoaderAgreementTest, MaterialAssetFiles)
{
    AddFiles(".qelkorvane", "korvane_file");
    ExpectSameVerdicts();
}

}  // namespace
}  // namespace qeltest
