// qelxml: runs the library's typical translator job and inspects its files.
#include <cstdio>
#include <string>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>

#include "common/CommandLine.h"
#include "demo/DemoCommand.h"
#include "inspect/CheckCommand.h"
#include "inspect/DumpCommand.h"
#include "inspect/IdsCommand.h"

namespace {

const char kUsage[] = "usage: qelxml <command> [arguments]\n"
                      "\n"
                      "commands:\n"
                      "  demo [DIR]                 write a sample scene and its side files, read them back, report\n"
                      "  dump [--format F] [--data hex] FILE\n"
                      "                             decode a .qelid or .qelkorvane file to JSON\n"
                      "  check [--format F] FILE... validate side files, one line per file\n"
                      "  ids DOCUMENT.xml           the persistent ids a scene document holds, as JSON\n"
                      "\n"
                      "options:\n"
                      "  --help       show this text (also after a command)\n"
                      "  --version    show the version\n"
                      "\n"
                      "exit status: 0 done, 1 a file could not be read or is damaged, 2 wrong usage\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return qelxml::UsageError("no command given", kUsage);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return qelxml::kExitOk;
    }
    if (args[0] == "--version") {
        std::printf("qelxml %s\n", QELXML_VERSION);
        return qelxml::kExitOk;
    }

    const std::string command = args[0];
    args.erase(args.begin());
    int (*run)(const std::vector<std::string>&) = nullptr;
    if (command == "demo")
        run = qelxml::RunDemo;
    else if (command == "dump")
        run = qelxml::RunDump;
    else if (command == "check")
        run = qelxml::RunCheck;
    else if (command == "ids")
        run = qelxml::RunIds;
    else
        return qelxml::UsageError("unknown command '" + command + "'", kUsage);

    xercesc::XMLPlatformUtils::Initialize();
    const int status = run(args);
    xercesc::XMLPlatformUtils::Terminate();
    return status;
}
