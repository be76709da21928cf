#include "inspect/IdsCommand.h"

#include "common/Text.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

#include "common/CommandLine.h"
#include "inspect/FileIdentity.h"
#include "inspect/JsonWriter.h"
#include "inspect/SceneDocument.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"

using namespace xercesc;

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml ids [--max-output BYTES] [LIMITS] DOCUMENT.xml\n"
                      "\n"
                      "Prints as JSON the persistent ids of the document's bodies: those written\n"
                      "inline (\"Face\" and \"Edge\" elements under a body element) and those in the\n"
                      "side files that \"SubObjectPersistentIdInfo\" elements point to. The document\n"
                      "is parsed without loading DTDs or external entities; a DOCTYPE with an internal\n"
                      "subset is refused. A side file is followed only inside the document's folder.\n"
                      "The exit status is 1 when the document or a side file cannot be read, a side\n"
                      "file is damaged or the output stopped at its limit; the reason goes to\n"
                      "standard error. Each side file is read once, however many elements point\n"
                      "to it: the later ones name the first (\"sameFileAs\").\n"
                      "\n"
                      "  --max-output BYTES  stop the listing after about this many bytes (default\n"
                      "                      1073741824; 0 for no limit)\n"
                      "  LIMITS              --max-nodes N, --max-attributes N, --max-names N: what\n"
                      "                      the document may hold, as for qelxml check (its --help)\n";

void WriteEntries(JsonWriter& json, const QEL::DataIdToPersistentIdMap& map)
{
    json.Key("entries");
    json.BeginArray();
    for (std::size_t i = 0; i < map.SubObjectCount() && !json.Stopped(); ++i) {
        const QEL::UTF8String dataId = map.DataId(i);
        const QEL::PersistentIdSetSet& lists = map.PersistentID(dataId);
        json.BeginObject(true);
        json.Key("dataId");
        json.String(Utf8Bytes(dataId));
        json.Key("persistentIds");
        json.BeginArray();
        for (std::size_t l = 0; l < lists.Size(); ++l) {
            const QEL::PersistentIdSet& list = lists[l];
            json.BeginArray();
            for (std::size_t k = 0; k < list.Size(); ++k)
                json.Int(list[k]);
            json.EndArray();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

int RunIds(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string maxOutput;
    std::string maxNodes;
    std::string maxAttributes;
    std::string maxNames;
    const int early = line.Parse(kUsage, {{"--max-output", &maxOutput, nullptr},
                                          {"--max-nodes", &maxNodes, nullptr},
                                          {"--max-attributes", &maxAttributes, nullptr},
                                          {"--max-names", &maxNames, nullptr}});
    if (early != CommandLine::kGoOn)
        return early;
    DocumentLimits limits;
    std::string badOption;
    if (!LimitsFromOptions(maxNodes, maxAttributes, maxNames, limits, badOption))
        return UsageError(badOption + " takes a number", kUsage);
    if (line.Operands().size() != 1)
        return UsageError("ids takes exactly one document", kUsage);
    std::uint64_t limit = kDefaultMaxOutput;
    if (!maxOutput.empty() && !ParseByteCount(maxOutput, limit))
        return UsageError("--max-output takes a number of bytes (0 for no limit)", kUsage);
    const std::string& path = line.Operands()[0];
    const std::string problem = PathProblem(path);
    if (!problem.empty())
        return FileError(path, "cannot open: " + problem);
    SceneDocument scene(path, limits);
    if (!scene.Load())
        return FileError(path, scene.Error());

    const QEL::XStr idName("ID");
    QEL::SubObjectPersistentIdReader reader;
    int status = kExitOk;

    JsonWriter json(stdout, limit);
    json.BeginObject();
    json.Key("document");
    json.String(path);

    json.Key("inline");
    json.BeginArray();
    for (DOMElement* element : scene.Elements()) {
        if (json.Stopped())
            break;
        if (!SceneDocument::HasInlineIds(element))
            continue;
        QEL::EditableDataIdToPersistentIdMap map;
        reader.ReadSubObjectPersistentIdsFromXML(element, map);
        json.BeginObject();
        json.Key("element");
        json.String(Utf8(element->getTagName()));
        json.Key("id");
        QEL::UTF8String id;
        if (QEL::XMLUtils::GetNodeAttribute(element, idName.unicodeForm(), id))
            json.String(Utf8Bytes(id));
        else
            json.Null();
        WriteEntries(json, map);
        json.EndObject();
    }
    json.EndArray();

    json.Key("sideFiles");
    json.BeginArray();
    // The side files read so far, by the file their resolved path names
    // (on Windows "Scene.QELID" names "scene.qelid"): each is read once.
    std::map<std::string, std::string> read;
    for (DOMElement* element : scene.Named("SubObjectPersistentIdInfo")) {
        if (json.Stopped())
            break;
        json.BeginObject();
        SideFileLink link = scene.OpenSideFile(element);
        json.Key("path");
        if (link.hasPath)
            json.String(link.path);
        else
            json.Null();
        std::string identity;
        if (link.file) {
            identity = FileIdentity(link.resolved);
            if (identity.empty())
                identity = link.resolved;
        }
        const auto earlier = link.file ? read.find(identity) : read.end();
        if (earlier != read.end()) {
            json.Key("sameFileAs");
            json.String(earlier->second);
            json.EndObject();
            continue;
        }
        if (link.file)
            read.emplace(identity, link.path);
        if (!link.file) {
            json.Key("error");
            json.String(link.error);
            json.EndObject();
            if (!link.hasPath)
                FileError(path, "a SubObjectPersistentIdInfo element has no Path attribute");
            else if (link.resolved.empty())
                FileError(path, "the side file \"" + link.written +
                                    "\" names no file inside the document's folder; "
                                    "not followed");
            else
                FileError(link.path, link.error);
            status = kExitFileError;
            continue;
        }
        QEL::WindowedInput bytes(link.file->Get(), link.file->Size(), QEL::ByteOrder::SideFileSwap());
        JsonWriter discard(nullptr);
        const DecodeResult check = SideFileListing(bytes, discard, false).List(SideFileFormat::QelId);

        // The library reads the very file that was checked, not whatever the
        // path names by now.
        std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        const bool loaded = reader.LoadSubObjectPersistentIds(
            QEL::UTF16String(QEL::UTF8String(link.file->SameFilePath().c_str())), maps);
        std::vector<std::unique_ptr<QEL::EditableDataIdToPersistentIdMap>> owned;
        for (auto& entry : maps)
            owned.emplace_back(entry.second);
        json.Key("loaded");
        json.Bool(loaded);
        if (check.damaged) {
            OffsetReasonMember(json, "damage", check.damageOffset, check.reason);
            FileError(link.path, "damaged at offset " + std::to_string(check.damageOffset) + ": " + check.reason);
            status = kExitFileError;
        }
        json.Key("bodies");
        json.BeginArray();
        for (const auto& entry : maps) {
            if (json.Stopped())
                break;
            json.BeginObject();
            json.Key("bodyId");
            json.String(Utf8Bytes(entry.first));
            WriteEntries(json, *entry.second);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    if (json.LimitReached()) {
        json.Key("truncated");
        json.String("output limit of " + std::to_string(json.Limit()) + " bytes reached");
        status = FileError(path, "output stopped at the limit of " + std::to_string(json.Limit()) +
                                     " bytes (--max-output); the listing is not complete");
    }
    json.Finish();
    return status;
}

}  // namespace qelxml
