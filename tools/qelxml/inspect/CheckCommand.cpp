#include "inspect/CheckCommand.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <qel_api/UTF8String.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

#include "common/CommandLine.h"
#include "common/Text.h"
#include "inspect/FileIdentity.h"
#include "inspect/FileKind.h"
#include "inspect/JsonWriter.h"
#include "inspect/SceneDocument.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"
#include "side_files/SideFileName.h"

using xercesc::DOMElement;

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml check [--format qelid|qelkorvane] [--json] [LIMITS] FILE...\n"
                      "\n"
                      "Checks each file and prints one line for it on standard output, starting\n"
                      "with its path: \"PATH: ok (...)\", \"PATH: damaged at offset N: reason\",\n"
                      "\"PATH: cannot open: reason\" or \"PATH: unknown kind: ...\". The kind goes by\n"
                      "the extension: .qelid and .qelkorvane files are decoded field by field,\n"
                      ".qelkorvaneblob(3) files are raw bytes (only opened), and a .xml scene\n"
                      "document is checked as a whole: it parses safely; each side file its\n"
                      "\"SubObjectPersistentIdInfo\" elements point to stays inside its folder and is\n"
                      "sound; which bodies have persistent ids inline, in a side file, in neither\n"
                      "or in both; the material asset file and binary-data files next to it where\n"
                      "present. A scene's line is followed by one indented line per part.\n"
                      "Each file is read once: a file named again, or named beside a scene it is\n"
                      "a part of (qelxml check DIR/*), gets the verdict of that check.\n"
                      "The exit status is 0 only when every file is sound, 1 otherwise.\n"
                      "\n"
                      "  --format F   check every file as F instead of going by its extension\n"
                      "  --json       one JSON object per file and line instead: \"path\", \"sound\",\n"
                      "               \"verdict\" (the text of the line), \"damage\" (offset and\n"
                      "               reason of the first damage, when there is one) and, for a\n"
                      "               scene, its \"parts\" in the same form\n"
                      "\n"
                      "LIMITS: a scene document holding more than these is refused before it is\n"
                      "parsed, so that time and memory stay in proportion to its size:\n"
                      "  --max-nodes N       elements, attributes, texts and comments together\n"
                      "                      (default 1000000)\n"
                      "  --max-attributes N  attributes of one element (default 256)\n"
                      "  --max-names N       distinct element and attribute names (default 10000)\n";

// The outcome of one file: the line's text after "PATH: ", and where the
// first damage is when it is damaged.
struct Verdict {
    Verdict() = default;
    Verdict(bool isSound, std::string line) : sound(isSound), text(std::move(line)) {}

    bool sound = false;
    std::string text;
    bool damaged = false;
    std::uint64_t damageOffset = 0;
    std::string damageReason;
    /// Of a scene: the part the first damage is in.
    std::string damagedPart;
};

// One indented line below a scene's: a part (a file, a body) and its
// verdict; `counted` when it is one of the scene's problems or a sound part,
// not a remark.
struct PartLine {
    std::string what;
    Verdict verdict;
    /// The file checked, resolved, for a part that is one.
    std::string file;
};

Verdict CheckSideFile(QEL::WindowedInput& input, SideFileFormat format, std::vector<std::string>* bodyIds = nullptr)
{
    JsonWriter discard(nullptr);
    DecodeResult result = SideFileListing(input, discard, false).List(format);
    if (bodyIds)
        *bodyIds = std::move(result.bodyIds);
    if (result.damaged) {
        Verdict verdict{false, "damaged at offset " + std::to_string(result.damageOffset) + ": " + result.reason};
        verdict.damaged = true;
        verdict.damageOffset = result.damageOffset;
        verdict.damageReason = result.reason;
        return verdict;
    }
    return {true, std::string("ok (") + FormatName(format) + ", " + result.summary + ")"};
}

Verdict CheckSideFile(QEL::InputFile& file, SideFileFormat format, std::vector<std::string>* bodyIds = nullptr)
{
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    return CheckSideFile(input, format, bodyIds);
}

Verdict CheckSideFile(const std::string& path, SideFileFormat format)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return {false, "cannot open: " + file.Error()};
    return CheckSideFile(file, format);
}

Verdict BinaryData(const QEL::InputFile& file)
{
    return {true, "ok (binary data, " + Plural(file.Size(), "byte", "bytes") + ")"};
}

Verdict CheckBinaryData(const std::string& path)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return {false, "cannot open: " + file.Error()};
    return BinaryData(file);
}

Verdict CheckUnknown(const std::string& path)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return {false, "cannot open: " + file.Error()};
    std::string hint = "unknown kind: not a .qelid, .qelkorvane, .qelkorvaneblob or .xml file by its name";
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    for (SideFileFormat format : {SideFileFormat::QelId, SideFileFormat::QelKorvane}) {
        if (!input.RewindTo(0))
            break;
        const Verdict verdict = CheckSideFile(input, format);
        if (verdict.sound)
            return {false, hint + "; its bytes decode cleanly as a ." + FormatName(format) + " file (--format " +
                               FormatName(format) + " checks it as one)"};
    }
    if (LooksLikeXml(file.Get()))
        hint += "; it looks like an XML document (scene documents are checked when named .xml)";
    return {false, hint};
}

// The lines of a whole-scene check: its parts, each with its own verdict.
class SceneCheck {
public:
    SceneCheck(const std::string& path, const DocumentLimits& limits) : m_scene(path, limits) {}

    Verdict Run()
    {
        if (!m_scene.Load())
            return {false, m_scene.Error()};
        CheckSideFiles();
        CheckBodies();
        CheckNeighbours();
        if (m_problems == 0)
            return {true, "ok (scene, " + m_summary + ")"};
        return {false, "not sound (" + Plural(m_problems, "problem", "problems") + ", below)"};
    }

    const std::vector<PartLine>& Parts() const { return m_parts; }

private:
    void Part(const std::string& what, const Verdict& verdict, const std::string& file = std::string())
    {
        m_parts.push_back({what, verdict, file});
        if (!verdict.sound)
            ++m_problems;
    }
    void Remark(const std::string& what, const std::string& text)
    {
        m_parts.push_back({what, Verdict(true, text), ""});
    }

    void CheckSideFiles()
    {
        for (DOMElement* info : m_scene.Named("SubObjectPersistentIdInfo")) {
            SideFileLink link = m_scene.OpenSideFile(info);
            if (!link.hasPath) {
                Part("SubObjectPersistentIdInfo", {false, "no Path attribute"});
                continue;
            }
            const std::string name = link.path;
            if (!m_checked.insert(link.resolved.empty() ? name : link.resolved).second)
                continue;
            if (!link.file) {
                Part(name, {false, link.error});
                continue;
            }
            std::vector<std::string> bodyIds;
            Part(name, CheckSideFile(*link.file, SideFileFormat::QelId, &bodyIds), link.resolved);
            for (const std::string& id : bodyIds)
                m_sideFileBodies.emplace(id, name);
        }
    }

    void CheckBodies()
    {
        std::size_t inlineOnly = 0;
        std::size_t sideOnly = 0;
        std::size_t neither = 0;
        std::set<std::string> seen;
        const std::vector<DOMElement*> bodies = m_scene.Bodies();
        for (DOMElement* body : bodies) {
            QEL::UTF8String id;
            const bool hasId = QEL::XMLUtils::GetNodeAttribute(body, QEL::XStr("ID").unicodeForm(), id);
            const std::string label =
                "body " + (hasId ? Utf8Bytes(id) : "<" + Utf8(body->getTagName()) + " without ID>");
            const bool inlineIds = SceneDocument::HasInlineIds(body);
            const auto side = hasId ? m_sideFileBodies.find(Utf8Bytes(id)) : m_sideFileBodies.end();
            if (hasId)
                seen.insert(Utf8Bytes(id));
            if (inlineIds && side != m_sideFileBodies.end()) {
                Part(label, {false, "persistent ids both inline and in " + side->second +
                                        "; a reader takes one form or mixes both"});
            } else if (inlineIds) {
                ++inlineOnly;
            } else if (side != m_sideFileBodies.end()) {
                ++sideOnly;
            } else {
                ++neither;
                Remark(label, "no persistent ids, neither inline nor in a side file");
            }
        }
        for (const auto& entry : m_sideFileBodies)
            if (!seen.count(entry.first))
                Remark("body " + entry.first + " of " + entry.second, "no body element has this ID");
        m_summary = Plural(bodies.size(), "body", "bodies") + ": " + std::to_string(inlineOnly) + " with ids inline, " +
                    std::to_string(sideOnly) + " in a side file, " + std::to_string(neither) + " with none";
    }

    // The material asset file and binary-data files that belong to the
    // document by name, where present: followed by the rule of a "Path", so
    // a link there to a file outside the folder is not read.
    void CheckNeighbours()
    {
        const QEL::UTF16String& document = m_scene.Path16();
        std::vector<std::pair<QEL::UTF16String, bool>> names;
        names.emplace_back(
            QEL::SideFileName::FileName(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document)), true);
        for (const char* type : {"VORMAssetReferencesBlob", "other"})
            names.emplace_back(
                QEL::KorvaneBinaryDataExternalFileWriter(document, QEL::UTF8String(type)).KorvaneBlobFileName(), false);
        const boost::filesystem::path folder = boost::filesystem::path(m_scene.Path()).parent_path();
        for (const auto& name : names) {
            const std::string shown = (folder / Narrow(name.first)).string();
            if (!Present(shown))
                continue;
            SideFileLink link = m_scene.OpenNeighbour(name.first);
            if (!link.file)
                Part(shown, {false, link.error});
            else if (name.second)
                Part(shown, CheckSideFile(*link.file, SideFileFormat::QelKorvane), link.resolved);
            else
                Part(shown, BinaryData(*link.file), link.resolved);
        }
    }

    static bool Present(const std::string& path)
    {
        boost::system::error_code error;
        return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
    }

    SceneDocument m_scene;
    std::vector<PartLine> m_parts;
    std::size_t m_problems = 0;
    std::set<std::string> m_checked;
    std::multimap<std::string, std::string> m_sideFileBodies;
    std::string m_summary;
};

// What one operand comes to: its verdict and, for a scene, its parts.
struct FileCheck {
    Verdict verdict;
    std::vector<PartLine> parts;
};

FileCheck CheckOne(const std::string& path, const std::string& formatName, SideFileFormat forced,
                   const DocumentLimits& limits)
{
    FileCheck check;
    SideFileFormat format = forced;
    const std::string problem = PathProblem(path);
    if (!problem.empty()) {
        check.verdict = {false, "cannot open: " + problem};
    } else if (!formatName.empty() || FormatFromPath(path, format)) {
        check.verdict = CheckSideFile(path, format);
    } else if (KindFromPath(path) == FileKind::Scene) {
        SceneCheck scene(path, limits);
        check.verdict = scene.Run();
        check.parts = scene.Parts();
        for (const PartLine& part : check.parts) {
            if (part.verdict.damaged && !check.verdict.damaged) {
                check.verdict.damaged = true;
                check.verdict.damageOffset = part.verdict.damageOffset;
                check.verdict.damageReason = part.verdict.damageReason;
                check.verdict.damagedPart = part.what;
            }
        }
    } else if (KindFromPath(path) == FileKind::BinaryData) {
        check.verdict = CheckBinaryData(path);
    } else {
        check.verdict = CheckUnknown(path);
    }
    return check;
}

void JsonVerdict(JsonWriter& json, const char* name, const std::string& what, const Verdict& verdict)
{
    json.Key(name);
    json.String(what);
    json.Key("sound");
    json.Bool(verdict.sound);
    json.Key("verdict");
    json.String(verdict.text);
    if (verdict.damaged) {
        json.Key("damage");
        json.BeginObject(true);
        if (!verdict.damagedPart.empty()) {
            json.Key("part");
            json.String(verdict.damagedPart);
        }
        json.Key("offset");
        json.UInt(verdict.damageOffset);
        json.Key("reason");
        json.String(verdict.damageReason);
        json.EndObject();
    }
}

void PrintJson(const std::string& path, const FileCheck& check)
{
    JsonWriter json(stdout);
    json.BeginObject(true);
    JsonVerdict(json, "path", path, check.verdict);
    if (!check.parts.empty() || KindFromPath(path) == FileKind::Scene) {
        json.Key("parts");
        json.BeginArray(true);
        for (const PartLine& part : check.parts) {
            json.BeginObject(true);
            JsonVerdict(json, "part", part.what, part.verdict);
            json.EndObject();
        }
        json.EndArray();
    }
    json.Finish();
}

void PrintLines(const std::string& path, const FileCheck& check)
{
    std::printf("%s: %s\n", Printable(path).c_str(), Printable(check.verdict.text).c_str());
    for (const PartLine& part : check.parts)
        std::printf("  %s: %s\n", Printable(part.what).c_str(), Printable(part.verdict.text).c_str());
}

}  // namespace

int RunCheck(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string formatName;
    bool json = false;
    std::string maxNodes;
    std::string maxAttributes;
    std::string maxNames;
    const int early = line.Parse(kUsage, {{"--format", &formatName, nullptr},
                                          {"--json", nullptr, &json},
                                          {"--max-nodes", &maxNodes, nullptr},
                                          {"--max-attributes", &maxAttributes, nullptr},
                                          {"--max-names", &maxNames, nullptr}});
    if (early != CommandLine::kGoOn)
        return early;
    DocumentLimits limits;
    std::string badOption;
    if (!LimitsFromOptions(maxNodes, maxAttributes, maxNames, limits, badOption))
        return UsageError(badOption + " takes a number", kUsage);
    if (line.Operands().empty())
        return UsageError("check needs at least one file", kUsage);
    SideFileFormat forced = SideFileFormat::QelId;
    if (!formatName.empty() && !FormatFromName(formatName, forced))
        return UsageError("unknown format " + formatName + "; the formats are qelid and qelkorvane", kUsage);

    // Scenes first, so that a side file named beside its scene (in any
    // order, as a glob gives them) takes the verdict of the scene's check;
    // then the rest. The lines keep the order given.
    const std::vector<std::string>& paths = line.Operands();
    std::vector<FileCheck> checks(paths.size());
    std::vector<bool> done(paths.size(), false);
    std::map<std::string, std::size_t> byIdentity;
    std::map<std::string, std::pair<std::size_t, Verdict>> partOf;
    for (const bool scenes : {true, false}) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const bool scene =
                formatName.empty() && PathProblem(paths[i]).empty() && KindFromPath(paths[i]) == FileKind::Scene;
            if (done[i] || scene != scenes)
                continue;
            done[i] = true;
            const std::string identity = PathProblem(paths[i]).empty() ? FileIdentity(paths[i]) : std::string();
            const auto same = identity.empty() ? byIdentity.end() : byIdentity.find(identity);
            const auto part = identity.empty() ? partOf.end() : partOf.find(identity);
            if (same != byIdentity.end()) {
                checks[i] = checks[same->second];
            } else if (part != partOf.end()) {
                checks[i].verdict = part->second.second;
                checks[i].verdict.text += ", as a part of " + paths[part->second.first];
            } else {
                checks[i] = CheckOne(paths[i], formatName, forced, limits);
                if (!identity.empty())
                    byIdentity.emplace(identity, i);
                for (const PartLine& p : checks[i].parts) {
                    const std::string file = p.file.empty() ? std::string() : FileIdentity(p.file);
                    if (!file.empty())
                        partOf.emplace(file, std::make_pair(i, p.verdict));
                }
            }
        }
    }

    int status = kExitOk;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (json)
            PrintJson(paths[i], checks[i]);
        else
            PrintLines(paths[i], checks[i]);
        if (!checks[i].verdict.sound)
            status = kExitFileError;
    }
    return status;
}

}  // namespace qelxml
