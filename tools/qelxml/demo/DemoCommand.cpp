#include "demo/DemoCommand.h"

#include <cstdio>

#include <boost/filesystem.hpp>

#include "common/CommandLine.h"
#include "common/Text.h"
#include "demo/DemoRun.h"
#include "demo/DemoSections.h"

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

const char kUsage[] = "usage: qelxml demo [--sections] [DIR]\n"
                      "\n"
                      "Runs a translator's typical job on a built-in sample scene: writes the XML\n"
                      "document with its persistent-ID side file, material asset file and binary-\n"
                      "data blob into DIR (made when missing; a new folder under " QELXML_TEMP_FOLDER " by\n"
                      "default), reads everything back and reports what went out and what came\n"
                      "back. The exit status is 1 when anything came back different, a file could\n"
                      "not be written whole, DIR is a file or no temporary folder is usable (the\n"
                      "reason on standard error).\n"
                      "\n"
                      "  --sections   then walk through each subsystem on its own examples\n";

}  // namespace

int RunDemo(const std::vector<std::string>& args)
{
    CommandLine line(args);
    bool sections = false;
    const int early = line.Parse(kUsage, {{"--sections", nullptr, &sections}});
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
        context.dir = (temp / boost::filesystem::unique_path("qelxml-demo-%%%%-%%%%")).string();
    } else {
        context.dir = line.Operands()[0];
        if (context.dir.empty())
            return UsageError("the folder name is empty; give a folder for the scene, or none for a new "
                              "temporary one",
                              kUsage);
        const std::string problem = PathProblem(context.dir);
        if (!problem.empty())
            return FileError(context.dir, "cannot use the folder: " + problem);
        const boost::filesystem::file_status status = boost::filesystem::status(context.dir, ec);
        if (boost::filesystem::exists(status) && !boost::filesystem::is_directory(status))
            return FileError(context.dir, "exists and is not a folder; the demo writes its scene into a folder");
    }
    ec.clear();
    if (line.Operands().empty()) {
        // A new folder of its own: a name someone made in the shared
        // temporary folder beforehand is not taken over.
        if (!boost::filesystem::create_directory(context.dir, ec) && !ec)
            ec = boost::system::errc::make_error_code(boost::system::errc::file_exists);
    } else {
        boost::filesystem::create_directories(context.dir, ec);
    }
    if (ec)
        return FileError(context.dir, "cannot make the folder: " + ec.message());
    const bool sound = RunTranslatorDemo(context);
    if (!sections)
        return sound ? kExitOk : kExitDifferent;

    // The walk-throughs write files of their own: a folder apart keeps the
    // run's document and side files as the run left them.
    // A link at its name is not followed: the walk-throughs would write
    // into whatever folder it points to.
    DemoContext walkThrough{context.dir + "/sections"};
    const boost::filesystem::file_status existing = boost::filesystem::symlink_status(walkThrough.dir, ec);
    if (boost::filesystem::is_symlink(existing))
        return FileError(walkThrough.dir, "is a symbolic link; not followed (remove it, or name another folder)");
    if (boost::filesystem::exists(existing) && !boost::filesystem::is_directory(existing))
        return FileError(walkThrough.dir, "exists and is not a folder; the walk-throughs write their files into it");
    ec.clear();
    boost::filesystem::create_directory(walkThrough.dir, ec);
    if (ec)
        return FileError(walkThrough.dir, "cannot make the folder: " + ec.message());
    std::printf("\n");
    DemoTextConversions(walkThrough);
    const bool idsSound = DemoPersistentIds(walkThrough);
    const bool materialsSound = DemoMaterialFiles(walkThrough);
    DemoModelObjects(walkThrough);
    return sound && idsSound && materialsSound ? kExitOk : kExitDifferent;
}

}  // namespace qelxml
