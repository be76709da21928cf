/*
 * Parses the arguments, settles on one folder, creates it and then runs the four demo sections in
 * turn, all on the same DemoContext. Wrong usage or a folder that cannot be made returns before
 * any section has run.
 */
#include "DemoCommand.h"

#include <cstdio>

#include <boost/filesystem.hpp>

#include "CommandLine.h"
#include "DemoSections.h"

namespace qelxml {

namespace {

// UsageError reads the command name from the start of this text, so the first line must keep its
// "usage: qelxml demo" form for the hint to say 'qelxml demo --help'.
const char kUsage[] =
    "usage: qelxml demo [DIR]\n"
    "\n"
    "Runs a translator's typical job on a built-in sample scene: writes the XML\n"
    "document with its side files into DIR (a new temporary folder by default),\n"
    "reads everything back and reports what went out and what came back.\n";

}  // namespace

int RunDemo(const std::vector<std::string>& args)
{
    CommandLine line(args);
    while (line.Next()) {
        if (line.IsFlag("--help") || line.IsFlag("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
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
        boost::filesystem::path dir = boost::filesystem::temp_directory_path(ec) /
                                      boost::filesystem::unique_path("qelxml-demo-%%%%-%%%%");
        context.dir = dir.string();
    } else {
        context.dir = line.Operands()[0];
    }
    // Creates missing parent folders too, and a folder that already exists is no error.
    boost::filesystem::create_directories(context.dir, ec);
    if (ec)
        return FileError(context.dir, ec.message());
    std::printf("Demo folder: %s\n\n", context.dir.c_str());

    DemoTextConversions(context);
    DemoPersistentIds(context);
    DemoMaterialFiles(context);
    DemoModelObjects(context);
    return 0;
}

}  // namespace qelxml
