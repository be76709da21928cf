/*
 * Produces the input data of the benchmarks and handles the files they use. MakeSubObjects derives
 * ids from consecutive numbers, and MakeIdMap and SideFileImage turn the same plain vectors into a
 * map and into a byte image. Both rely on the layout of four ids per sub-object, so a change to it
 * has to be made in all three. BenchPath goes through BenchDir, so asking for a path also creates
 * the folder, and a static object removes it at exit.
 */
#include "support/BenchData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace qelbench {

namespace {

std::string MakeBenchDir()
{
    std::string base;
    if (const char* chosen = std::getenv("QEL_BENCH_DIR"))
        base = chosen;
    else if (access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    else if (const char* tmp = std::getenv("TMPDIR"))
        base = tmp;
    else
        base = "/tmp";
    // The process id keeps the folders of runs at the same time apart.
    std::string dir = base + "/qel_bench_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

struct DirRemover {
    std::string dir;
    ~DirRemover()
    {
        std::string command = "rm -rf '" + dir + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
};

}  // namespace

const std::string& BenchDir()
{
    static const std::string dir = MakeBenchDir();
    // Initialized once, after `dir`; its destructor runs at program exit and works on its own copy
    // of the path.
    static const DirRemover remover{dir};
    return dir;
}

std::string BenchPath(const std::string& name)
{
    return BenchDir() + "/" + name;
}

std::uint64_t FileSize(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

SubObjects MakeSubObjects(std::size_t count, char prefix, std::size_t firstNumber)
{
    SubObjects result;
    result.dataIds.reserve(count);
    result.ids.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "%c%07zu", prefix, firstNumber + i);
        result.dataIds.push_back(id);
        int n = static_cast<int>(firstNumber + i);
        // Number 12 gives the ids 25, -13, 1000012 and 7, so the lists are (25, -13) and (1000012,
        // 7). The number must stay small enough for 2 * n + 1 to fit an int.
        result.ids.push_back(2 * n + 1);
        result.ids.push_back(-n - 1);
        result.ids.push_back(n + 1000000);
        result.ids.push_back(7);
    }
    return result;
}

std::unique_ptr<QEL::EditableDataIdToPersistentIdMap> MakeIdMap(const SubObjects& subObjects)
{
    auto map = std::make_unique<QEL::EditableDataIdToPersistentIdMap>();
    for (std::size_t i = 0; i < subObjects.dataIds.size(); ++i) {
        QEL::PersistentIdSetSet lists;
        for (std::size_t l = 0; l < 2; ++l) {
            QEL::PersistentIdSet list;
            list.Add(subObjects.ids[4 * i + 2 * l]);
            list.Add(subObjects.ids[4 * i + 2 * l + 1]);
            lists.Add(list);
        }
        map->SetPersistentID(QEL::UTF8String(subObjects.dataIds[i].c_str()), lists);
    }
    return map;
}

void PutWord(std::vector<unsigned char>& out, std::uint64_t value)
{
    // Shifting makes the byte order independent of the host: 258 is stored as 02 01 and six zero
    // bytes.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutBytes(std::vector<unsigned char>& out, const void* bytes, std::size_t count)
{
    PutWord(out, count);
    const auto* begin = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), begin, begin + count);
}

// After a leading word come the body id and the number of sub-objects. Each sub-object then has
// its data id, a list count and two lists, each with its own count. Strings carry a length word,
// so a sub-object with an 8-character data id takes 16 + 8 + 2 * 24 = 72 bytes.
std::vector<unsigned char> SideFileImage(const std::string& bodyId, const SubObjects& subObjects)
{
    std::vector<unsigned char> out;
    PutWord(out, 1);
    PutBytes(out, bodyId.data(), bodyId.size());
    PutWord(out, subObjects.dataIds.size());
    for (std::size_t i = 0; i < subObjects.dataIds.size(); ++i) {
        PutBytes(out, subObjects.dataIds[i].data(), subObjects.dataIds[i].size());
        PutWord(out, 2);
        for (std::size_t l = 0; l < 2; ++l) {
            PutWord(out, 2);
            // Negative ids are sign-extended to 64 bits: -13 is stored as F3 and seven FF bytes.
            for (std::size_t k = 0; k < 2; ++k)
                PutWord(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(subObjects.ids[4 * i + 2 * l + k])));
        }
    }
    return out;
}

bool SameMap(const QEL::DataIdToPersistentIdMap& a, const QEL::DataIdToPersistentIdMap& b)
{
    if (a.SubObjectCount() != b.SubObjectCount())
        return false;
    for (std::size_t i = 0; i < a.SubObjectCount(); ++i) {
        QEL::UTF8String id = a.DataId(i);
        if (id != b.DataId(i) || a.PersistentID(id) != b.PersistentID(id))
            return false;
    }
    return true;
}

}  // namespace qelbench
