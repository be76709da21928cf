// Side files whose counts and lengths promise more than any memory holds,
// in sparse files that are large on paper and all but empty on disk: every
// reader's memory follows what it has decoded (no reservation made from a
// count, no buffer larger than the bytes the file still holds), a failed
// allocation never escapes a load, and the load ends with the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "tests/support/AllocationTracker.h"
#include "tests/support/SideFileBytes.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using Bytes = std::vector<std::uint8_t>;

namespace {

const bool kFlag = qeltest::LittleEndianFileFlag();
constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;
// No single allocation of a load may reach this: the window is 256 KiB.
constexpr std::size_t kAllocationLimit = 1024 * 1024;

// A file of `size` bytes that begins with `head`; the rest reads as zeros
// and takes no room on disk.
void MakeSparse(const std::string& path, const Bytes& head, std::uint64_t size)
{
    qeltest::WriteBytes(path, head);
#if defined(_WIN32)
    // Marked sparse (where the file system keeps sparse files), then
    // extended to its size.
    HANDLE file = CreateFileW(UTF16String(QEL::StandIn::Utf8(path)).Value(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool extended = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(extended);
#else
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
#endif
}

// Builds a head from numbers and strings, in file order.
struct Head {
    Bytes bytes;
    Head& U64(std::uint64_t value)
    {
        qeltest::PutU64(bytes, value, kFlag);
        return *this;
    }
    Head& Text(const std::string& text)
    {
        qeltest::PutText(bytes, text, kFlag);
        return *this;
    }
};

struct Case {
    const char* what;
    Bytes head;
};

struct OwnedMaps {
    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    ~OwnedMaps()
    {
        for (auto& entry : maps)
            delete entry.second;
    }
};

struct OwnedAssets {
    std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
    ~OwnedAssets()
    {
        for (auto& entry : assets)
            delete entry.second;
    }
};

bool LoadIds(const std::string& path)
{
    OwnedMaps out;
    return QEL::SubObjectPersistentIdReader().LoadSubObjectPersistentIds(UTF16String(QEL::StandIn::Utf8(path)),
                                                                         out.maps);
}

bool LoadAssets(const std::string& path)
{
    OwnedAssets out;
    return QEL::KorvaneBlobExternalFileReader(UTF16String(QEL::StandIn::Utf8(path)))
        .LoadKorvaneFromExternalFile(out.assets);
}

// `c`'s head in a 64 MiB sparse file at `path`: `load` succeeds with no
// allocation of kAllocationLimit bytes or more (one would throw).
void ExpectBoundedLoad(const std::string& path, const Case& c, bool (*load)(const std::string&))
{
    SCOPED_TRACE(c.what);
    MakeSparse(path, c.head, 64 * 1024 * 1024);
    qeltest::AllocationTracker tracker;
    tracker.FailFrom(kAllocationLimit);
    bool loaded = false;
    EXPECT_NO_THROW(loaded = load(path));
    EXPECT_TRUE(loaded);
    EXPECT_LT(tracker.Largest(), kAllocationLimit);
}

}  // namespace

// Every count and length word of a ".qelid" file set to 2^40 in a 64 MiB
// file of zeros behind it.
TEST(SparseFileTest, PersistentIdCountsReserveNothingAhead)
{
    qeltest::TempDir dir;
    const Case cases[] = {
        {"body count", Head().U64(kHuge).bytes},
        {"body id length", Head().U64(1).U64(kHuge).bytes},
        {"entry count", Head().U64(1).Text("B").U64(kHuge).bytes},
        {"data id length", Head().U64(1).Text("B").U64(1).U64(kHuge).bytes},
        {"list count", Head().U64(1).Text("B").U64(1).Text("F").U64(kHuge).bytes},
        {"id count", Head().U64(1).Text("B").U64(1).Text("F").U64(1).U64(kHuge).bytes},
    };
    for (const Case& c : cases)
        ExpectBoundedLoad(dir.File("sparse.qelid"), c, LoadIds);
}

TEST(SparseFileTest, MaterialCountsReserveNothingAhead)
{
    qeltest::TempDir dir;
    const Case cases[] = {
        {"record count", Head().U64(kHuge).bytes},
        {"key length", Head().U64(1).U64(kHuge).bytes},
        {"text length", Head().U64(1).Text("K").U64(kHuge).bytes},
        {"data length", Head().U64(1).Text("K").Text("t").U64(kHuge).bytes},
    };
    for (const Case& c : cases)
        ExpectBoundedLoad(dir.File("sparse.qelkorvane"), c, LoadAssets);
}

// The case as found: 2 GiB on paper, a valid header and 2^40 entries.
TEST(SparseFileTest, TwoGibibytesOfPromisedEntriesLoadInBoundedMemory)
{
    qeltest::TempDir dir;
    const std::string ids = dir.File("sparse.qelid");
    MakeSparse(ids, Head().U64(1).Text("B1").U64(kHuge).bytes, std::uint64_t{2} << 30);
    qeltest::AllocationTracker tracker;
    tracker.FailFrom(kAllocationLimit);
    bool loaded = false;
    EXPECT_NO_THROW(loaded = LoadIds(ids));
    EXPECT_TRUE(loaded);
    EXPECT_LT(tracker.Largest(), kAllocationLimit);
}

// A string or block length word of 2^40 in a stream of zeros: refused
// without a buffer for it.
TEST(SparseFileTest, BinaryValueLengthsBeyondTheFileMakeNoBuffer)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("sparse.bin");
    MakeSparse(path, Head().U64(kHuge).U64(kHuge).bytes, 64 * 1024 * 1024);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    qeltest::AllocationTracker tracker;
    tracker.FailFrom(kAllocationLimit);
    UTF8String text("unchanged");
    EXPECT_NO_THROW(QEL::BinaryReadWriteUtil::ReadData(file, text, kFlag));
    EXPECT_TRUE(text.IsEmpty());
    std::rewind(file);
    unsigned char* data = nullptr;
    std::uint64_t size = 7;
    EXPECT_NO_THROW(QEL::BinaryReadWriteUtil::ReadData(file, data, size, kFlag));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_LT(tracker.Largest(), kAllocationLimit);
    std::fclose(file);
}

// A block whose bytes are all there but cannot be allocated: the failure
// reaches the caller with the block's size stored and no block; the
// caller's previous block has been released. A string keeps its text.
TEST(SparseFileTest, ABlockThatCannotBeAllocatedLeavesItsSizeAndNoBlock)
{
    qeltest::TempDir dir;
    const std::string path = dir.File("block.bin");
    Head head;
    head.U64(4096);
    head.bytes.resize(head.bytes.size() + 4096, 0x5A);
    qeltest::WriteBytes(path, head.bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char* data = new unsigned char[16];
    std::uint64_t size = 16;
    UTF8String text("unchanged");
    {
        qeltest::AllocationTracker tracker;
        tracker.FailFrom(4096);
        EXPECT_THROW(QEL::BinaryReadWriteUtil::ReadData(file, data, size, kFlag), std::bad_alloc);
        EXPECT_EQ(size, 4096u);
        EXPECT_EQ(data, nullptr);
        std::rewind(file);
        EXPECT_THROW(QEL::BinaryReadWriteUtil::ReadData(file, text, kFlag), std::bad_alloc);
        EXPECT_EQ(QEL::StandIn::Str(text), "unchanged");
    }
    delete[] data;
    std::fclose(file);
}
