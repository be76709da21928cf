/*
 * Compares two operands, A and B, and tells each difference in their bodies, materials and binary
 * data as a text line or a JSON object. RunDiff settles the options and the kind of both operands
 * before it loads anything, then loads both and runs the three comparisons in turn over one shared
 * Report. The Report counts and prints, and in quiet mode its count also stops the comparisons
 * after the first difference. Each comparison walks A first, reporting what B lacks or holds
 * differently, then walks B for what A lacks. The exit status comes from the count unless a read
 * fails, which outranks it.
 */
#include "inspect/DiffCommand.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/CommandLine.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "inspect/FileKind.h"
#include "inspect/JsonWriter.h"
#include "inspect/SceneContent.h"
#include "inspect/SideFileListing.h"

namespace qelxml {

namespace {

const char kUsage[] =
    "usage: qelxml diff [--format qelid|qelkorvane] [--json] [-q] [--progress|--no-progress] [LIMITS] A B\n"
    "\n"
    "Compares two scenes by what they mean, not by their bytes or paths: two\n"
    "scene documents (.xml) with their side files, or two side files of one\n"
    "kind (.qelid, .qelkorvane, .qelkorvaneblob(3)). Bodies are matched by their\n"
    "\"ID\" and compared by their sub-objects' persistent-id lists, whichever\n"
    "form holds them (inline or a side file: an inline scene and its side-file\n"
    "twin are equal); material assets by style id (string and bytes); binary\n"
    "data by its bytes. Prints one line per difference on standard output:\n"
    "  body B2, sub-object P-rim: ids [31 32] / [31 33]\n"
    "  material M1: 7 bytes / 9 bytes\n"
    "  only in A: body B3\n"
    "\n"
    "  --format F   take A and B as side files of kind F, whatever their names\n"
    "  --json       one JSON object per difference and line instead: \"kind\"\n"
    "               (\"onlyInA\", \"onlyInB\", \"ids\", \"materialText\",\n"
    "               \"materialBytes\", \"binaryData\"), where it is (\"body\",\n"
    "               \"subObject\", \"material\", \"binaryData\"), \"a\" and \"b\" (what\n"
    "               each side holds) and \"text\" (the line)\n"
    "  -q, --quiet  print nothing on standard output: the exit status answers\n"
    "  --progress, --no-progress\n"
    "               show progress on standard error always, or never (by\n"
    "               default: on a terminal, for work of 64 MiB or a second)\n"
    "  LIMITS       --max-nodes N, --max-attributes N, --max-names N: what a\n"
    "               document may hold, as for qelxml check (its --help)\n"
    "\n"
    "Exit status: 0 equal, 1 different, 2 trouble: wrong usage, a file that\n"
    "cannot be opened or read, a damaged side file (the file and the damage on\n"
    "standard error), standard output that cannot be written.\n";

// How many ids a line shows of one sub-object's lists.
constexpr std::size_t kIdsShown = 32;

// "[7 -2] [12]": a sub-object's id lists, cut after kIdsShown ids.
std::string ListsText(const SceneContent::Body& body, const SceneContent::Body::SubObject& subObject)
{
    if (subObject.listCount == 0)
        return "no id lists";
    std::string text;
    std::size_t shown = 0;
    std::size_t total = 0;
    for (std::size_t l = subObject.firstList; l < subObject.firstList + subObject.listCount; ++l) {
        const std::size_t begin = body.ListBegin(l);
        const std::size_t end = body.listEnds[l];
        total += end - begin;
        // Goes on with the next list instead of leaving the loop, because total must also count
        // the ids of the lists that are no longer shown.
        if (shown >= kIdsShown)
            continue;
        text += text.empty() ? "[" : " [";
        for (std::size_t i = begin; i < end && shown < kIdsShown; ++i, ++shown)
            text += (i == begin ? "" : " ") + std::to_string(body.ids[i]);
        text += shown >= kIdsShown && begin + (kIdsShown - (shown - (end - begin))) < end ? " ...]" : "]";
    }
    // With 40 ids in 2 lists, 32 are printed and the text ends in " ... (40 ids in 2 lists)"; with
    // 32 or fewer, total equals shown and nothing is added.
    if (total > shown)
        text += " ... (" + Plural(total, "id", "ids") + " in " + Plural(subObject.listCount, "list", "lists") + ")";
    return text;
}

// Order and grouping both count: [1 2] differs from [2 1], and [1] [2] differs from [1 2]. Two
// sub-objects without lists are equal.
bool SameLists(const SceneContent::Body& a, const SceneContent::Body::SubObject& x, const SceneContent::Body& b,
               const SceneContent::Body::SubObject& y)
{
    if (x.listCount != y.listCount)
        return false;
    for (std::size_t l = 0; l < x.listCount; ++l) {
        // The same list can sit at different places in the two bodies' arrays, so each side adds
        // its own firstList, and only lengths and contents are compared, not offsets.
        const std::size_t aBegin = a.ListBegin(x.firstList + l);
        const std::size_t aEnd = a.listEnds[x.firstList + l];
        const std::size_t bBegin = b.ListBegin(y.firstList + l);
        const std::size_t bEnd = b.listEnds[y.firstList + l];
        if (aEnd - aBegin != bEnd - bBegin)
            return false;
        // The test for an empty list comes first because its begin may equal the size of ids,
        // where there is no element to take the address of.
        if (aEnd != aBegin && std::memcmp(&a.ids[aBegin], &b.ids[bBegin], (aEnd - aBegin) * sizeof(int)) != 0)
            return false;
    }
    return true;
}

// Tells each difference as a line or a JSON object; counts them.
class Report {
public:
    Report(bool json, bool quiet) : m_json(json), m_quiet(quiet) {}

    std::size_t Count() const { return m_count; }
    /// Quiet: the first difference answers the question.
    bool Done() const { return m_quiet && m_count > 0; }

    // One member that tells where a difference is, such as "body" with B2. The key is a bare
    // pointer, so it must outlive the report call; the callers here pass string literals.
    struct Where {
        const char* key;
        std::string value;
    };

    // A side other than 'A' is reported as onlyInB, so callers pass just 'A' or 'B'.
    void OnlyIn(char side, const std::vector<Where>& where, const std::string& text)
    {
        Begin(side == 'A' ? "onlyInA" : "onlyInB", where, std::string("only in ") + side + ": " + text);
        End();
    }

    // The text is built from both sides' lists as cut by ListsText, whereas the JSON members "a"
    // and "b" carry every id through Lists. Begin returns false in quiet and text modes, where
    // m_writer is empty; End must still run then, as it prints the text line.
    void Ids(const std::string& bodyText, const SceneContent::Body& a, const SceneContent::Body::SubObject& x,
             const SceneContent::Body& b, const SceneContent::Body::SubObject& y)
    {
        const std::string text =
            bodyText + ", sub-object " + x.dataId + ": ids " + ListsText(a, x) + " / " + ListsText(b, y);
        if (!Begin("ids", {{"body", BodyKey(a)}, {"subObject", x.dataId}}, text))
            return End();
        m_writer->Key("a");
        Lists(a, x);
        m_writer->Key("b");
        Lists(b, y);
        End();
    }

    void Sizes(const char* kind, const Where& where, const std::string& label, std::uint64_t a, std::uint64_t b)
    {
        if (Begin(kind, {where}, label + ": " + Plural(a, "byte", "bytes") + " / " + Plural(b, "byte", "bytes"))) {
            m_writer->Key("a");
            m_writer->UInt(a);
            m_writer->Key("b");
            m_writer->UInt(b);
        }
        End();
    }

    void FirstDifference(const char* kind, const Where& where, const std::string& label, std::uint64_t size,
                         std::uint64_t offset)
    {
        if (Begin(kind, {where},
                  label + ": " + Plural(size, "byte", "bytes") + " each, the first difference at offset " +
                      std::to_string(offset))) {
            m_writer->Key("a");
            m_writer->UInt(size);
            m_writer->Key("b");
            m_writer->UInt(size);
            m_writer->Key("offset");
            m_writer->UInt(offset);
        }
        End();
    }

    // The line, and so the JSON member "text", shows the texts shortened by Cut, while "a" and "b"
    // hold them whole.
    void Texts(const Where& where, const std::string& label, const std::string& a, const std::string& b)
    {
        if (Begin("materialText", {where}, label + ": text \"" + Cut(a) + "\" / \"" + Cut(b) + "\"")) {
            m_writer->Key("a");
            m_writer->String(a);
            m_writer->Key("b");
            m_writer->String(b);
        }
        End();
    }

    // Names a body for output only: the label when there is one, else the id. Bodies are matched
    // by id, so two bodies with one label are still compared separately.
    static std::string BodyKey(const SceneContent::Body& body) { return body.label.empty() ? body.id : body.label; }

private:
    static std::string Cut(const std::string& text) { return text.size() <= 64 ? text : text.substr(0, 64) + "..."; }

    // Starts a difference; true when its JSON object is open for more.
    bool Begin(const char* kind, const std::vector<Where>& where, const std::string& text)
    {
        // Counted before the mode is looked at, since quiet mode needs the count for Done() and
        // the exit status.
        ++m_count;
        m_text = text;
        if (m_quiet)
            return false;
        if (!m_json)
            return false;
        // Each difference gets a writer of its own, which stays open until End finishes and drops
        // it; the callers write the members "a" and "b" into it between the two.
        m_writer.reset(new JsonWriter(stdout));
        m_writer->BeginObject(true);
        m_writer->Key("kind");
        m_writer->String(kind);
        for (const Where& w : where) {
            m_writer->Key(w.key);
            m_writer->String(w.value);
        }
        return true;
    }

    // Every Begin needs one End, whatever Begin returned: in text mode this is where the line is
    // printed, and in JSON mode where the object is closed.
    void End()
    {
        if (m_quiet)
            return;
        if (!m_json) {
            std::printf("%s\n", Printable(m_text).c_str());
            return;
        }
        m_writer->Key("text");
        m_writer->String(m_text);
        m_writer->Finish();
        m_writer.reset();
    }

    // Writes an array of arrays, so that the bounds between the lists survive: lists [7 -2] and
    // [12] become [[7,-2],[12]]. Only for JSON mode between Begin and End, as it uses m_writer
    // unchecked.
    void Lists(const SceneContent::Body& body, const SceneContent::Body::SubObject& subObject)
    {
        m_writer->BeginArray(true);
        for (std::size_t l = subObject.firstList; l < subObject.firstList + subObject.listCount; ++l) {
            m_writer->BeginArray(true);
            for (std::size_t i = body.ListBegin(l); i < body.listEnds[l]; ++i)
                m_writer->Int(body.ids[i]);
            m_writer->EndArray();
        }
        m_writer->EndArray();
    }

    bool m_json;
    bool m_quiet;
    std::size_t m_count = 0;
    std::string m_text;
    // Empty except between Begin and End in JSON mode.
    std::unique_ptr<JsonWriter> m_writer;
};

std::string BodyText(const SceneContent::Body& body)
{
    return "body " + Report::BodyKey(body);
}

// A body found on just one side is one difference, without its sub-objects being listed. With B1
// on both sides and B2 in A alone, the sub-objects of B1 are compared both ways and B2 gives one
// line.
void CompareBodies(const SceneContent& a, const SceneContent& b, Report& report)
{
    for (const SceneContent::Body& x : a.Bodies()) {
        if (report.Done())
            return;
        const SceneContent::Body* y = b.FindBody(x.id);
        if (!y) {
            report.OnlyIn('A', {{"body", Report::BodyKey(x)}}, BodyText(x));
            continue;
        }
        for (const SceneContent::Body::SubObject& s : x.subObjects) {
            if (report.Done())
                return;
            // An entry of A that is not kept is neither compared nor reported; the walk over y
            // below leaves out such entries of B in the same way.
            if (!s.kept)
                continue;
            const auto found = y->index.find(s.dataId);
            if (found == y->index.end()) {
                report.OnlyIn('A', {{"body", Report::BodyKey(x)}, {"subObject", s.dataId}},
                              BodyText(x) + ", sub-object " + s.dataId);
                continue;
            }
            const SceneContent::Body::SubObject& t = y->subObjects[found->second];
            if (!SameLists(x, s, *y, t))
                report.Ids(BodyText(x), x, s, *y, t);
        }
        // The other direction, run while x and y are at hand: sub-objects present in both were
        // dealt with above, so only those whose dataId is not in x's index are left to report.
        for (const SceneContent::Body::SubObject& t : y->subObjects) {
            if (report.Done())
                return;
            if (t.kept && !x.index.count(t.dataId))
                report.OnlyIn('B', {{"body", Report::BodyKey(*y)}, {"subObject", t.dataId}},
                              BodyText(*y) + ", sub-object " + t.dataId);
        }
    }
    for (const SceneContent::Body& y : b.Bodies()) {
        if (report.Done())
            return;
        if (!a.FindBody(y.id))
            report.OnlyIn('B', {{"body", Report::BodyKey(y)}}, BodyText(y));
    }
}

// Text and data are checked separately, so one material can give two differences: materialText and
// then materialBytes.
void CompareMaterials(const SceneContent& a, const SceneContent& b, Report& report)
{
    for (const SceneContent::Material& x : a.Materials()) {
        if (report.Done())
            return;
        const SceneContent::Material* y = b.FindMaterial(x.key);
        const std::string label = "material " + x.key;
        const Report::Where where{"material", x.key};
        if (!y) {
            report.OnlyIn('A', {where}, label);
            continue;
        }
        if (x.text != y->text)
            report.Texts(where, label, x.text, y->text);
        if (x.data.size() != y->data.size()) {
            report.Sizes("materialBytes", where, label, x.data.size(), y->data.size());
        } else if (x.data != y->data) {
            std::size_t at = 0;
            // Needs no end test: the sizes are equal and the data are not, so a differing byte
            // comes before the end. For bytes 1 2 3 against 1 9 3, at stops at 1.
            while (x.data[at] == y->data[at])
                ++at;
            report.FirstDifference("materialBytes", where, label, x.data.size(), at);
        }
    }
    for (const SceneContent::Material& y : b.Materials()) {
        if (report.Done())
            return;
        if (!a.FindMaterial(y.key))
            report.OnlyIn('B', {{"material", y.key}}, "material " + y.key);
    }
}

// The first offset at which two open files differ, reading both in blocks;
// false with `error` when a read fails.
bool FirstDifference(std::FILE* a, std::FILE* b, std::uint64_t size, std::uint64_t& offset, bool& differ,
                     std::string& error, Progress& progress)
{
    std::vector<unsigned char> x(256 * 1024);
    std::vector<unsigned char> y(x.size());
    std::fseek(a, 0, SEEK_SET);
    std::fseek(b, 0, SEEK_SET);
    differ = false;
    // With size 0 the loop does not run and the files count as equal. offset is set only along
    // with differ.
    for (std::uint64_t done = 0; done < size;) {
        progress.At(done);
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(x.size(), size - done));
        // size was taken earlier, so fewer bytes than wanted mean a failed read or a file that has
        // shrunk; either ends the comparison instead of comparing stale buffer contents.
        if (std::fread(x.data(), 1, want, a) != want || std::fread(y.data(), 1, want, b) != want) {
            error = "cannot read: the file changed while it was read";
            return false;
        }
        if (std::memcmp(x.data(), y.data(), want) != 0) {
            std::size_t at = 0;
            while (x[at] == y[at])
                ++at;
            // A difference at index 5 of the second block gives 262144 + 5 = 262149.
            offset = done + at;
            differ = true;
            return true;
        }
        done += want;
    }
    return true;
}

std::string BlobText(const SceneContent::BinaryData& blob)
{
    return blob.kind.empty() ? "binary data" : "binary data " + blob.kind;
}

// Returns kExitOk whether or not differences were found, since those are counted in report; a
// failed read returns FileError's status, which RunDiff passes on as its own.
int CompareBlobs(SceneContent& a, SceneContent& b, Report& report)
{
    for (SceneContent::BinaryData& x : a.Blobs()) {
        if (report.Done())
            return kExitOk;
        // Blobs are paired by kind; should b hold several of one kind, the last is taken, as the
        // loop does not stop at a match.
        SceneContent::BinaryData* y = nullptr;
        for (SceneContent::BinaryData& candidate : b.Blobs())
            if (candidate.kind == x.kind)
                y = &candidate;
        const std::string label = BlobText(x);
        const Report::Where where{"binaryData", x.kind};
        if (!y) {
            report.OnlyIn('A', {where}, label);
            continue;
        }
        const std::uint64_t size = x.file->Size();
        if (size != y->file->Size()) {
            report.Sizes("binaryData", where, label, size, y->file->Size());
            continue;
        }
        std::uint64_t offset = 0;
        bool differ = false;
        std::string error;
        Progress progress(x.path, size);
        if (!FirstDifference(x.file->Get(), y->file->Get(), size, offset, differ, error, progress))
            return FileError(x.path + " or " + y->path, error);
        if (differ)
            report.FirstDifference("binaryData", where, label, size, offset);
    }
    for (SceneContent::BinaryData& y : b.Blobs()) {
        bool inA = false;
        for (const SceneContent::BinaryData& x : a.Blobs())
            inA = inA || x.kind == y.kind;
        if (!inA && !report.Done())
            report.OnlyIn('B', {{"binaryData", y.kind}}, BlobText(y));
    }
    return kExitOk;
}

// The kind of an operand: "scene", "qelid", "qelkorvane", "binaryData";
// empty with `error` when its name tells none.
std::string KindOf(const std::string& path, const std::string& formatName, std::string& error)
{
    if (!formatName.empty()) {
        SideFileFormat format = SideFileFormat::QelId;
        if (!FormatFromName(formatName, format)) {
            error = "unknown format " + formatName + "; the formats are qelid and qelkorvane";
            return std::string();
        }
        return FormatName(format);
    }
    switch (KindFromPath(path)) {
    case FileKind::Scene: return "scene";
    case FileKind::QelId: return "qelid";
    case FileKind::QelKorvane: return "qelkorvane";
    case FileKind::BinaryData: return "binaryData";
    default:
        error = "cannot tell the kind of " + path +
                " from its extension (.xml, .qelid, .qelkorvane, .qelkorvaneblob); give --format qelid or "
                "--format qelkorvane for side files";
        return std::string();
    }
}

}  // namespace

int RunDiff(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string formatName;
    bool json = false;
    bool quiet = false;
    bool progressOn = false;
    bool progressOff = false;
    std::string maxNodes;
    std::string maxAttributes;
    std::string maxNames;
    const int early = line.Parse(kUsage, {{"--format", &formatName, nullptr},
                                          {"--json", nullptr, &json},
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
    if (line.Operands().size() != 2)
        return UsageError("diff takes two files, A and B", kUsage);
    const std::string& pathA = line.Operands()[0];
    const std::string& pathB = line.Operands()[1];
    std::string error;
    const std::string kindA = KindOf(pathA, formatName, error);
    if (kindA.empty())
        return UsageError(error, kUsage);
    const std::string kindB = KindOf(pathB, formatName, error);
    if (kindB.empty())
        return UsageError(error, kUsage);
    // With --format both kinds are equal by construction; this test catches operands judged by
    // name, such as a .xml file against a .qelid file.
    if (kindA != kindB)
        return UsageError(pathA + " and " + pathB + " are files of different kinds (" + kindA + ", " + kindB + ")",
                          kUsage);

    SceneContent a;
    if (!a.Load(pathA, kindA, limits))
        return FileError("A", a.Error());
    SceneContent b;
    if (!b.Load(pathB, kindB, limits))
        return FileError("B", b.Error());
    Report report(json, quiet);
    CompareBodies(a, b, report);
    CompareMaterials(a, b, report);
    // The only one of the three comparisons that can fail. A failure outranks the differences
    // already counted and printed, as the result is then incomplete.
    const int status = CompareBlobs(a, b, report);
    if (status != kExitOk)
        return status;
    return report.Count() == 0 ? kExitOk : kExitDifferent;
}

}  // namespace qelxml
