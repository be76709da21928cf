// Writes the large seeds of the side-file fuzz targets, through the
// library's own writers, into OUTDIR/<target>/:
//
//     fuzz_make_large_seeds OUTDIR [MAX_BYTES]
//
// Each is several hundred KiB, so that the fuzzers start past the readers'
// 256 KiB input window (its refills, a field cut by a refill) and into long
// strings and byte blocks, which inputs of a few KiB never reach.
//
// The seeds together may take at most MAX_BYTES (default 8 MiB, about four
// times what they need): the program runs at build time, before any test,
// over the writers it feeds, and a writer that wrote without end would fill
// the disk. Each file may only grow into what the seeds before it left of
// the limit (the file size limit of the process, where the host has one);
// a write past it fails, and the program names the limit and fails.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>

#include <sys/resource.h>
#endif

#include <boost/filesystem.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XStr.h"

using QEL::UTF16String;
using QEL::UTF8String;

namespace {

bool g_ok = true;
// Said at the end, once the file size limit is lifted again: standard error
// may be a file (a build log) larger than what a seed may take.
std::string g_errors;

void Require(bool holds, const std::string& what)
{
    if (!holds) {
        g_errors += "fuzz_make_large_seeds: " + what + "\n";
        g_ok = false;
    }
}

constexpr std::uint64_t kDefaultLimit = std::uint64_t{8} << 20;

// What the seeds may still take of the limit: before each seed the
// process's file size limit is lowered to it, so that no write reaches past
// it; after each, the seed's size is counted against it.
class OutputBudget {
public:
    explicit OutputBudget(std::uint64_t limit) : m_limit(limit)
    {
#if !defined(_WIN32)
        // A write past the file size limit fails (EFBIG) instead of ending
        // the process: the writer reports it and removes its temporary.
        std::signal(SIGXFSZ, SIG_IGN);
#endif
    }

    void BeforeSeed(const std::string& path)
    {
#if !defined(_WIN32)
        m_bounded = getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        struct rlimit bound = m_before;
        const rlim_t left = static_cast<rlim_t>(m_used < m_limit ? m_limit - m_used : 0);
        if (bound.rlim_cur == RLIM_INFINITY || left < bound.rlim_cur)
            bound.rlim_cur = left;
        m_bounded = m_bounded && setrlimit(RLIMIT_FSIZE, &bound) == 0;
        Require(m_bounded, "cannot bound the size of " + path);
#else
        (void)path;
#endif
    }

    void AfterSeed(const std::string& path)
    {
#if !defined(_WIN32)
        if (m_bounded)
            setrlimit(RLIMIT_FSIZE, &m_before);
#endif
        boost::system::error_code error;
        const std::uint64_t size = boost::filesystem::file_size(path, error);
        if (!error)
            m_used += size;
        Require(m_used <= m_limit, path + " passes the limit");
    }

    /// Said once when anything failed, so that a seed cut off by the
    /// limit is told from another failure.
    void Report() const
    {
        std::fprintf(stderr, "%sfuzz_make_large_seeds: %llu bytes written of at most %llu\n", g_errors.c_str(),
                     static_cast<unsigned long long>(m_used), static_cast<unsigned long long>(m_limit));
    }

private:
    std::uint64_t m_limit;
    std::uint64_t m_used = 0;
#if !defined(_WIN32)
    struct rlimit m_before;
    bool m_bounded = false;
#endif
};

std::string Text(std::size_t length, char first)
{
    std::string text(length, first);
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(first + i % 23);
    return text;
}

// One ".qelid" file holding `bodies` of `entries` data ids each, the ids of
// `idLength` characters.
void WritePersistentIds(const std::string& path, int bodies, int entries, std::size_t idLength)
{
    xercesc::DOMImplementation* impl =
        xercesc::DOMImplementationRegistry::getDOMImplementation(QEL::XStr("Core").unicodeForm());
    xercesc::DOMDocument* doc = impl->createDocument(nullptr, QEL::XStr("Scene").unicodeForm(), nullptr);
    // The writer names the side file after the document: "x.xml" gives "x.qelid".
    const std::string document = path.substr(0, path.rfind('.')) + ".xml";
    {
        QEL::SubObjectPersistentIdWriter writer(doc);
        for (int b = 0; b < bodies; ++b) {
            QEL::EditableDataIdToPersistentIdMap map;
            for (int e = 0; e < entries; ++e) {
                const std::string id = Text(idLength, static_cast<char>('A' + e % 26)) + std::to_string(e);
                map.SetPersistentID(UTF8String(id.c_str()), QEL::StandIn::Lists({{e, -e - 1, b}, {e * 7}}));
            }
            const std::string body = "Body-" + std::to_string(b);
            writer.WriteToExternalFile(&map, UTF8String(body.c_str()), UTF16String(UTF8String(document.c_str())),
                                       doc->getDocumentElement());
        }
        writer.WriteBodyCountToExternalFile();
        Require(writer.CloseFile(), "cannot write " + path);
    }
    doc->release();
}

// One ".qelkorvane" file: records with long texts and large byte blocks.
void WriteAssets(const std::string& path, const std::vector<std::pair<std::size_t, std::size_t>>& records)
{
    QEL::KorvaneBlobExternalFileWriter writer{UTF16String(UTF8String(path.c_str()))};
    int n = 0;
    for (const auto& record : records) {
        const std::string id = "M" + std::to_string(n++);
        QEL::XMLKorvaneStyle style(UTF8String(id.c_str()), UTF16String(UTF8String("Material")));
        auto* asset = new QEL::KorvaneSerializedAsset;
        asset->text = UTF8String(Text(record.first, 'a').c_str());
        asset->size = record.second;
        asset->data = new unsigned char[record.second ? record.second : 1];
        for (std::size_t i = 0; i < record.second; ++i)
            asset->data[i] = static_cast<unsigned char>(i * 131 + n);
        style.SetSerializedAsset(asset);
        if (!writer.WriteKorvaneInfo(&style)) {
            Require(false, "cannot take a record for " + path);
            break;
        }
    }
    Require(writer.CloseQELKorvaneFile(), "cannot write " + path);
}

// An input of the BinaryReadWriteUtil target: its two leading bytes (file
// stream, byte order `swap`; the number of reads), one byte per read naming
// its kind (6 a byte block, 7 a text, 0 a 32-bit number), then the stream.
void WriteBinaryReads(const std::string& path, bool swap, std::size_t textLength, std::size_t blockSize)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot write " + path);
    if (!file)
        return;
    const unsigned char head[] = {static_cast<unsigned char>(swap ? 1 : 0), 5, 7, 6, 7, 6, 0};
    std::fwrite(head, 1, sizeof head, file);
    std::vector<unsigned char> block(blockSize);
    for (std::size_t i = 0; i < blockSize; ++i)
        block[i] = static_cast<unsigned char>(i * 37);
    QEL::BinaryReadWriteUtil::WriteFileData(file, UTF8String(Text(textLength, 'k').c_str()), swap);
    QEL::BinaryReadWriteUtil::WriteFileData(file, block.data(), block.size(), swap);
    QEL::BinaryReadWriteUtil::WriteFileData(file, UTF8String("short"), swap);
    QEL::BinaryReadWriteUtil::WriteFileData(file, block.data(), 3, swap);
    QEL::BinaryReadWriteUtil::BinaryWrite(file, std::uint32_t{0xC0FFEE}, swap);
    Require(std::fclose(file) == 0, "cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t limit = kDefaultLimit;
    if (argc == 3) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(argv[2], &end, 10);
        if (errno != 0 || end == argv[2] || *end != 0 || argv[2][0] == '-') {
            std::fprintf(stderr, "%s: MAX_BYTES is not a byte count: %s\n", argv[0], argv[2]);
            return 2;
        }
        limit = value;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [MAX_BYTES]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    for (const char* target : {"pid_side_file", "korvane_file", "binary_read_write"})
        boost::filesystem::create_directories(out + "/" + target);
    xercesc::XMLPlatformUtils::Initialize();

    OutputBudget budget(limit);
    // Writes one seed under `name` within what is left of the limit; none
    // after a failure.
    auto seed = [&](const std::string& name, auto write) {
        if (!g_ok)
            return;
        const std::string path = out + "/" + name;
        budget.BeforeSeed(path);
        write(path);
        budget.AfterSeed(path);
    };
    // About 400 KiB of small entries: the window refills, with a field cut
    // at the refill boundary.
    seed("pid_side_file/many-entries.qelid", [](const std::string& path) { WritePersistentIds(path, 3, 1500, 24); });
    // Data ids of 100 KiB: one string spans the refill.
    seed("pid_side_file/long-data-ids.qelid",
         [](const std::string& path) { WritePersistentIds(path, 1, 3, 100 * 1024); });
    // A text of 300 KiB and a block of 200 KiB, then small records; and many
    // small records.
    seed("korvane_file/long-text-and-block.qelkorvane", [](const std::string& path) {
        WriteAssets(path, {{300 * 1024, 200 * 1024}, {5, 3}, {0, 0}});
    });
    seed("korvane_file/many-records.qelkorvane", [](const std::string& path) {
        WriteAssets(path, std::vector<std::pair<std::size_t, std::size_t>>(2500, {40, 60}));
    });
    seed("binary_read_write/long-text-and-block",
         [](const std::string& path) { WriteBinaryReads(path, false, 300 * 1024, 200 * 1024); });
    seed("binary_read_write/long-text-and-block-swapped",
         [](const std::string& path) { WriteBinaryReads(path, true, 100 * 1024, 300 * 1024); });

    xercesc::XMLPlatformUtils::Terminate();
    if (!g_ok)
        budget.Report();
    return g_ok ? 0 : 1;
}
