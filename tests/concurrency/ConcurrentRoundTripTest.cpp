// Several translator jobs in one process, as a batch converter runs them: one
// thread per job, each with its own DOM documents, writers, readers and
// folder, each running full round trips of every subsystem and comparing
// what comes back with what it wrote. Built under ThreadSanitizer (the tsan
// preset), any data race in the library or its stand-ins fails the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <qel_api/Color.h>
#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/KorvaneSerializedAsset.h>
#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/BodyBuilder.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileReader.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/model/XMLBrep.h"
#include "qel_xml_util/model/XMLKorvaneStyle.h"
#include "qel_xml_util/model/XMLStyle.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using namespace xercesc;
using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLStrUtil;
using QEL::XStr;
using qeltest::Utf8;

namespace {

// Rounds must stay at 1000 or fewer, because MakeScene numbers its scenes job * 1000 + round and
// two jobs would otherwise share content.
constexpr int kThreads = 4;
constexpr int kRounds = 50;

// What went wrong in one job; the main thread reports it.
using Failures = std::vector<std::string>;

// Records a failure and lets the job carry on, so code after a check has to cope with the checked
// condition being false. Each job passes its own vector, which is why no lock is needed.
void Check(Failures& failures, bool holds, const std::string& what)
{
    if (!holds)
        failures.push_back(what);
}

// Content that differs from job to job and round to round, so that a job
// reading another's data (a shared buffer, a mixed-up file) shows.
struct Scene {
    // Serves as the id of the body, the styles and the asset record, and starts each failure
    // message, so a message names its job and round.
    std::string tag;
    double tolerance;
    std::int32_t count;
    QEL::PersistentIdSetSet faceIds;
    QEL::PersistentIdSetSet edgeIds;
    std::vector<unsigned char> asset;
    std::vector<unsigned char> blob;
};

// Derives everything from n, so the reading side can compare against the same Scene. Job 2, round
// 17 gives n = 2017: tag "J2R17", tolerance 1/2020, count -14120, 377 asset bytes and 5118 blob
// bytes.
Scene MakeScene(int job, int round)
{
    const int n = job * 1000 + round;
    Scene s;
    s.tag = "J" + std::to_string(job) + "R" + std::to_string(round);
    // The added 3 keeps the divisor above zero for job 0, round 0, where the tolerance is 1/3 and
    // has no finite decimal form.
    s.tolerance = 1.0 / (3.0 + n);
    s.count = -7 * n - 1;
    s.faceIds = QEL::StandIn::Lists({{n, -2}, {n + 1}});
    s.edgeIds = QEL::StandIn::Lists({{-n - 3}});
    // The length varies with n too, so data mixed up between scenes can show in its size as well
    // as in its bytes. The cast keeps the low eight bits of each value.
    for (int i = 0; i < 300 + n % 97; ++i)
        s.asset.push_back(static_cast<unsigned char>(i * 31 + n));
    for (int i = 0; i < 5000 + n % 211; ++i)
        s.blob.push_back(static_cast<unsigned char>(i ^ n));
    return s;
}

// Copies the map into a std::map keyed by data id, so that two sets of ids compare with ==
// whatever order the indices have.
std::map<std::string, QEL::PersistentIdSetSet> Entries(const QEL::DataIdToPersistentIdMap& map)
{
    std::map<std::string, QEL::PersistentIdSetSet> entries;
    for (std::size_t i = 0; i < map.SubObjectCount(); ++i) {
        const UTF8String dataId = map.DataId(i);
        entries[QEL::StandIn::Str(dataId)] = map.PersistentID(dataId);
    }
    return entries;
}

// Covers the conversions that need neither a document nor a file: double, int, 8-bit text, matrix
// and list.
void TextRoundTrips(const Scene& s, Failures& failures)
{
    double tolerance = 0.0;
    Check(failures, XMLStrUtil::XMLStrToDouble(XStr(s.tolerance).unicodeForm(), tolerance),
          s.tag + ": a double's text parses");
    // Compares texts, not doubles: XStr writes 13 significant digits, so the parsed value may
    // differ from s.tolerance in its last bits. What must hold is that writing it again gives the
    // same text.
    Check(failures, Utf8(XStr(tolerance).unicodeForm()) == Utf8(XStr(s.tolerance).unicodeForm()),
          s.tag + ": a double's text is stable");
    // The count is negative in every scene, so the minus sign is exercised along with the digits.
    Check(failures, XMLStrUtil::XMLStrToInt(XStr(s.count).unicodeForm()) == s.count, s.tag + ": an int reads back");
    Check(failures, XMLStrUtil::XMLStrToAStr(XStr(s.tag.c_str()).unicodeForm()) == UTF8String(s.tag.c_str()),
          s.tag + ": an 8-bit text reads back");

    // The sixteen values are joined row by row with commas. Only 2 and -3.5 are compared
    // afterwards, with ==, because both are exact in binary and in their short decimal text.
    const double m[4][4] = {{1, 0, 0, s.tolerance}, {0, 1, 0, 2}, {0, 0, 1, -3.5}, {0, 0, 0, 1}};
    std::string text;
    for (const auto& row : m)
        for (double v : row)
            text += (text.empty() ? "" : ",") + Utf8(XStr(v).unicodeForm());
    QEL::Matrix3d transform;
    XMLStrUtil::GetTransfFromStr(UTF8String(text.c_str()), transform);
    Check(failures,
          !QEL::StandIn::IsIdentity(transform) && QEL::StandIn::ElementOf(transform, 1, 3) == 2.0 &&
              QEL::StandIn::ElementOf(transform, 2, 3) == -3.5,
          s.tag + ": a transform reads back");

    std::vector<UTF8String> pieces;
    // The input holds a blank before the first comma and nothing between the last two. Three
    // pieces are expected, so the empty one must be dropped and the blank trimmed from the tag.
    XMLStrUtil::SplitStr(UTF8String((s.tag + " , a,,b").c_str()), UTF8String(","), pieces);
    Check(failures, pieces.size() == 3 && pieces[0] == UTF8String(s.tag.c_str()), s.tag + ": a list splits");
}

void StyleRoundTrip(const Scene& s, Failures& failures)
{
    QEL::XMLStyle style(UTF8String(s.tag.c_str()), UTF16String(QEL_XML("Render")));
    const QEL::Color diffuse = QEL::StandIn::MakeColor(s.tolerance, 0.25, 0.5, 1.0);
    style.SetDiffuseColor(diffuse);
    style.SetDiffuseFactor(s.tolerance);
    // Queried in place of the original, so a value the copy constructor missed would fail the
    // check. Nothing passes through text here, so the doubles can be compared exactly.
    const QEL::XMLStyle copy(style);
    QEL::Color color;
    double factor = 0.0;
    Check(failures,
          copy.DiffuseColor(color) == QEL::kIsValueSpecified_Yes && color == diffuse &&
              copy.DiffuseFactor(factor) == QEL::kIsValueSpecified_Yes && factor == s.tolerance &&
              copy.Id() == UTF8String(s.tag.c_str()),
          s.tag + ": a render style's copy answers like the style");
}

// A document with a body whose persistent ids go inline and into the side
// file, a material style whose asset goes into the asset file and a blob;
// serialized into memory. Empty when a writer reported a loss.
std::string WriteScene(const Scene& s, const UTF16String& documentPath, Failures& failures)
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, XStr("Scene").unicodeForm(), nullptr);
    DOMElement* root = doc->getDocumentElement();

    // Two faces share the edge "Base", while "Rim" belongs to one face only. This difference is
    // what ReadScene relies on when it expects "Base" in the side file but not among the inline
    // ids.
    GEX::BodyBuilder builder;
    FACE* side = builder.Face({"Side"});
    FACE* bottom = builder.Face({"Bottom"});
    builder.Edge({"Base"}, {side, bottom});
    builder.Edge({"Rim"}, {side});
    QEL::XMLBrep brep(UTF8String(s.tag.c_str()), UTF16String(QEL_XML("Cup")), builder.Release(),
                      QEL::IBrep::kProducerGeometryType_Exact);
    // The keys repeat the names given to the builder, which is how each id list finds its face or
    // edge. Both faces share one list and both edges another.
    QEL::EditableDataIdToPersistentIdMap ids;
    ids.SetPersistentID(UTF8String("Side"), s.faceIds);
    ids.SetPersistentID(UTF8String("Bottom"), s.faceIds);
    ids.SetPersistentID(UTF8String("Base"), s.edgeIds);
    ids.SetPersistentID(UTF8String("Rim"), s.edgeIds);
    brep.AppendPersistentIDsToMap(ids);

    DOMElement* body = doc->createElement(XStr("Body").unicodeForm());
    root->appendChild(body);
    body->setAttribute(XStr("Tolerance").unicodeForm(), XStr(s.tolerance).unicodeForm());
    body->setAttribute(XStr("Count").unicodeForm(), XStr(s.count).unicodeForm());
    // One writer fills both places: the body element first, then the side file. CloseFile comes
    // last and its result tells whether the file was written. ReadScene later finds that file
    // through a SubObjectPersistentIdInfo element, which this function does not create itself.
    QEL::SubObjectPersistentIdWriter writer(doc);
    writer.WriteToXmlDocument(&brep, brep.Body(), body, nullptr);
    writer.WriteToExternalFile(brep.PersistentIDsMap(), brep.Id(), documentPath, root);
    writer.WriteBodyCountToExternalFile();
    Check(failures, writer.CloseFile(), s.tag + ": the .qelid file is written");

    QEL::XMLKorvaneStyle material(UTF8String(s.tag.c_str()), UTF16String(QEL_XML("Material")));
    // Text, size and bytes all come from the scene, so the reader's record can be compared field
    // by field.
    auto* asset = new QEL::KorvaneSerializedAsset;
    asset->text = UTF8String(s.tag.c_str());
    asset->size = s.asset.size();
    asset->data = new unsigned char[s.asset.size()];
    std::memcpy(asset->data, s.asset.data(), s.asset.size());
    material.SetSerializedAsset(asset);
    // The file name is computed from the document path. ReadScene calls the same function, so the
    // document need not mention this file.
    QEL::KorvaneBlobExternalFileWriter assetWriter(
        QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(documentPath));
    Check(failures, assetWriter.WriteKorvaneInfo(&material), s.tag + ": the asset record is taken");
    Check(failures, assetWriter.CloseQELKorvaneFile(), s.tag + ": the asset file is written");

    QEL::KorvaneBinaryDataExternalFileWriter blob(documentPath, UTF8String("Blob"));
    Check(failures, blob.Write(s.blob.data(), s.blob.size()), s.tag + ": the blob is written");
    DOMElement* data = doc->createElement(XStr("Data").unicodeForm());
    root->appendChild(data);
    // The blob's file name is chosen by its writer, so unlike the asset file's it must be stored
    // in the document for ReadScene to find.
    data->setAttribute(XStr("File").unicodeForm(), blob.KorvaneBlobFileName().Value());

    DOMImplementationLS* ls =
        static_cast<DOMImplementationLS*>(DOMImplementationRegistry::getDOMImplementation(XStr("LS").unicodeForm()));
    DOMLSSerializer* serializer = ls->createLSSerializer();
    DOMLSOutput* output = ls->createLSOutput();
    // The target lives on the stack and keeps the bytes itself, so the text is still there after
    // the output, the serializer and the document are released.
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(XStr("UTF-8").unicodeForm());
    const bool written = serializer->write(doc, output);
    output->release();
    serializer->release();
    // Frees the whole tree, so root, body and data must not be used after this point.
    doc->release();
    Check(failures, written, s.tag + ": the document serializes");
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// Expects the side files that WriteScene left for the same path and the same scene; a later
// round's files would not match.
void ReadScene(const Scene& s, const std::string& xml, const UTF16String& documentPath, Failures& failures)
{
    const qeltest::ParsedDocument parsed(xml);
    DOMElement* root = parsed.Root();
    Check(failures, root != nullptr, s.tag + ": the document parses");
    // All later steps look elements up in the document, so without a root there is nothing left to
    // compare.
    if (!root)
        return;
    // Gives the first element of that name in document order, or null. The checks below test the
    // pointer before using it, so a missing element is recorded as a failure and does not crash
    // the job.
    auto first = [&](const char* name) {
        DOMNodeList* found = parsed.Doc()->getElementsByTagName(XStr(name).unicodeForm());
        return found->getLength() > 0 ? static_cast<DOMElement*>(found->item(0)) : nullptr;
    };

    DOMElement* body = first("Body");
    double tolerance = 0.0;
    // The order of the conditions matters: body is tested before it is used, and tolerance is
    // filled by the second condition before the third reads it.
    Check(failures,
          body && XMLStrUtil::XMLStrToDouble(body->getAttribute(XStr("Tolerance").unicodeForm()), tolerance) &&
              Utf8(XStr(tolerance).unicodeForm()) == Utf8(XStr(s.tolerance).unicodeForm()) &&
              XMLStrUtil::XMLStrToInt(body->getAttribute(XStr("Count").unicodeForm())) == s.count,
          s.tag + ": the body's attributes read back");

    const std::map<std::string, QEL::PersistentIdSetSet> all = {
        {"Side", s.faceIds}, {"Bottom", s.faceIds}, {"Base", s.edgeIds}, {"Rim", s.edgeIds}};
    QEL::SubObjectPersistentIdReader reader;
    if (body) {
        QEL::EditableDataIdToPersistentIdMap inlineIds;
        reader.ReadSubObjectPersistentIdsFromXML(body, inlineIds);
        // Works on a copy because the side file is compared with the full set further down.
        std::map<std::string, QEL::PersistentIdSetSet> inlineExpected = all;
        inlineExpected.erase("Base");  // two adjacent faces: side file only
        Check(failures, Entries(inlineIds) == inlineExpected, s.tag + ": the inline ids read back");
    }

    DOMElement* info = first("SubObjectPersistentIdInfo");
    UTF16String sideFile;
    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    // Each condition prepares the next: the path is resolved into sideFile, the file is loaded
    // into maps, and the size is known to be 1 before begin() is dereferenced. A scene writes one
    // body, hence one map, under the tag.
    Check(failures,
          info && QEL::XMLUtils::GetFilePathInsideDocumentFolder(info, documentPath, sideFile) &&
              reader.LoadSubObjectPersistentIds(sideFile, maps) && maps.size() == 1 &&
              maps.count(UTF8String(s.tag.c_str())) == 1 && Entries(*maps.begin()->second) == all,
          s.tag + ": the side file's ids read back");
    // The loaded maps belong to this function, so they are deleted whether or not the check held.
    for (auto& m : maps)
        delete m.second;

    std::map<UTF8String, QEL::KorvaneSerializedAsset*> assets;
    // The reader is a temporary that is gone after this statement; the records in assets are used
    // and deleted below.
    const bool loaded =
        QEL::KorvaneBlobExternalFileReader(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(documentPath))
            .LoadKorvaneFromExternalFile(assets);
    const auto asset = assets.find(UTF8String(s.tag.c_str()));
    // The search result is compared with end() before it is dereferenced, so a missing record only
    // fails the check.
    Check(failures,
          loaded && assets.size() == 1 && asset != assets.end() && asset->second->text == UTF8String(s.tag.c_str()) &&
              std::vector<unsigned char>(asset->second->data, asset->second->data + asset->second->size) == s.asset,
          s.tag + ": the material asset reads back");
    for (auto& a : assets)
        delete a.second;

    DOMElement* data = first("Data");
    // Filled with a value other than zero, so that bytes the reader leaves untouched are unlikely
    // to pass for blob content. Read must also report the full size.
    std::vector<unsigned char> buffer(s.blob.size(), 0xEE);
    Check(failures,
          data &&
              QEL::KorvaneBinaryDataExternalFileReader(documentPath,
                                                       UTF16String(data->getAttribute(XStr("File").unicodeForm())))
                      .Read(buffer.data(), buffer.size()) == buffer.size() &&
              buffer == s.blob,
          s.tag + ": the blob reads back");
}

// The body of one thread. The folder is created once per job and outlives its rounds, so a round
// finds the previous round's side files in place.
void RunJob(int job, Failures& failures)
{
    const qeltest::TempDir dir;
    for (int round = 0; round < kRounds; ++round) {
        const Scene s = MakeScene(job, round);
        // Each round rewrites the same document and side files: a writer
        // replacing the previous round's file must not disturb what it reads.
        const UTF16String documentPath{UTF8String(dir.File("scene.xml").c_str())};
        TextRoundTrips(s, failures);
        StyleRoundTrip(s, failures);
        // The document itself passes to ReadScene as a string in memory; the path only tells the
        // writers and readers where the side files belong.
        const std::string xml = WriteScene(s, documentPath, failures);
        if (!xml.empty())
            ReadScene(s, xml, documentPath, failures);
    }
}

}  // namespace

TEST(ConcurrentJobs, EveryRoundTripOfEveryJobComesBackAsWritten)
{
    // One DOM insertion on this thread before the jobs start: Xerces fills a
    // static table on the first insertion, without a lock.
    {
        // Confined to its own block, so the warm-up document is gone before a job starts.
        const qeltest::ParsedDocument warmUp("<a/>");
        warmUp.Root()->appendChild(warmUp.Doc()->createElement(XStr("b").unicodeForm()));
    }

    // Sized once and never grown, because every thread holds a reference to its element and a
    // reallocation would leave those dangling. std::ref is needed since std::thread copies its
    // arguments.
    std::vector<Failures> failures(kThreads);
    std::vector<std::thread> jobs;
    for (int job = 0; job < kThreads; ++job)
        jobs.emplace_back(RunJob, job, std::ref(failures[job]));
    // All jobs are joined before the first result is read; the join is what makes a job's entries
    // visible to this thread without a lock.
    for (std::thread& t : jobs)
        t.join();

    for (int job = 0; job < kThreads; ++job) {
        SCOPED_TRACE("job " + std::to_string(job));
        // An expectation, not an assertion, so the remaining jobs are still reported after one has
        // failed. Only the first message is printed, with the total count.
        EXPECT_TRUE(failures[job].empty())
            << failures[job].size()
            << " failed checks, the first: " << (failures[job].empty() ? "" : failures[job].front());
    }
}
