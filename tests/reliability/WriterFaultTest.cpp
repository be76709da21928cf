// The side-file writers on a full device, into a missing folder, and on a
// disk that fills up part-way (a file size limit at every byte of the
// file): nothing crashes, the close answers false, and the file that was
// there before stays byte for byte, with no temporary left beside it.
#include <gtest/gtest.h>

// POSIX hosts: devices, symbolic links, fork and file size limits.
#if !defined(_WIN32)

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "support/DomTestUtil.h"
#include "support/SideFileModel.h"
#include "support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using namespace qeltest;

namespace {

UTF16String U16(const std::string& path)
{
    return UTF16String(UTF8String(path));
}

// Material styles with small assets, as most translators write them, and
// optionally one asset of `bigAt` larger than any stream buffer.
class Styles {
public:
    explicit Styles(int count, int bigAt = -1)
    {
        for (int i = 0; i < count; ++i) {
            m_styles.emplace_back(
                new QEL::XMLKorvaneStyle(UTF8String(("M" + std::to_string(i)).c_str()), UTF16String()));
            auto* asset = new QEL::KorvaneSerializedAsset;
            asset->text = UTF8String("asset text");
            asset->size = i == bigAt ? kBig : 5;
            asset->data = new unsigned char[asset->size]();
            asset->data[0] = static_cast<unsigned char>(i);
            m_styles.back()->SetSerializedAsset(asset);
        }
    }
    static constexpr std::size_t kBig = 600 * 1024;
    const std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>>& All() const { return m_styles; }

private:
    std::vector<std::unique_ptr<QEL::XMLKorvaneStyle>> m_styles;
};

// A body's ids; body `bigAt` gets more of them than a stream buffer holds.
QEL::EditableDataIdToPersistentIdMap BodyMap(int body, int bigAt)
{
    QEL::EditableDataIdToPersistentIdMap map;
    QEL::PersistentIdSetSet lists;
    QEL::PersistentIdSet ids{body, -body, 7};
    for (int i = 0; body == bigAt && i < 20000; ++i)
        ids.Add(i);
    lists.Add(ids);
    map.SetPersistentID(UTF8String("F1"), lists);
    map.SetPersistentID(UTF8String("E1"), lists);
    return map;
}

// Number of styles whose record the writer accepted; `closed` takes what
// the close answered.
int WriteMaterials(const std::string& path, const Styles& styles, bool* closed = nullptr)
{
    QEL::KorvaneBlobExternalFileWriter writer(U16(path));
    int accepted = 0;
    for (const auto& style : styles.All())
        accepted += writer.WriteKorvaneInfo(style.get()) ? 1 : 0;
    const bool whole = writer.CloseQELKorvaneFile();
    if (closed)
        *closed = whole;
    return accepted;
}

// What the close answered.
bool WriteBodies(const std::string& documentPath, int bodies, int bigAt = -1)
{
    QEL::SubObjectPersistentIdWriter writer(nullptr);
    for (int b = 1; b <= bodies; ++b) {
        QEL::EditableDataIdToPersistentIdMap map = BodyMap(b, bigAt);
        writer.WriteToExternalFile(&map, UTF8String(("B" + std::to_string(b)).c_str()), U16(documentPath), nullptr);
    }
    writer.WriteBodyCountToExternalFile();
    return writer.CloseFile();
}

// Runs `write` in a child process whose files cannot grow beyond `limit`
// bytes, as on a disk that fills up; the child's exit code is its answer.
template <typename Write>
int WithFileSizeLimit(std::uint64_t limit, Write write)
{
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(255);
        _exit(write());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// File size limits to try for a file of `size` bytes: every byte of the
// header and the first records, then evenly spread ones, then every byte
// of the end.
std::vector<std::uint64_t> Limits(std::uint64_t size)
{
    std::vector<std::uint64_t> limits;
    for (std::uint64_t limit = 0; limit < size; ++limit) {
        if (limit < 160 || limit + 24 >= size || limit % (size / 64 + 1) == 0)
            limits.push_back(limit);
    }
    return limits;
}

class WriterFaultTest : public ::testing::Test {
protected:
    TempDir dir;
};

}  // namespace

TEST_F(WriterFaultTest, MissingFolderLeavesNoTrace)
{
    const std::string missing = dir.File("missing");
    Styles styles(2);
    EXPECT_EQ(WriteMaterials(missing + "/m.qelkorvane", styles), 0);

    NewDocument document;
    QEL::SubObjectPersistentIdWriter writer(document.Doc());
    QEL::EditableDataIdToPersistentIdMap map = BodyMap(1, -1);
    writer.WriteToExternalFile(&map, UTF8String("B1"), U16(missing + "/doc.xml"), document.Root());
    writer.WriteToExternalFile(&map, UTF8String("B2"), U16(missing + "/doc.xml"), document.Root());
    writer.WriteBodyCountToExternalFile();
    writer.CloseFile();
    EXPECT_EQ(document.Root()->getFirstChild(), nullptr) << "no info element points to a file that is not there";
    EXPECT_FALSE(FileExists(missing));
}

// A device at the side file's name is neither written nor replaced; a link
// to one is replaced by the new file and the device is not written.
TEST_F(WriterFaultTest, FullDevice)
{
    ASSERT_TRUE(FileExists("/dev/full"));
    Styles styles(3);
    bool closed = true;
    EXPECT_EQ(WriteMaterials("/dev/full", styles, &closed), 0) << "small records on a full device are not accepted";
    EXPECT_FALSE(closed);
    EXPECT_TRUE(boost::filesystem::is_other("/dev/full"));

    // The side file's name comes from the document's, so it is pointed at
    // the device by a link.
    boost::filesystem::create_symlink("/dev/full", dir.File("doc.qelid"));
    EXPECT_TRUE(WriteBodies(dir.File("doc.xml"), 3));
    EXPECT_TRUE(boost::filesystem::is_regular_file(boost::filesystem::symlink_status(dir.File("doc.qelid"))));
    EXPECT_EQ(DecodePid(ReadBytes(dir.File("doc.qelid"))).complete, 3u);
}

TEST_F(WriterFaultTest, MaterialFileOnADiskThatFillsUp)
{
    const std::string path = dir.File("m.qelkorvane");
    const Styles small(4);
    const Styles withBig(4, 2);
    const Bytes previous = Hex("50 52 45 56");
    std::size_t tried = 0;
    for (const Styles* styles : {&small, &withBig}) {
        bool closed = false;
        ASSERT_EQ(WriteMaterials(path, *styles, &closed), 4);
        ASSERT_TRUE(closed);
        const Bytes whole = ReadBytes(path);
        ASSERT_EQ(DecodeKorvane(whole).complete, 4u);
        for (std::uint64_t limit : Limits(whole.size())) {
            WriteBytes(path, previous);
            const int answer = WithFileSizeLimit(limit, [&] {
                bool written = false;
                WriteMaterials(path, *styles, &written);
                return written ? 1 : 0;
            });
            ++tried;
            EXPECT_EQ(answer, 0) << "limit " << limit << " of " << whole.size() << ": a cut file reported as written";
            EXPECT_EQ(ReadBytes(path), previous) << "limit " << limit << " of " << whole.size();
            EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"m.qelkorvane"}) << "limit " << limit;
        }
    }
    std::printf("[ sweep    ] %zu file size limits tried on material asset files\n", tried);
}

TEST_F(WriterFaultTest, PersistentIdFileOnADiskThatFillsUp)
{
    const std::string document = dir.File("doc.xml");
    const std::string path = dir.File("doc.qelid");
    const Bytes previous = Hex("50 52 45 56");
    std::size_t tried = 0;
    for (int bigAt : {-1, 3}) {
        ASSERT_TRUE(WriteBodies(document, 4, bigAt));
        const Bytes whole = ReadBytes(path);
        ASSERT_EQ(DecodePid(whole).complete, 4u);
        for (std::uint64_t limit : Limits(whole.size())) {
            WriteBytes(path, previous);
            const int answer = WithFileSizeLimit(limit, [&] { return WriteBodies(document, 4, bigAt) ? 1 : 0; });
            ++tried;
            EXPECT_EQ(answer, 0) << "limit " << limit << " of " << whole.size() << ": a cut file reported as written";
            EXPECT_EQ(ReadBytes(path), previous) << "limit " << limit << " of " << whole.size();
            EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"doc.qelid"}) << "limit " << limit;
        }
    }
    std::printf("[ sweep    ] %zu file size limits tried on persistent-id files\n", tried);
}

#endif  // !defined(_WIN32)
