// qelxml: runs the library's typical translator job and inspects its files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>

#include "DemoCommand.h"

namespace {

const char kUsage[] =
    "usage: qelxml <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  demo [DIR]   write a sample scene and its side files, read them back, report\n"
    "\n"
    "options:\n"
    "  --help       show this text\n"
    "  --version    show the version\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("qelxml %s\n", QELXML_VERSION);
        return 0;
    }

    xercesc::XMLPlatformUtils::Initialize();
    int status = 2;
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "demo") {
        status = qelxml::RunDemo(args);
    } else {
        std::fprintf(stderr, "qelxml: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    }
    xercesc::XMLPlatformUtils::Terminate();
    return status;
}
