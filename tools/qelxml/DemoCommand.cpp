#include "DemoCommand.h"

#include <cstdio>

#include <boost/filesystem.hpp>

#include "DemoSections.h"

namespace qelxml {

int RunDemo(const std::vector<std::string>& args)
{
    if (args.size() > 1) {
        std::fputs("usage: qelxml demo [DIR]\n", stderr);
        return 2;
    }
    DemoContext context;
    boost::system::error_code ec;
    if (args.empty()) {
        boost::filesystem::path dir = boost::filesystem::temp_directory_path(ec) /
                                      boost::filesystem::unique_path("qelxml-demo-%%%%-%%%%");
        context.dir = dir.string();
    } else {
        context.dir = args[0];
    }
    boost::filesystem::create_directories(context.dir, ec);
    if (ec) {
        std::fprintf(stderr, "qelxml: %s: %s\n", context.dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("Demo folder: %s\n\n", context.dir.c_str());

    DemoTextConversions(context);
    DemoPersistentIds(context);
    DemoMaterialFiles(context);
    DemoModelObjects(context);
    return 0;
}

}  // namespace qelxml
