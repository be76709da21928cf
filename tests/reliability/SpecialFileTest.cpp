// Side-file paths that name no regular file (a document can point its side
// file anywhere): the readers answer false at once and allocate nothing
// that grows with the stream; an endless device is never read to its end;
// a path with no file-system name of its own opens nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "tests/support/AllocationTracker.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::UTF16String;
using QEL::UTF8String;

TEST(SpecialFileTest, ReadersRefuseDevicesAndFolders)
{
    qeltest::TempDir dir;
#if defined(_WIN32)
    // A named pipe with a server waiting on it stands where a FIFO would.
    const std::string pipe = "\\\\.\\pipe\\qel-special-file-test-" + std::to_string(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(UTF16String(QEL::StandIn::Utf8(pipe)).Value(), PIPE_ACCESS_OUTBOUND,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 4, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string paths[] = {"NUL",  "\\\\.\\NUL",          "nul.qelid", "CON",
                                 "COM1", dir.File("aux.qelid"), pipe,        dir.Path()};
#else
    const std::string paths[] = {"/dev/zero", "/dev/full", dir.Path()};
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        qeltest::AllocationTracker tracker;
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        EXPECT_FALSE(
            QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(UTF16String(QEL::StandIn::Utf8(path)), maps));
        EXPECT_TRUE(maps.empty());
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
        EXPECT_FALSE(QEL::KorvaneBlobExternalFileReader(UTF16String(QEL::StandIn::Utf8(path)))
                         .LoadKorvaneFromExternalFile(assets));
        EXPECT_TRUE(assets.empty());
        EXPECT_LE(tracker.Largest(), 64u * 1024u);
    }
#if defined(_WIN32)
    CloseHandle(server);
#endif
}

// A path the file system would read as another name names no file, even
// when that other name is a good side file: one cut at U+0000 ("side\0.qelid"
// would read "side"), or one whose lone surrogate would become U+FFFD
// ("c\xD800" would read "c\uFFFD", as every other lone surrogate would).
TEST(SpecialFileTest, ReadersRefusePathsWithoutAFileSystemName)
{
    qeltest::TempDir dir;
    const std::string data = QEL_TEST_DATA_DIR;
    for (const std::string& name : {std::string("side"), std::string("c\xEF\xBF\xBD")}) {
        qeltest::WriteBytes(dir.File(name + ".qelid"), qeltest::ReadBytes(data + "/persistent_ids/one_body.qelid"));
        qeltest::WriteBytes(dir.File(name + ".qelkorvane"),
                            qeltest::ReadBytes(data + "/material_files/one_record.qelkorvane"));
        qeltest::WriteBytes(dir.File(name), {1, 2, 3});
    }
    const qeltest::XmlString folder = QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(dir.Path()))) + QEL_XML("/");
    for (const qeltest::XmlString& name :
         {qeltest::XmlString(QEL_XML("side\0x"), 6), qeltest::XmlString(QEL_XML("c\xD800")),
          qeltest::XmlString(QEL_XML("c\xDC00")), qeltest::XmlString(QEL_XML("c\xFFFD"))}) {
        const bool valid = name == QEL_XML("c\xFFFD");
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        EXPECT_EQ(QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(
                      QEL::StandIn::MakeUtf16(folder + name + QEL_XML(".qelid")), maps),
                  valid);
        EXPECT_EQ(maps.size(), valid ? 1u : 0u);
        for (auto& entry : maps)
            delete entry.second;
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
        EXPECT_EQ(QEL::KorvaneBlobExternalFileReader(QEL::StandIn::MakeUtf16(folder + name + QEL_XML(".qelkorvane")))
                      .LoadKorvaneFromExternalFile(assets),
                  valid);
        for (auto& entry : assets)
            delete entry.second;
        std::uint8_t buffer[3] = {0, 0, 0};
        EXPECT_EQ(QEL::KorvaneBinaryDataExternalFileReader(QEL::StandIn::MakeUtf16(folder + QEL_XML("doc.xml")),
                                                           QEL::StandIn::MakeUtf16(name))
                      .Read(buffer, sizeof buffer),
                  valid ? 3u : 0u);
    }
}

// FIFOs are POSIX; a Windows named pipe is tried above and in InputFileTest.
#if !defined(_WIN32)
namespace {

// Runs `load` on a thread; should it wait on the FIFO at `fifo` after all,
// opens the FIFO's other end so that the test fails instead of hanging.
template <typename Load>
void WithoutWaiting(const std::string& fifo, Load load)
{
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waited on a FIFO";
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    done.get();
}

}  // namespace

// A FIFO that no one writes to: every reader answers at once, as for a
// file that cannot be opened, and loads nothing.
TEST(SpecialFileTest, ReadersDoNotWaitOnAFifo)
{
    qeltest::TempDir dir;
    const std::string fifo = dir.File("model.qelid");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const UTF16String path = UTF16String(QEL::StandIn::Utf8(fifo));
    WithoutWaiting(fifo, [&] {
        std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        EXPECT_FALSE(QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(path, maps));
        EXPECT_TRUE(maps.empty());
    });
    WithoutWaiting(fifo, [&] {
        std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
        EXPECT_FALSE(QEL::KorvaneBlobExternalFileReader(path).LoadKorvaneFromExternalFile(assets));
        EXPECT_TRUE(assets.empty());
    });
    WithoutWaiting(fifo, [&] {
        std::vector<std::uint8_t> buffer(4, 0xEE);
        EXPECT_EQ(QEL::KorvaneBinaryDataExternalFileReader(UTF16String(QEL::StandIn::Utf8(dir.File("doc.xml"))),
                                                           UTF16String(QEL_XML("model.qelid")))
                      .Read(buffer.data(), buffer.size()),
                  0u);
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(4, 0xEE));
    });
}

#endif
