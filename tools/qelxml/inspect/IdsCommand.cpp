/*
 * Lists a scene document's persistent ids as one JSON object, first those held inline, then those
 * of the side files it links to. Options are settled before the document is opened. A side file is
 * first walked for damage with its output discarded, then loaded through the library and written
 * body by body. A failure on a side file is reported and raises the exit status, while the listing
 * goes on with the next link. The loops over elements, bodies and entries stop when the writer
 * says so, and the brackets are still closed after them.
 */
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
#include "common/Progress.h"
#include "inspect/FileIdentity.h"
#include "inspect/Finding.h"
#include "inspect/JsonWriter.h"
#include "inspect/SceneDocument.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"

using namespace xercesc;

namespace qelxml {

namespace {

const char kUsage[] =
    "usage: qelxml ids [--max-output BYTES] [--json] [-q] [--progress|--no-progress] [LIMITS] DOCUMENT.xml\n"
    "\n"
    "Prints as JSON the persistent ids of the document's bodies: those written\n"
    "inline (\"Face\" and \"Edge\" elements under a body element) and those in the\n"
    "side files that \"SubObjectPersistentIdInfo\" elements point to. The document\n"
    "is parsed without loading DTDs or external entities; a DOCTYPE with an internal\n"
    "subset is refused. A side file is followed only inside the document's folder.\n"
    "The reason of a failure goes to standard error. Each side file is read once,\n"
    "however many elements point to it: the later ones name the first\n"
    "(\"sameFileAs\").\n"
    "\n"
    "  --max-output BYTES  stop the listing after about this many bytes (default\n"
    "                      1073741824; 0 for no limit)\n"
    "  --json              the output is JSON already (accepted for scripts that\n"
    "                      pass it to every command)\n"
    "  -q, --quiet         print nothing on standard output: the exit status answers\n"
    "  --progress, --no-progress\n"
    "                      show progress on standard error always, or never (by\n"
    "                      default: on a terminal, for work of 64 MiB or a second)\n"
    "  LIMITS              --max-nodes N, --max-attributes N, --max-names N: what\n"
    "                      the document may hold, as for qelxml check (its --help)\n"
    "\n"
    "Exit status: 0 done, 1 the document is no well-formed XML, or a side file is\n"
    "damaged, missing or outside the folder, 2 trouble: wrong usage, a document\n"
    "that cannot be opened or is refused, an output stopped at its limit or\n"
    "standard output that cannot be written.\n";

// Adds an "entries" member to the object the caller has open, one line per sub-object. Two lists,
// 4 and 5, then 6, of data id "F1" come out as {"dataId": "F1", "persistentIds": [[4, 5], [6]]};
// the inner arrays stay on the line because they take that from the object.
void WriteEntries(JsonWriter& json, const QEL::DataIdToPersistentIdMap& map)
{
    json.Key("entries");
    json.BeginArray();
    // Asked once per entry and not inside one: an entry begun is written whole, so the limit can
    // be overrun by that much.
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

// Returns the exit status. Usage errors and a document that does not load end the run before any
// JSON is written; later failures only raise the status, so the brackets are still balanced at the
// end.
int RunIds(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string maxOutput;
    std::string maxNodes;
    std::string maxAttributes;
    std::string maxNames;
    bool jsonFlag = false;
    bool quiet = false;
    bool progressOn = false;
    bool progressOff = false;
    const int early = line.Parse(kUsage, {{"--max-output", &maxOutput, nullptr},
                                          {"--json", nullptr, &jsonFlag},
                                          {"--quiet", nullptr, &quiet},
                                          {"-q", nullptr, &quiet},
                                          {"--progress", nullptr, &progressOn},
                                          {"--no-progress", nullptr, &progressOff},
                                          {"--max-nodes", &maxNodes, nullptr},
                                          {"--max-attributes", &maxAttributes, nullptr},
                                          {"--max-names", &maxNames, nullptr}});
    if (early != CommandLine::kGoOn)
        return early;
    SetProgressMode(progressOn, progressOff);
    DocumentLimits limits;
    std::string badOption;
    if (!LimitsFromOptions(maxNodes, maxAttributes, maxNames, limits, badOption))
        return UsageError(badOption + " takes a number", kUsage);
    if (line.Operands().size() != 1)
        return UsageError("ids takes exactly one document", kUsage);
    // Without the option the default stands; a given 0 reaches the writer as it is, which takes it
    // as no limit.
    std::uint64_t limit = kDefaultMaxOutput;
    if (!maxOutput.empty() && !ParseByteCount(maxOutput, limit))
        return UsageError("--max-output takes a number of bytes (0 for no limit)", kUsage);
    const std::string& path = line.Operands()[0];
    const std::string problem = PathProblem(path);
    if (!problem.empty())
        return FileError(path, "cannot open: " + problem);
    SceneDocument scene(path, limits);
    if (!scene.Load()) {
        // The reason is reported in either case and only the status differs: a message that begins
        // with "refused:" maps to DOCUMENT_REFUSED, a trouble code, and keeps the status of
        // FileError, while a parse error maps to XML_NOT_WELL_FORMED and gives kExitDamaged.
        const int trouble = FileError(path, scene.Error());
        return IsTroubleCode(SceneLoadCode(scene.Error())) ? trouble : kExitDamaged;
    }

    const QEL::XStr idName("ID");
    QEL::SubObjectPersistentIdReader reader;
    int status = kExitOk;

    // With --quiet the stream is null, so no bytes are counted and the limit is never reached: the
    // side files are all still checked and the exit status covers the whole document.
    JsonWriter json(quiet ? nullptr : stdout, limit);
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
        // An element without the attribute still gets its "id" member, as null, which tells it
        // from an empty ID.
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
        // Each link gets an object of its own whatever comes of it, so each way out of this round
        // has to end the object first.
        json.BeginObject();
        SideFileLink link = scene.OpenSideFile(element);
        json.Key("path");
        if (link.hasPath)
            json.String(link.path);
        else
            json.Null();
        std::string identity;
        if (link.file) {
            // The identity lets two spellings of one file share a key. Where none can be had the
            // resolved path serves, which still catches links that resolve alike.
            identity = FileIdentity(link.resolved);
            if (identity.empty())
                identity = link.resolved;
        }
        // A link that opened no file never matches, so each broken link reports its own error even
        // when several name the same path.
        const auto earlier = link.file ? read.find(identity) : read.end();
        if (earlier != read.end()) {
            json.Key("sameFileAs");
            json.String(earlier->second);
            json.EndObject();
            continue;
        }
        // Entered before the file is checked, so a damaged file is also read and reported once.
        if (link.file)
            read.emplace(identity, link.path);
        if (!link.file) {
            json.Key("error");
            json.String(link.error);
            json.EndObject();
            // Goes from the least known to the most: no Path at all, a Path that resolves to
            // nothing inside the folder (quoted as written), then a file that did not open. The
            // first two are reported against the document, as there is no side file to name.
            if (!link.hasPath)
                FileError(path, "a SubObjectPersistentIdInfo element has no Path attribute");
            else if (link.resolved.empty())
                FileError(path, "the side file \"" + link.written +
                                    "\" names no file inside the document's folder; "
                                    "not followed");
            else
                FileError(link.path, link.error);
            status = WorseStatus(status, kExitDamaged);
            continue;
        }
        QEL::WindowedInput bytes(link.file->Get(), link.file->Size(), QEL::ByteOrder::SideFileSwap());
        JsonWriter discard(nullptr);
        Progress progress(link.path, link.file->Size());
        // Run only for its verdict: the writer has no stream, and what counts is the result, with
        // the first damaged offset and the reason.
        const DecodeResult check = SideFileListing(bytes, discard, false, &progress).List(SideFileFormat::QelId);

        // The library reads the very file that was checked, not whatever the
        // path names by now.
        std::map<QEL::UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
        // The name can stand for the open descriptor, so link.file has to stay open until the
        // library has read it.
        const bool loaded = reader.LoadSubObjectPersistentIds(
            QEL::UTF16String(QEL::UTF8String(link.file->SameFilePath().c_str())), maps);
        // Takes over the loaded maps, which come back as raw pointers, and frees them at the end
        // of this round; the pointers in maps may be used only until then.
        std::vector<std::unique_ptr<QEL::EditableDataIdToPersistentIdMap>> owned;
        for (auto& entry : maps)
            owned.emplace_back(entry.second);
        json.Key("loaded");
        json.Bool(loaded);
        // Damage does not end the item: the bodies the library did load are listed after it.
        if (check.damaged) {
            OffsetReasonMember(json, "damage", check.damageOffset, check.reason);
            FileError(link.path, "damaged at offset " + std::to_string(check.damageOffset) + ": " + check.reason);
            status = WorseStatus(status, kExitDamaged);
        }
        json.Key("bodies");
        json.BeginArray();
        // The bodies come out in the order of their ids, as the map sorts them, not in the order
        // of the file.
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
    // The writer goes on writing past its limit, which is what lets the arrays above be closed and
    // this member still be added.
    if (json.LimitReached()) {
        json.Key("truncated");
        json.String("output limit of " + std::to_string(json.Limit()) + " bytes reached");
        status = WorseStatus(status, FileError(path, "output stopped at the limit of " + std::to_string(json.Limit()) +
                                                         " bytes (--max-output); the listing is not complete"));
    }
    json.Finish();
    return status;
}

}  // namespace qelxml
