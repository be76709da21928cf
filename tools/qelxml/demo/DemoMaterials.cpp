/*
 * Demonstrates two kinds of file kept beside a document, by writing them and reading them back in
 * one run. Two styles with generated assets, one without an asset and one of a plain kind go
 * through a single writer, and its close decides whether reading starts. The loaded assets are
 * handed to fresh styles and compared with the originals, which the first styles keep alive for
 * that purpose. A short binary blob makes the same trip through its own writer and reader, linked
 * by the file name the writer reports. A file that cannot be written ends the function with false.
 */
#include "demo/DemoSections.h"

#include "common/CommandLine.h"
#include "common/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <qel_api/IRenderStyle.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/BrepProbe.h>
#include <standin_model/Comparisons.h>
#include <standin_model/IdLists.h>
#include <standin_model/ModelValues.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"

namespace qelxml {

namespace {

// A render style that is no material style: the side file skips it.
class DemoPlainStyle : public QEL::IRenderStyle {
public:
    QEL::UTF8String Id() const override { return "Plain"; }
    QEL::UTF16String Label() const override { return QEL::UTF16String(); }
};

// Builds an asset on the heap with a byte pattern that can be recomputed: byte i is seed + i * 7,
// cut to eight bits. With seed 1 the bytes run 1, 8, 15, 22, and i = 37 gives 260, stored as 4.
// The callers here pass the result straight to a style, which then owns it.
QEL::KorvaneSerializedAsset* MakeAsset(const char* text, std::size_t size, unsigned seed)
{
    QEL::KorvaneSerializedAsset* asset = new QEL::KorvaneSerializedAsset;
    asset->text = text;
    asset->size = size;
    asset->data = new unsigned char[size];
    for (std::size_t i = 0; i < size; ++i)
        asset->data[i] = static_cast<unsigned char>(seed + i * 7);
    return asset;
}

// Joins the bytes as two-digit hex with single blanks between them, such as "01 08 0F"; a count of
// 0 gives an empty string.
std::string Hex(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    // Room for a blank, two digits and the terminating null.
    char piece[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(piece, sizeof piece, i ? " %02X" : "%02X", bytes[i]);
        text += piece;
    }
    return text;
}

}  // namespace

// Material assets: written beside the document, read back into a map ready
// for the material styles; then one raw binary blob beside the document.
bool DemoMaterialFiles(const DemoContext& context)
{
    std::printf("== Material asset side files ==\n");
    const QEL::UTF16String document(QEL::UTF8String((context.dir + "/scene.xml").c_str()));
    const QEL::UTF16String sideFile = QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document);
    std::printf("Document:  %s\nSide file: %s\n", Printable(Narrow(document)).c_str(),
                Printable(Narrow(sideFile)).c_str());

    QEL::XMLKorvaneStyle steel("Steel", QEL::UTF16String(QEL::UTF8String("Brushed steel")));
    steel.SetSerializedAsset(MakeAsset("{\"class\":\"metal\"}", 16, 1));
    QEL::XMLKorvaneStyle glass("Glass", QEL::UTF16String(QEL::UTF8String("Clear glass")));
    // 4 << 20 is 4194304 bytes, so the side file holds one large record beside a 16-byte one.
    glass.SetSerializedAsset(MakeAsset("{\"class\":\"glass\"}", 4 << 20, 2));
    QEL::XMLKorvaneStyle noAsset("Paint", QEL::UTF16String(QEL::UTF8String("Paint without asset")));
    DemoPlainStyle plain;
    // The two styles without an asset to write sit between the two that have one, so the printed
    // results show the writer's answer for each kind and that it carries on afterwards.
    QEL::IRenderStyle* styles[] = {&steel, &plain, &noAsset, &glass};

    QEL::KorvaneBlobExternalFileWriter writer(sideFile);
    for (QEL::IRenderStyle* style : styles)
        std::printf("  WriteKorvaneInfo(%s) -> %s\n", style->Id().Value(),
                    writer.WriteKorvaneInfo(style) ? "true" : "false");
    // The file has to be closed before the reader below opens it, and this result, not the
    // per-style ones, decides whether the demo goes on.
    const bool closed = writer.CloseQELKorvaneFile();
    std::printf("CloseQELKorvaneFile -> %s\n",
                closed ? "true, every record reached the file" : "false, the file was not written whole");
    if (!closed) {
        FileError(Narrow(sideFile), "cannot write the side file");
        return false;
    }

    std::map<QEL::UTF8String, QEL::KorvaneSerializedAsset*> assets;
    QEL::KorvaneBlobExternalFileReader reader(sideFile);
    const bool loaded = reader.LoadKorvaneFromExternalFile(assets);
    std::printf("LoadKorvaneFromExternalFile -> %s, %zu assets\n", loaded ? "true" : "false", assets.size());
    // Each loaded asset goes to the material style read back under its id.
    for (const auto& entry : assets) {
        QEL::XMLKorvaneStyle readBack(entry.first, QEL::UTF16String(entry.first));
        // The style takes over the asset here and frees it when this pass ends, so entry.second
        // must not be used after the loop body.
        readBack.SetSerializedAsset(entry.second);
        const QEL::KorvaneSerializedAsset* asset = readBack.SerializedAsset();
        // Two styles were given assets, so an id other than Steel is taken to be Glass.
        const QEL::KorvaneSerializedAsset* original =
            entry.first == QEL::UTF8String("Steel") ? steel.SerializedAsset() : glass.SerializedAsset();
        // The sizes are compared first, which keeps memcmp within both buffers.
        const bool same = asset->size == original->size && asset->text == original->text &&
                          std::memcmp(asset->data, original->data, static_cast<std::size_t>(asset->size)) == 0;
        std::printf("  %-6s %-20s %9llu bytes, first %s, %s\n", entry.first.Value(), asset->text.Value(),
                    static_cast<unsigned long long>(asset->size),
                    Hex(asset->data, asset->size < 4 ? static_cast<std::size_t>(asset->size) : 4).c_str(),
                    same ? "identical to the written asset" : "DIFFERS from the written asset");
    }
    // The pointers still in the map refer to assets already freed by the styles in the loop;
    // clearing drops them and frees nothing twice.
    assets.clear();

    std::printf("\n== Binary-data side file ==\n");
    const unsigned char blob[] = {0x51, 0x45, 0x4C, 0x00, 0xFF, 0x10, 0x20, 0x30};
    QEL::KorvaneBinaryDataExternalFileWriter blobWriter(document, "VORMAssetReferencesBlob");
    const bool blobWritten = blobWriter.Write(blob, sizeof blob);
    if (!blobWritten) {
        FileError(context.dir + "/" + Narrow(blobWriter.KorvaneBlobFileName()), "cannot write the side file");
        return false;
    }
    // The reader gets this name together with the document's path, just as a translator would
    // after finding the name in the document.
    const QEL::UTF16String blobName = blobWriter.KorvaneBlobFileName();
    std::printf("Write of %zu bytes to %s (name recorded in the document) -> %s\n", sizeof blob,
                Narrow(blobName).c_str(), blobWritten ? "true" : "false");

    // Zero-filled, so a read that delivers nothing shows as DIFFERENT in the comparison below.
    unsigned char back[sizeof blob] = {};
    QEL::KorvaneBinaryDataExternalFileReader blobReader(document, blobName);
    const std::uint64_t filled = blobReader.Read(back, sizeof back);
    std::printf("Read back %llu bytes: %s (%s)\n", static_cast<unsigned long long>(filled),
                Hex(back, sizeof back).c_str(), std::memcmp(blob, back, sizeof blob) == 0 ? "identical" : "DIFFERENT");

    // Marker bytes: if the read is refused, they still print as EE EE.
    unsigned char untouched[2] = {0xEE, 0xEE};
    (void)QEL::KorvaneBinaryDataExternalFileReader(document, QEL::UTF16String(QEL::UTF8String("../escape")))
        .Read(untouched, sizeof untouched);  // 0: shown by the bytes it left alone
    std::printf("A name that is not a bare file name (../escape) reads nothing: %s\n\n", Hex(untouched, 2).c_str());
    return loaded && std::memcmp(blob, back, sizeof blob) == 0;
}

}  // namespace qelxml
