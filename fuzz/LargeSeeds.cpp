// Writes the large seeds of the side-file fuzz targets, through the
// library's own writers, into OUTDIR/<target>/:
//
//     fuzz_make_large_seeds OUTDIR
//
// Each is several hundred KiB, so that the fuzzers start past the readers'
// 256 KiB input window (its refills, a field cut by a refill) and into long
// strings and byte blocks, which inputs of a few KiB never reach.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/persistent_ids/BinaryReadWriteUtil.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XStr.h"

using QEL::UTF16String;
using QEL::UTF8String;

namespace {

bool g_ok = true;

void Require(bool holds, const std::string& what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_make_large_seeds: %s\n", what.c_str());
        g_ok = false;
    }
}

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
                map.SetPersistentID(UTF8String(id.c_str()), {{e, -e - 1, b}, {e * 7}});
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
        QEL::XMLKorvaneStyle style(UTF8String(id.c_str()), UTF16String(u"Material"));
        auto* asset = new QEL::KorvaneSerializedAsset;
        asset->text = UTF8String(Text(record.first, 'a').c_str());
        asset->size = record.second;
        asset->data = new unsigned char[record.second ? record.second : 1];
        for (std::size_t i = 0; i < record.second; ++i)
            asset->data[i] = static_cast<unsigned char>(i * 131 + n);
        style.SetSerializedAsset(asset);
        Require(writer.WriteKorvaneInfo(&style), "cannot take a record for " + path);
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    for (const char* target : {"pid_side_file", "korvane_file", "binary_read_write"})
        boost::filesystem::create_directories(out + "/" + target);
    xercesc::XMLPlatformUtils::Initialize();

    // About 400 KiB of small entries: the window refills, with a field cut
    // at the refill boundary.
    WritePersistentIds(out + "/pid_side_file/many-entries.qelid", 3, 1500, 24);
    // Data ids of 100 KiB: one string spans the refill.
    WritePersistentIds(out + "/pid_side_file/long-data-ids.qelid", 1, 3, 100 * 1024);
    // A text of 300 KiB and a block of 200 KiB, then small records; and many
    // small records.
    WriteAssets(out + "/korvane_file/long-text-and-block.qelkorvane", {{300 * 1024, 200 * 1024}, {5, 3}, {0, 0}});
    std::vector<std::pair<std::size_t, std::size_t>> small(2500, {40, 60});
    WriteAssets(out + "/korvane_file/many-records.qelkorvane", small);
    WriteBinaryReads(out + "/binary_read_write/long-text-and-block", false, 300 * 1024, 200 * 1024);
    WriteBinaryReads(out + "/binary_read_write/long-text-and-block-swapped", true, 100 * 1024, 300 * 1024);

    xercesc::XMLPlatformUtils::Terminate();
    return g_ok ? 0 : 1;
}
