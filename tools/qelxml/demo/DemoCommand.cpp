#include "demo/DemoCommand.h"

#include <cstdio>

#include <boost/filesystem.hpp>

#include "common/CommandLine.h"
#include "demo/DemoRun.h"
#include "demo/DemoSections.h"

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml demo [--sections] [DIR]\n"
                      "\n"
                      "Runs a translator's typical job on a built-in sample scene: writes the XML\n"
                      "document with its persistent-ID side file, material asset file and binary-\n"
                      "data blob into DIR (a new temporary folder by default), reads everything\n"
                      "back and reports what went out and what came back. The exit status is 1\n"
                      "when anything came back different.\n"
                      "\n"
                      "  --sections   then walk through each subsystem on its own examples\n";

}  // namespace

int RunDemo(const std::vector<std::string>& args)
{
    CommandLine line(args);
    bool sections = false;
    while (line.Next()) {
        if (line.IsFlag("--help") || line.IsFlag("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (line.IsFlag("--sections")) {
            sections = true;
        } else if (line.IsUnknownOption()) {
            return UsageError("unknown option " + line.Current(), kUsage);
        } else {
            line.TakeOperand();
        }
    }
    if (line.Operands().size() > 1)
        return UsageError("demo takes at most one folder", kUsage);
    DemoContext context;
    boost::system::error_code ec;
    if (line.Operands().empty()) {
        boost::filesystem::path dir =
            boost::filesystem::temp_directory_path(ec) / boost::filesystem::unique_path("qelxml-demo-%%%%-%%%%");
        context.dir = dir.string();
    } else {
        context.dir = line.Operands()[0];
    }
    boost::filesystem::create_directories(context.dir, ec);
    if (ec)
        return FileError(context.dir, ec.message());
    const bool sound = RunTranslatorDemo(context);
    if (!sections)
        return sound ? kExitOk : kExitFileError;

    // The walk-throughs write files of their own: a folder apart keeps the
    // run's document and side files as the run left them.
    DemoContext walkThrough{context.dir + "/sections"};
    boost::filesystem::create_directories(walkThrough.dir, ec);
    if (ec)
        return FileError(walkThrough.dir, ec.message());
    std::printf("\n");
    DemoTextConversions(walkThrough);
    DemoPersistentIds(walkThrough);
    DemoMaterialFiles(walkThrough);
    DemoModelObjects(walkThrough);
    return sound ? kExitOk : kExitFileError;
}

}  // namespace qelxml
