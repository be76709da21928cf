/*
 * Implements the demo command: it settles on a folder, runs the translator job in it and, on
 * request, the subsystem walk-throughs in a subfolder. Each stage yields an exit status and the
 * worse one is returned. With --json or -q the stages run while standard output points to the null
 * device, and the JSON object is written only after the output is restored. Trouble with the main
 * folder ends the command before anything is silenced, with the reason on standard error and no
 * JSON.
 */
#include "demo/DemoCommand.h"

#include <cstdio>
#include <memory>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <boost/filesystem.hpp>

#include "common/CommandLine.h"
#include "common/Text.h"
#include "demo/DemoRun.h"
#include "demo/DemoSections.h"
#include "inspect/JsonWriter.h"

namespace qelxml {

namespace {

// Where the temporary folder is set (Windows takes TMP, then TEMP).
#if defined(_WIN32)
#define QELXML_TEMP_SETTING "TMP"
#define QELXML_TEMP_FOLDER "%TMP%"
#else
#define QELXML_TEMP_SETTING "TMPDIR"
#define QELXML_TEMP_FOLDER "$TMPDIR"
#endif

const char kUsage[] = "usage: qelxml demo [--sections] [--json] [-q] [DIR]\n"
                      "\n"
                      "Runs a translator's typical job on a built-in sample scene: writes the XML\n"
                      "document with its persistent-ID side file, material asset file and binary-\n"
                      "data blob into DIR (made when missing; a new folder under " QELXML_TEMP_FOLDER " by\n"
                      "default), reads everything back and reports what went out and what came\n"
                      "back. The exit status is 1 when anything came back different or a file could\n"
                      "not be written whole, 2 when DIR is a file, cannot be made or no temporary\n"
                      "folder is usable (the reason on standard error).\n"
                      "\n"
                      "  --sections   then walk through each subsystem on its own examples\n"
                      "  --json       print one JSON object instead of the report: \"folder\",\n"
                      "               \"document\" (the scene written) and \"sound\" (everything came\n"
                      "               back as written)\n"
                      "  -q, --quiet  print nothing on standard output: the exit status answers\n";

#if defined(_WIN32)
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

// Standard output sent to the null device while it lives, for a run whose
// report is not wanted: the stream stays as it is, its descriptor is swapped.
class SilencedOutput {
public:
    // The flush sends text buffered so far to the real output; without it that text would end up
    // in the null device.
    SilencedOutput()
    {
        std::fflush(stdout);
        m_saved = dup(fileno(stdout));
        const int null = open(kNullDevice, O_WRONLY);
        // Swapped only when the original was saved, since there would be no way back otherwise.
        if (m_saved >= 0 && null >= 0)
            dup2(null, fileno(stdout));
        // After dup2 the output descriptor refers to the null device by itself, so this extra one
        // can go.
        if (null >= 0)
            close(null);
    }
    ~SilencedOutput()
    {
        // Text still buffered from the silenced run must leave before the descriptor is swapped
        // back, or it would show up on the real output.
        std::fflush(stdout);
        if (m_saved < 0)
            return;
        dup2(m_saved, fileno(stdout));
        close(m_saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    int m_saved = -1;
};

// The walk-throughs of each subsystem, after the run: 0 when they all came
// out as they should, 1 when one did not, 2 when their folder is unusable.
int RunSections(const DemoContext& context)
{
    boost::system::error_code ec;
    // The walk-throughs write files of their own: a folder apart keeps the
    // run's document and side files as the run left them.
    // A link at its name is not followed: the walk-throughs would write
    // into whatever folder it points to.
    DemoContext walkThrough{context.dir + "/sections"};
    // symlink_status describes the link itself, where status would describe its target. A name
    // that does not exist passes both tests below and is created.
    const boost::filesystem::file_status existing = boost::filesystem::symlink_status(walkThrough.dir, ec);
    if (boost::filesystem::is_symlink(existing))
        return FileError(walkThrough.dir, "is a symbolic link; not followed (remove it, or name another folder)");
    if (boost::filesystem::exists(existing) && !boost::filesystem::is_directory(existing))
        return FileError(walkThrough.dir, "exists and is not a folder; the walk-throughs write their files into it");
    ec.clear();
    // An existing folder is no error here, so a second run into the same DIR uses its "sections"
    // folder again.
    boost::filesystem::create_directory(walkThrough.dir, ec);
    if (ec)
        return FileError(walkThrough.dir, "cannot make the folder: " + ec.message());
    std::printf("\n");
    DemoTextConversions(walkThrough);
    // Both results are stored before they are combined, so the material walk-through runs even
    // when the persistent-ID one came out different; joining the calls with && would skip it.
    const bool idsSound = DemoPersistentIds(walkThrough);
    const bool materialsSound = DemoMaterialFiles(walkThrough);
    DemoModelObjects(walkThrough);
    return idsSound && materialsSound ? kExitOk : kExitDifferent;
}

}  // namespace

int RunDemo(const std::vector<std::string>& args)
{
    CommandLine line(args);
    bool sections = false;
    bool json = false;
    bool quiet = false;
    // Both spellings of quiet set the same flag. Help, version and wrong usage return here, before
    // any folder is touched.
    const int early = line.Parse(kUsage, {{"--sections", nullptr, &sections},
                                          {"--json", nullptr, &json},
                                          {"--quiet", nullptr, &quiet},
                                          {"-q", nullptr, &quiet}});
    if (early != CommandLine::kGoOn)
        return early;
    if (line.Operands().size() > 1)
        return UsageError("demo takes at most one folder", kUsage);
    DemoContext context;
    boost::system::error_code ec;
    if (line.Operands().empty()) {
        const boost::filesystem::path temp = boost::filesystem::temp_directory_path(ec);
        if (ec)
            return FileError("demo", "no usable temporary folder (" + ec.message() +
                                         "; set " QELXML_TEMP_SETTING
                                         " to a folder that exists, or name a folder: qelxml demo DIR)");
        // unique_path replaces each % with a random hexadecimal digit, so runs at the same time
        // get folders of their own.
        context.dir = (temp / boost::filesystem::unique_path("qelxml-demo-%%%%-%%%%")).string();
    } else {
        context.dir = line.Operands()[0];
        // Parse() takes an empty argument as an operand, so it arrives here and does not count as
        // "no folder given".
        if (context.dir.empty())
            return UsageError("the folder name is empty; give a folder for the scene, or none for a new "
                              "temporary one",
                              kUsage);
        const std::string problem = PathProblem(context.dir);
        if (!problem.empty())
            return FileError(context.dir, "cannot use the folder: " + problem);
        // Links are followed here, so DIR may be a link to a folder, unlike the "sections" name in
        // RunSections().
        const boost::filesystem::file_status status = boost::filesystem::status(context.dir, ec);
        if (boost::filesystem::exists(status) && !boost::filesystem::is_directory(status))
            return FileError(context.dir, "exists and is not a folder; the demo writes its scene into a folder");
    }
    // The status query above may leave an error for a folder that does not exist yet; only the
    // outcome of the creation is to count below.
    ec.clear();
    if (line.Operands().empty()) {
        // A new folder of its own: a name someone made in the shared
        // temporary folder beforehand is not taken over.
        if (!boost::filesystem::create_directory(context.dir, ec) && !ec)
            ec = boost::system::errc::make_error_code(boost::system::errc::file_exists);
    } else {
        // Missing parents are made as well, and a folder that is already there is accepted without
        // an error.
        boost::filesystem::create_directories(context.dir, ec);
    }
    if (ec)
        return FileError(context.dir, "cannot make the folder: " + ec.message());
    // The pointer stays null when the report is wanted, and the reset below then does nothing.
    // Errors still show, since only standard output is redirected.
    std::unique_ptr<SilencedOutput> silenced(json || quiet ? new SilencedOutput : nullptr);
    const int runStatus = RunTranslatorDemo(context) ? kExitOk : kExitDifferent;
    // The walk-throughs run even when the scene came back different. A run status of 1 and an
    // unusable walk-through folder (2) give 2.
    const int status = WorseStatus(runStatus, sections ? RunSections(context) : kExitOk);
    // Must come before the JSON is written, which would otherwise go to the null device.
    silenced.reset();
    // Quiet wins when both flags are given.
    if (json && !quiet) {
        JsonWriter out(stdout);
        out.BeginObject(true);
        out.Key("folder");
        out.String(context.dir);
        out.Key("document");
        out.String(context.dir + "/scene.xml");
        out.Key("sound");
        // With --sections this covers the walk-throughs too, so it is true exactly when the exit
        // status is 0.
        out.Bool(status == kExitOk);
        out.Finish();
    }
    return status;
}

}  // namespace qelxml
