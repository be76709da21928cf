// The checked load: the side file named by a document's "Path", confined to
// the document's folder and opened without following a link, so that
// nothing swapped in after the check is read.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "tests/persistent_ids/PersistentIdTestUtil.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"

#if defined(__linux__)
#include <fcntl.h>
#include <standin_model/Comparisons.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using QEL::SubObjectPersistentIdReader;
using qeltest::ParsedDocument;
using qeltest::TempDir;
using namespace pidtest;
using Bytes = std::vector<std::uint8_t>;

namespace {

namespace fs = boost::filesystem;

// A side file with one body record: `bodyId`, one entry "F" with the id 1.
Bytes OneBody(const std::string& bodyId)
{
    Bytes out;
    auto u64 = [&out](std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u64(1);
    u64(bodyId.size());
    out.insert(out.end(), bodyId.begin(), bodyId.end());
    u64(1);
    u64(1);
    out.push_back('F');
    u64(1);
    u64(1);
    u64(1);
    return out;
}

// A document folder "doc" with "sub/ids.qelid" (body "Inside") and a folder
// "outside" beside it with "ids.qelid" (body "Outside").
class CheckedLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.File("doc/sub"));
        fs::create_directories(dir.File("outside"));
        qeltest::WriteBytes(dir.File("doc/sub/ids.qelid"), OneBody("Inside"));
        qeltest::WriteBytes(dir.File("outside/ids.qelid"), OneBody("Outside"));
    }

    // The body ids that the checked load of `path` gives, "false" when it
    // answers false; `maps` holds a stale entry before each call.
    std::string Load(const char* path)
    {
        const std::string xml = path ? "<Info Path='" + std::string(path) + "'/>" : std::string("<Info/>");
        ParsedDocument doc(xml);
        maps.Clear();
        maps.maps[UTF8String("Stale")] = nullptr;
        const bool loaded = reader.LoadSubObjectPersistentIds(doc.Root(), U16(dir.File("doc/scene.xml")), maps.maps);
        std::string ids;
        for (const auto& entry : maps.maps)
            ids += (ids.empty() ? "" : ",") + QEL::StandIn::Str(entry.first);
        return loaded ? ids : "false" + ids;
    }

    TempDir dir;
    SubObjectPersistentIdReader reader;
    OwnedMaps maps;
};

TEST_F(CheckedLoadTest, LoadsOnlyWhatThePathNamesInsideTheFolder)
{
    // The link cases are POSIX only: Wine makes no symbolic links.
#if !defined(_WIN32)
    fs::create_symlink("../outside", dir.File("doc/to-outside"));
    fs::create_symlink("../outside/ids.qelid", dir.File("doc/to-secret.qelid"));
    fs::create_symlink("sub", dir.File("doc/to-sub"));
#endif
    struct Case {
        const char* path;
        const char* loaded;
    };
    const Case cases[] = {
        {"sub/ids.qelid", "Inside"},
        {"./sub/../sub/ids.qelid", "Inside"},
        {"../outside/ids.qelid", "false"},
        {"sub/missing.qelid", "false"},
        {"sub", "false"},
        {nullptr, "false"},
#if !defined(_WIN32)
        {"to-outside/ids.qelid", "false"},
        {"to-secret.qelid", "false"},
        // Resolved to sub/ids.qelid first: the file found inside is read.
        {"to-sub/ids.qelid", "Inside"},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.path), c.loaded) << (c.path ? c.path : "<no Path>");

    ParsedDocument doc("<Info Path='sub/ids.qelid'/>");
    maps.Clear();
    maps.maps[UTF8String("Stale")] = nullptr;
    EXPECT_FALSE(reader.LoadSubObjectPersistentIds(nullptr, U16(dir.File("doc/scene.xml")), maps.maps));
    EXPECT_TRUE(maps.maps.empty());
}

#if defined(__linux__) && defined(SYS_renameat2)
// The folder "sub" and a link to the outside trade places all the time
// (rename exchange) while the document is loaded again and again: whatever
// the check saw, what is opened is never the file outside. Resolving first
// and then opening the resolved path as usual read the outside file in
// several per cent of the tries.
TEST_F(CheckedLoadTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed)
{
    fs::create_symlink("../outside", dir.File("doc/swap"));
    const std::string sub = dir.File("doc/sub");
    const std::string swap = dir.File("doc/swap");
    if (::syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), 2 /* RENAME_EXCHANGE */) != 0)
        GTEST_SKIP() << "no rename exchange here: " << errno;
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load())
            ::syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), 2);
    });
    int outside = 0;
    int inside = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string loaded = Load("sub/ids.qelid");
        outside += loaded == "Outside";
        inside += loaded == "Inside";
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outside, 0) << inside << " loads found the file inside";
}
#endif

}  // namespace
