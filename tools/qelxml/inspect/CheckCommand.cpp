/*
 * Checks side files and scene documents and reports a verdict for each operand, as text lines or
 * JSON, and as the exit status. RunCheck reads the options, runs the checks with scenes first, and
 * prints once all of them are done. CheckOne chooses the check by --format or by the file's name;
 * a scene goes to SceneCheck, which collects one verdict per part and sums them up. Results are
 * shared between operands by file identity, so the order of the checks matters while the output
 * keeps the order given.
 */
#include "inspect/CheckCommand.h"

#include <algorithm>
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
#include "common/Progress.h"
#include "common/StandardInput.h"
#include "common/Text.h"
#include "inspect/FileIdentity.h"
#include "inspect/FileKind.h"
#include "inspect/Finding.h"
#include "inspect/JsonWriter.h"
#include "inspect/SceneDocument.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"
#include "side_files/SideFileName.h"

using xercesc::DOMElement;

namespace qelxml {

namespace {

// The finding codes are listed here by hand, while the checks below pass them to Problem and
// Remark as plain strings. Adding or renaming a code means changing both places.
const char kUsage[] =
    "usage: qelxml check [--format qelid|qelkorvane] [--json] [--strict] [-q] [--progress|--no-progress]\n"
    "                    [LIMITS] FILE...\n"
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
    "FILE - is standard input, a side file of the kind --format names.\n"
    "\n"
    "  --format F   check every file as F instead of going by its extension\n"
    "  --json       one JSON object per file and line instead: \"path\", \"sound\",\n"
    "               \"verdict\" (the text of the line), \"damage\" (offset and\n"
    "               reason of the first damage, when there is one), for a scene\n"
    "               its \"parts\" in the same form, \"kind\", \"format\" (of a side\n"
    "               file), \"status\" (\"ok\", \"damaged\", \"trouble\"), \"counts\" (numbers)\n"
    "               and \"findings\": {\"code\", \"severity\", \"part\", \"format\",\n"
    "               \"damageOffset\", \"text\"}, one per problem or note\n"
    "  --strict     warnings (a body without ID or without persistent ids, a\n"
    "               side-file body no element carries) make the file not sound\n"
    "  -q, --quiet  print nothing on standard output: the exit status answers\n"
    "  --progress, --no-progress\n"
    "               show progress on standard error always, or never (by\n"
    "               default: on a terminal, for work of 64 MiB or a second)\n"
    "\n"
    "LIMITS: a scene document holding more than these is refused before it is\n"
    "parsed, so that time and memory stay in proportion to its size:\n"
    "  --max-nodes N       elements, attributes, texts and comments together\n"
    "                      (default 1000000)\n"
    "  --max-attributes N  attributes of one element (default 256)\n"
    "  --max-names N       distinct element and attribute names (default 10000)\n"
    "\n"
    "Finding codes: errors CANNOT_OPEN, UNKNOWN_KIND, DOCUMENT_REFUSED, NOT_XML,\n"
    "XML_NOT_WELL_FORMED, SIDE_FILE_DAMAGED, INFO_WITHOUT_PATH,\n"
    "SIDE_FILE_OUTSIDE_FOLDER, SIDE_FILE_CANNOT_OPEN, BODY_IDS_IN_BOTH_FORMS;\n"
    "warnings BODY_WITHOUT_ID, BODY_WITHOUT_PERSISTENT_IDS, SIDE_FILE_BODY_UNMATCHED.\n"
    "\n"
    "Exit status: 0 every file sound, 1 a file damaged or not sound, 2 trouble:\n"
    "wrong usage, a file that cannot be opened, read (refused, unknown kind) or\n"
    "standard output that cannot be written.\n";

// The outcome of one file: the line's text after "PATH: ", where the first
// damage is when it is damaged, what it holds and what was found.
struct Verdict {
    // The constructor below suppresses the implicit default one, which FileCheck and the functions
    // that fill a verdict step by step rely on.
    Verdict() = default;
    Verdict(bool isSound, std::string line) : sound(isSound), text(std::move(line)) {}

    // False by default, so a verdict that nobody filled in counts against the file instead of
    // passing it.
    bool sound = false;
    /// The file could not be checked at all: trouble, not damage.
    bool trouble = false;
    std::string text;
    // Narrower than not sound: it is set when decoding a side file stopped at an offset. A scene
    // with a body that has its ids in both forms is not sound, yet not damaged. The offset and
    // reason below mean something only when this is true.
    bool damaged = false;
    std::uint64_t damageOffset = 0;
    std::string damageReason;
    /// Of a scene: the part the first damage is in.
    std::string damagedPart;
    /// Of a side file: "qelid" or "qelkorvane".
    std::string format;
    /// What the file holds, by name ("bodies", "subObjects", ...).
    std::vector<std::pair<const char*, std::uint64_t>> counts;
    std::vector<Finding> findings;
};

// A verdict that is one finding: a problem with its code.
Verdict Problem(const std::string& code, const std::string& text, bool trouble = false)
{
    // Not sound in either case; `trouble` only decides whether RunCheck ends with kExitTrouble or
    // kExitDamaged. The same text goes into the line and into the finding, so both output forms
    // carry it.
    Verdict verdict{false, text};
    verdict.trouble = trouble;
    Finding finding;
    finding.code = code;
    finding.text = text;
    verdict.findings.push_back(finding);
    return verdict;
}

// One indented line below a scene's: a part (a file, a body) and its
// verdict; `counted` when it is one of the scene's problems or a sound part,
// not a remark.
struct PartLine {
    // Printed before the colon of the indented line, and written as "part" in JSON and in the
    // scene's copy of the findings.
    std::string what;
    Verdict verdict;
    /// The file checked, resolved, for a part that is one.
    std::string file;
};

// The core of the side-file checks: it decodes from the input's current position and turns the
// result into a verdict. `shown` is only the name for the progress display. `bodyIds`, when given,
// receives the ids of the bodies the decoder met.
Verdict CheckSideFile(QEL::WindowedInput& input, SideFileFormat format, const std::string& shown,
                      std::vector<std::string>* bodyIds = nullptr)
{
    JsonWriter discard(nullptr);
    Progress progress(shown, input.Left());
    DecodeResult result = SideFileListing(input, discard, false, &progress).List(format);
    // Done before damage is looked at, so the ids gathered from a damaged file are handed over
    // too. A scene's bodies listed there then still count as having a side file, rather than being
    // reported a second time as having no ids.
    if (bodyIds)
        *bodyIds = std::move(result.bodyIds);
    Verdict verdict;
    if (result.damaged) {
        verdict = Problem("SIDE_FILE_DAMAGED",
                          "damaged at offset " + std::to_string(result.damageOffset) + ": " + result.reason);
        verdict.damaged = true;
        verdict.damageOffset = result.damageOffset;
        verdict.damageReason = result.reason;
        // back() is the one finding that Problem has just added; format and offset are repeated in
        // it because findings are written to JSON on their own.
        verdict.findings.back().format = FormatName(format);
        verdict.findings.back().damaged = true;
        verdict.findings.back().damageOffset = result.damageOffset;
    } else {
        verdict = {true, std::string("ok (") + FormatName(format) + ", " + result.summary + ")"};
    }
    verdict.format = FormatName(format);
    // Set for damaged files as well, with whatever figures the result holds, so the names under
    // "counts" depend on the format and not on the outcome.
    if (format == SideFileFormat::QelId)
        verdict.counts = {{"bodies", result.bodies},
                          {"subObjects", result.entries},
                          {"idLists", result.idLists},
                          {"ids", result.ids}};
    else
        verdict.counts = {{"records", result.records}, {"assetBytes", result.dataBytes}};
    return verdict;
}

// Expects a file that the caller has already opened. The file's size is appended after the figures
// of the format, so "bytes" is the last of the counts.
Verdict CheckSideFile(QEL::InputFile& file, SideFileFormat format, const std::string& shown,
                      std::vector<std::string>* bodyIds = nullptr)
{
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    Verdict verdict = CheckSideFile(input, format, shown, bodyIds);
    verdict.counts.emplace_back("bytes", file.Size());
    return verdict;
}

// `path` is what gets opened and `shown` what the user sees. They differ for standard input, where
// `path` is the copy made by RunCheck and `shown` is "standard input".
Verdict CheckSideFile(const std::string& path, SideFileFormat format, const std::string& shown)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return Problem("CANNOT_OPEN", "cannot open: " + file.Error(), true);
    return CheckSideFile(file, format, shown);
}

// Raw bytes have no structure to decode, so a file that opened is sound, even an empty one, and
// its size is all there is to report.
Verdict BinaryData(const QEL::InputFile& file)
{
    Verdict verdict{true, "ok (binary data, " + Plural(file.Size(), "byte", "bytes") + ")"};
    verdict.counts = {{"bytes", file.Size()}};
    return verdict;
}

Verdict CheckBinaryData(const std::string& path)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return Problem("CANNOT_OPEN", "cannot open: " + file.Error(), true);
    return BinaryData(file);
}

// The verdict is trouble on every path, even when the bytes decode: the contents are used only to
// give a better hint, not to choose a kind behind the user's back.
Verdict CheckUnknown(const std::string& path)
{
    QEL::InputFile file(path);
    if (!file.IsOpen())
        return Problem("CANNOT_OPEN", "cannot open: " + file.Error(), true);
    std::string hint = "unknown kind: not a .qelid, .qelkorvane, .qelkorvaneblob or .xml file by its name";
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    for (SideFileFormat format : {SideFileFormat::QelId, SideFileFormat::QelKorvane}) {
        // Each trial decoding moves the input, so the next format has to start from the beginning
        // again. If that fails, the trials end and the general hint is used.
        if (!input.RewindTo(0))
            break;
        const Verdict verdict = CheckSideFile(input, format, path);
        // The first format that decodes wins, with qelid tried before qelkorvane. A sound qelid
        // trial ends the message with "(--format qelid checks it as one)".
        if (verdict.sound)
            return Problem("UNKNOWN_KIND",
                           hint + "; its bytes decode cleanly as a ." + FormatName(format) + " file (--format " +
                               FormatName(format) + " checks it as one)",
                           true);
    }
    if (LooksLikeXml(file.Get()))
        hint += "; it looks like an XML document (scene documents are checked when named .xml)";
    return Problem("UNKNOWN_KIND", hint, true);
}

// The lines of a whole-scene check: its parts, each with its own verdict.
class SceneCheck {
public:
    SceneCheck(const std::string& path, const DocumentLimits& limits, bool strict)
        : m_scene(path, limits),
          m_strict(strict)
    {}

    // Meant to be called once per object, since the steps add to m_parts and m_problems without
    // clearing them. When the document does not load, the verdict is that single problem and
    // Parts() stays empty.
    Verdict Run()
    {
        if (!m_scene.Load()) {
            const std::string code = SceneLoadCode(m_scene.Error());
            return Problem(code, m_scene.Error(), IsTroubleCode(code));
        }
        // This step fills m_sideFileBodies, which CheckBodies looks up. Run the other way round,
        // each body with its ids in a side file would be reported as having none.
        CheckSideFiles();
        CheckBodies();
        CheckNeighbours();
        // The number is that of failed parts, not of findings in general: one damaged side file
        // and one body with ids in both forms give "2 problems". Remarks are included only under
        // --strict. The summary appears only when nothing failed.
        Verdict verdict = m_problems == 0
                              ? Verdict(true, "ok (scene, " + m_summary + ")")
                              : Verdict(false, "not sound (" + Plural(m_problems, "problem", "problems") + ", below)");
        verdict.counts = m_counts;
        for (const PartLine& part : m_parts)
            for (Finding finding : part.verdict.findings) {
                // The loop variable is a copy, so the part's name is set only in the scene's list
                // and the findings kept in m_parts stay as they were.
                finding.part = part.what;
                verdict.findings.push_back(finding);
            }
        return verdict;
    }

    const std::vector<PartLine>& Parts() const { return m_parts; }

private:
    // Sound parts are recorded too, so that each gets its line. `file` is given only for a part
    // that was opened and checked; RunCheck uses it to recognise the same file among the operands.
    // Left empty, as for a body or a failed open, the verdict is not shared.
    void Part(const std::string& what, const Verdict& verdict, const std::string& file = std::string())
    {
        m_parts.push_back({what, verdict, file});
        if (!verdict.sound)
            ++m_problems;
    }
    // The code's severity stays Warning in both modes. What --strict changes is the verdict: it
    // becomes not sound and is counted as a problem, which makes the whole scene fail.
    void Remark(const std::string& what, const std::string& code, const std::string& text)
    {
        Verdict verdict(!m_strict, text);
        Finding finding;
        finding.code = code;
        finding.severity = Finding::Severity::Warning;
        finding.text = text;
        verdict.findings.push_back(finding);
        m_parts.push_back({what, verdict, ""});
        if (m_strict)
            ++m_problems;
    }

    void CheckSideFiles()
    {
        for (DOMElement* info : m_scene.Named("SubObjectPersistentIdInfo")) {
            SideFileLink link = m_scene.OpenSideFile(info);
            if (!link.hasPath) {
                // Reported before the duplicate test below, so several elements without a path
                // give one problem each.
                Part("SubObjectPersistentIdInfo", Problem("INFO_WITHOUT_PATH", "no Path attribute"));
                continue;
            }
            const std::string name = link.path;
            // Two elements whose paths resolve to the same file are checked once. A path that
            // could not be resolved is remembered as it was written, so a repeated bad link is
            // also reported once.
            if (!m_checked.insert(link.resolved.empty() ? name : link.resolved).second)
                continue;
            if (!link.file) {
                // Without an open file, the resolved path tells the two cases apart: empty means
                // the link was not accepted as lying inside the folder, while a filled one means
                // that the file was located but did not open.
                Part(name,
                     Problem(link.resolved.empty() ? "SIDE_FILE_OUTSIDE_FOLDER" : "SIDE_FILE_CANNOT_OPEN", link.error));
                continue;
            }
            std::vector<std::string> bodyIds;
            // The format is fixed to qelid here, whatever extension the linked name has.
            Part(name, CheckSideFile(*link.file, SideFileFormat::QelId, name, &bodyIds), link.resolved);
            // The map allows equal keys, so an id found in two side files keeps both entries.
            // CheckBodies names one of them for a matching body, but gives a remark for each if no
            // body matches.
            for (const std::string& id : bodyIds)
                m_sideFileBodies.emplace(id, name);
        }
    }

    void CheckBodies()
    {
        // A body with ids in both forms is in none of these three counts, so they need not add up
        // to the number of bodies. With one inline, one side-file and one doubled body, JSON shows
        // bodies 3, inline 1, sideFile 1, none 0.
        std::size_t inlineOnly = 0;
        std::size_t sideOnly = 0;
        std::size_t neither = 0;
        std::set<std::string> seen;
        const std::vector<DOMElement*> bodies = m_scene.Bodies();
        for (DOMElement* body : bodies) {
            QEL::UTF8String value;
            const bool hasId = QEL::XMLUtils::GetNodeAttribute(body, QEL::XStr("ID").unicodeForm(), value);
            const std::string id(value.Value(), value.Bytes());
            // Gives "body B1" for a body with that ID, and otherwise the element's name, as in
            // "body <Body without ID>".
            const std::string label = "body " + (hasId ? id : "<" + Utf8(body->getTagName()) + " without ID>");
            const bool inlineIds = SceneDocument::HasInlineIds(body);
            // A body without an ID has nothing to look up, so it is treated as having no side
            // file; end() stands for that in the tests below.
            const auto side = hasId ? m_sideFileBodies.find(id) : m_sideFileBodies.end();
            if (hasId)
                seen.insert(id);
            if (inlineIds && side != m_sideFileBodies.end()) {
                Part(label, Problem("BODY_IDS_IN_BOTH_FORMS", "persistent ids both inline and in " + side->second +
                                                                  "; a reader takes one form or mixes both"));
            } else if (inlineIds) {
                ++inlineOnly;
            } else if (side != m_sideFileBodies.end()) {
                ++sideOnly;
            } else {
                ++neither;
                Remark(label, "BODY_WITHOUT_PERSISTENT_IDS", "no persistent ids, neither inline nor in a side file");
            }
            // Only bodies with inline ids reach this remark. One that has neither an ID nor
            // persistent ids was already reported in the last branch above, and a second line
            // about it would count twice under --strict.
            if (!hasId && inlineIds)
                Remark(label, "BODY_WITHOUT_ID", "no ID attribute: a side file's body cannot be matched to it");
        }
        // The reverse direction: bodies that a side file lists but the document does not. `seen`
        // is complete only after the loop over all elements, so this cannot be merged into it.
        for (const auto& entry : m_sideFileBodies)
            if (!seen.count(entry.first))
                Remark("body " + entry.first + " of " + entry.second, "SIDE_FILE_BODY_UNMATCHED",
                       "no body element has this ID");
        m_summary = Plural(bodies.size(), "body", "bodies") + ": " + std::to_string(inlineOnly) + " with ids inline, " +
                    std::to_string(sideOnly) + " in a side file, " + std::to_string(neither) + " with none";
        // Unlike the summary, the counts reach the output for a scene with problems as well.
        m_counts = {{"bodies", bodies.size()}, {"inline", inlineOnly}, {"sideFile", sideOnly}, {"none", neither}};
    }

    // The material asset file and binary-data files that belong to the
    // document by name, where present: followed by the rule of a "Path", so
    // a link there to a file outside the folder is not read.
    void CheckNeighbours()
    {
        const QEL::UTF16String& document = m_scene.Path16();
        // The flag tells how a file is checked: true means it is decoded as qelkorvane, false
        // means it is raw bytes that only have to open.
        std::vector<std::pair<QEL::UTF16String, bool>> names;
        names.emplace_back(
            QEL::SideFileName::FileName(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document)), true);
        for (const char* type : {"VORMAssetReferencesBlob", "other"})
            names.emplace_back(
                QEL::KorvaneBinaryDataExternalFileWriter(document, QEL::UTF8String(type)).KorvaneBlobFileName(), false);
        const boost::filesystem::path folder = boost::filesystem::path(m_scene.Path()).parent_path();
        for (const auto& name : names) {
            // Built on the folder as the user gave it, so the printed name matches the style of
            // the operand; the file itself is opened through the scene document below.
            const std::string shown = (folder / Narrow(name.first)).string();
            // These files are optional, so a missing one is passed over without a line or a
            // remark.
            if (!Present(shown))
                continue;
            SideFileLink link = m_scene.OpenNeighbour(name.first);
            if (!link.file)
                Part(shown,
                     Problem(link.resolved.empty() ? "SIDE_FILE_OUTSIDE_FOLDER" : "SIDE_FILE_CANNOT_OPEN", link.error));
            else if (name.second)
                Part(shown, CheckSideFile(*link.file, SideFileFormat::QelKorvane, shown), link.resolved);
            else
                Part(shown, BinaryData(*link.file), link.resolved);
        }
    }

    static bool Present(const std::string& path)
    {
        // Looks at the directory entry itself without following a link. A link whose target is
        // gone therefore counts as present and goes on to be opened and reported, instead of being
        // skipped like a missing file. Passing an error_code keeps the call from throwing.
        boost::system::error_code error;
        return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
    }

    SceneDocument m_scene;
    bool m_strict;
    std::vector<PartLine> m_parts;
    // Parts that make the scene not sound; zero at the end of Run is what makes it pass.
    std::size_t m_problems = 0;
    // Resolved paths of the side files already handled, or the path as written where resolving
    // failed.
    std::set<std::string> m_checked;
    // From body id to the side file listing it, named as the document writes it.
    std::multimap<std::string, std::string> m_sideFileBodies;
    std::string m_summary;
    std::vector<std::pair<const char*, std::uint64_t>> m_counts;
};

// What one operand comes to: its verdict and, for a scene, its parts.
struct FileCheck {
    Verdict verdict;
    std::vector<PartLine> parts;
    // Stays "unknown" for a path that is refused before its kind is looked at, as well as for an
    // unrecognised name.
    const char* kind = "unknown";
};

struct CheckOptions {
    std::string formatName;
    // Counts only together with a non-empty formatName. Without one, CheckOne either overwrites
    // its copy from the file's extension or does not use it.
    SideFileFormat forced = SideFileFormat::QelId;
    DocumentLimits limits;
    bool strict = false;
    /// The copy of standard input, for the operand "-".
    std::string standardInput;
};

FileCheck CheckOne(const std::string& path, const CheckOptions& options)
{
    FileCheck check;
    SideFileFormat format = options.forced;
    const std::string problem = PathProblem(path);
    // Tested first because "-" is not a path: neither the path test nor the extension says
    // anything about it. RunCheck has already made sure that a format was named and the copy
    // exists.
    if (path == "-") {
        check.kind = FormatName(format);
        check.verdict = CheckSideFile(options.standardInput, format, "standard input");
    } else if (!problem.empty()) {
        check.verdict = Problem("CANNOT_OPEN", "cannot open: " + problem, true);
    } else if (!options.formatName.empty() || FormatFromPath(path, format)) {
        // With --format given, FormatFromPath is not called at all and the forced format stands,
        // so "--format qelkorvane a.qelid" is decoded as qelkorvane. Otherwise that call has
        // filled in `format` from the name.
        check.kind = FormatName(format);
        check.verdict = CheckSideFile(path, format, path);
    } else if (KindFromPath(path) == FileKind::Scene) {
        check.kind = "scene";
        SceneCheck scene(path, options.limits, options.strict);
        check.verdict = scene.Run();
        check.parts = scene.Parts();
        // Lifts the first damaged part, in the order the parts were checked, to the scene's own
        // verdict. The offset counts within that part's file and not within the XML document,
        // which is why the part's name goes along with it.
        for (const PartLine& part : check.parts) {
            if (part.verdict.damaged && !check.verdict.damaged) {
                check.verdict.damaged = true;
                check.verdict.damageOffset = part.verdict.damageOffset;
                check.verdict.damageReason = part.verdict.damageReason;
                check.verdict.damagedPart = part.what;
            }
        }
    } else if (KindFromPath(path) == FileKind::BinaryData) {
        check.kind = "binaryData";
        check.verdict = CheckBinaryData(path);
    } else {
        check.verdict = CheckUnknown(path);
    }
    return check;
}

// Writes the object even when there are no counts; PrintJson leaves it out for such parts but
// keeps it for the operand itself.
void JsonCounts(JsonWriter& json, const Verdict& verdict)
{
    json.Key("counts");
    json.BeginObject(true);
    for (const auto& count : verdict.counts) {
        json.Key(count.first);
        json.UInt(count.second);
    }
    json.EndObject();
}

// Shared by operands and parts: `name` is the key for the name of the thing checked, "path" or
// "part". The members follow in the object that the caller has opened and will close.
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

// Trouble is tested first, since such a verdict is not sound either. "damaged" covers everything
// else that failed, including a scene whose only problem is a body with ids in both forms.
const char* StatusName(const Verdict& verdict)
{
    return verdict.trouble ? "trouble" : verdict.sound ? "ok" : "damaged";
}

void PrintJson(const std::string& path, const FileCheck& check)
{
    JsonWriter json(stdout);
    json.BeginObject(true);
    JsonVerdict(json, "path", path, check.verdict);
    // A scene gets the array even when it is empty, as after a failed load, so that a reader can
    // count on it. The kind is turned into a string because comparing two char pointers would
    // compare addresses.
    if (!check.parts.empty() || std::string(check.kind) == "scene") {
        json.Key("parts");
        json.BeginArray(true);
        for (const PartLine& part : check.parts) {
            json.BeginObject(true);
            JsonVerdict(json, "part", part.what, part.verdict);
            if (!part.verdict.format.empty()) {
                json.Key("format");
                json.String(part.verdict.format);
            }
            if (!part.verdict.counts.empty())
                JsonCounts(json, part.verdict);
            json.EndObject();
        }
        json.EndArray();
    }
    json.Key("kind");
    json.String(check.kind);
    if (!check.verdict.format.empty()) {
        json.Key("format");
        json.String(check.verdict.format);
    }
    json.Key("status");
    json.String(StatusName(check.verdict));
    JsonCounts(json, check.verdict);
    json.Key("findings");
    json.BeginArray(true);
    for (const Finding& finding : check.verdict.findings)
        finding.Write(json);
    json.EndArray();
    json.Finish();
}

// The text can hold names and ids taken from the checked files, so it passes through Printable and
// is given as an argument, not as the format.
void PrintLines(const std::string& path, const FileCheck& check)
{
    std::printf("%s: %s\n", Printable(path).c_str(), Printable(check.verdict.text).c_str());
    for (const PartLine& part : check.parts)
        std::printf("  %s: %s\n", Printable(part.what).c_str(), Printable(part.verdict.text).c_str());
}

}  // namespace

// Settles all questions of usage before the first file is opened, and prints nothing about files
// until the last one is checked. The status returned is the worst one met.
int RunCheck(const std::vector<std::string>& args)
{
    CommandLine line(args);
    CheckOptions options;
    bool json = false;
    bool quiet = false;
    bool progressOn = false;
    bool progressOff = false;
    std::string maxNodes;
    std::string maxAttributes;
    std::string maxNames;
    // Each entry has either a string to receive a value or a flag to switch on, with the other
    // pointer null. The limits arrive as text and are converted below, so that a bad number can be
    // reported by its option's name.
    const int early = line.Parse(kUsage, {{"--format", &options.formatName, nullptr},
                                          {"--json", nullptr, &json},
                                          {"--strict", nullptr, &options.strict},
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
    std::string badOption;
    if (!LimitsFromOptions(maxNodes, maxAttributes, maxNames, options.limits, badOption))
        return UsageError(badOption + " takes a number", kUsage);
    if (line.Operands().empty())
        return UsageError("check needs at least one file", kUsage);
    if (!options.formatName.empty() && !FormatFromName(options.formatName, options.forced))
        return UsageError("unknown format " + options.formatName + "; the formats are qelid and qelkorvane", kUsage);
    const std::vector<std::string>& paths = line.Operands();
    const std::size_t fromInput = static_cast<std::size_t>(std::count(paths.begin(), paths.end(), "-"));
    if (fromInput > 1)
        return UsageError("standard input (-) can be named once", kUsage);
    // Standard input has no extension to tell its format by.
    if (fromInput == 1 && options.formatName.empty())
        return UsageError("standard input (-) needs --format qelid or --format qelkorvane", kUsage);
    // Declared outside the condition because the checks further down open the copy by its path, so
    // the object has to last until they are done.
    StandardInput input;
    if (fromInput == 1) {
        // A failed copy ends the command here, before any other operand is checked or printed.
        if (!input.Copy())
            return FileError("-", input.Error());
        options.standardInput = input.Path();
    }

    // Scenes first, so that a side file named beside its scene (in any
    // order, as a glob gives them) takes the verdict of the scene's check;
    // then the rest. The lines keep the order given.
    std::vector<FileCheck> checks(paths.size());
    std::vector<bool> done(paths.size(), false);
    // From file identity to the first operand that was checked under it.
    std::map<std::string, std::size_t> byIdentity;
    // From file identity to the index of the scene that checked the file as a part, and the
    // verdict it got there.
    std::map<std::string, std::pair<std::size_t, Verdict>> partOf;
    for (const bool scenes : {true, false}) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Standard input and refused paths get no identity, so their results are not shared
            // with other operands.
            const bool named = paths[i] != "-" && PathProblem(paths[i]).empty();
            // Under --format no operand is a scene, so the first pass does nothing and the second
            // handles everything.
            const bool scene = options.formatName.empty() && named && KindFromPath(paths[i]) == FileKind::Scene;
            if (done[i] || scene != scenes)
                continue;
            done[i] = true;
            const std::string identity = named ? FileIdentity(paths[i]) : std::string();
            const auto same = identity.empty() ? byIdentity.end() : byIdentity.find(identity);
            const auto part = identity.empty() ? partOf.end() : partOf.find(identity);
            if (same != byIdentity.end()) {
                // The same file named twice, perhaps by different paths: the whole result is
                // copied, parts included, and only the printed path differs.
                checks[i] = checks[same->second];
            } else if (part != partOf.end()) {
                checks[i].verdict = part->second.second;
                // For a sound side file of s.xml the line becomes "ok (qelid, ...), as a part of
                // s.xml". The findings are then given the same text so that both forms agree.
                checks[i].verdict.text += ", as a part of " + paths[part->second.first];
                for (Finding& finding : checks[i].verdict.findings)
                    finding.text = checks[i].verdict.text;
                // A part's verdict does not carry a kind, so it is taken from this operand's name,
                // and a file linked under some other extension shows as "unknown".
                const FileKind kind = KindFromPath(paths[i]);
                checks[i].kind = kind == FileKind::QelId        ? "qelid"
                                 : kind == FileKind::QelKorvane ? "qelkorvane"
                                 : kind == FileKind::BinaryData ? "binaryData"
                                                                : "unknown";
            } else {
                checks[i] = CheckOne(paths[i], options);
                if (!identity.empty())
                    byIdentity.emplace(identity, i);
                for (const PartLine& p : checks[i].parts) {
                    // Bodies and links that did not open have no file and are passed over. When
                    // two scenes share a side file, emplace keeps the entry of the first one.
                    const std::string file = p.file.empty() ? std::string() : FileIdentity(p.file);
                    if (!file.empty())
                        partOf.emplace(file, std::make_pair(i, p.verdict));
                }
            }
        }
    }

    int status = kExitOk;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // --quiet wins over --json, but the status below is worked out in either case.
        if (json && !quiet)
            PrintJson(paths[i], checks[i]);
        else if (!quiet)
            PrintLines(paths[i], checks[i]);
        // Trouble comes first because such verdicts are not sound either and would otherwise end
        // as damage. With one damaged file and one that cannot be opened, the exit status is 2.
        if (checks[i].verdict.trouble)
            status = WorseStatus(status, kExitTrouble);
        else if (!checks[i].verdict.sound)
            status = WorseStatus(status, kExitDamaged);
    }
    return status;
}

}  // namespace qelxml
