// The qelxml commands on any bytes: `dump` as either side-file format,
// `check` of the bytes as every kind of file, and `ids` of them as a scene
// document (whose side file and material asset file hold the same bytes).
// Each must answer 0 or 1 (2 is for wrong usage only), dump and ids must
// print one valid JSON document whenever they print anything, and check one
// line per file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "inspect/CheckCommand.h"
#include "inspect/DiffCommand.h"
#include "inspect/DumpCommand.h"
#include "inspect/IdsCommand.h"
#include "tests/tools/JsonValidator.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a command in this process with its standard output in a file and
// its standard error discarded.
Outcome Run(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args)
{
    const std::string outPath = qelfuzz::ScratchFile("stdout");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    QEL_FUZZ_CHECK(savedOut >= 0 && savedErr >= 0 && out >= 0 && null >= 0);
    dup2(out, 1);
    dup2(null, 2);
    Outcome outcome;
    outcome.status = command(args);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(out);
    close(null);
    close(savedOut);
    close(savedErr);
    outcome.out = qelfuzz::ReadFile(outPath);
    return outcome;
}

void ExpectJson(const Outcome& outcome)
{
    std::string error;
    if (!outcome.out.empty() && !qeltest::IsValidJson(outcome.out, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        QEL_FUZZ_CHECK(!"output is valid JSON");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();
    const std::vector<std::string> names = {"scene.xml", "scene.qelid", "scene.qelkorvane", "scene.qelkorvaneblob",
                                            "scene.bin"};
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(qelfuzz::ScratchFile(name));
        qelfuzz::WriteFile(paths.back(), data, size);
    }

    for (const char* format : {"qelid", "qelkorvane"}) {
        const Outcome dump = Run(qelxml::RunDump, {"--format", format, "--data", "hex", paths[1]});
        QEL_FUZZ_CHECK(dump.status == 0 || dump.status == 1 || dump.status == 2);
        QEL_FUZZ_CHECK(!dump.out.empty());
        ExpectJson(dump);
    }

    const Outcome ids = Run(qelxml::RunIds, {paths[0]});
    QEL_FUZZ_CHECK(ids.status == 0 || ids.status == 1 || ids.status == 2);
    ExpectJson(ids);

    const Outcome check = Run(qelxml::RunCheck, paths);
    QEL_FUZZ_CHECK(check.status == 0 || check.status == 1 || check.status == 2);
    // One line per file, in order, each starting with its path; a scene's
    // parts follow its line, indented.
    std::size_t file = 0;
    std::size_t start = 0;
    while (start < check.out.size()) {
        std::size_t end = check.out.find('\n', start);
        QEL_FUZZ_CHECK(end != std::string::npos);
        const std::string line = check.out.substr(start, end - start);
        if (line.compare(0, 2, "  ") != 0) {
            QEL_FUZZ_CHECK(file < paths.size());
            QEL_FUZZ_CHECK(line.compare(0, paths[file].size() + 2, paths[file] + ": ") == 0);
            ++file;
        } else {
            QEL_FUZZ_CHECK(file == 1);  // only the scene document has parts
        }
        start = end + 1;
    }
    QEL_FUZZ_CHECK(file == paths.size());

    // Whatever a file holds, it means what it means: compared with itself
    // it is equal, unless it cannot be read (a damaged side file, a
    // document that does not parse).
    for (std::size_t i = 0; i < 4; ++i) {
        const Outcome same = Run(qelxml::RunDiff, {"--json", paths[i], paths[i]});
        QEL_FUZZ_CHECK(same.status == 0 || same.status == 2);
        QEL_FUZZ_CHECK(same.out.empty());
    }
    return 0;
}
