#include "tests/tools/ToolProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/TempDir.h"

namespace qeltest {

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string ToolData(const std::string& name)
{
    return std::string(QEL_TEST_DATA_DIR) + "/" + name;
}

ToolResult RunQelxml(const std::vector<std::string>& args, const std::string& workDir)
{
    RunOptions options;
    options.workDir = workDir;
    return RunQelxml(args, options);
}

ToolResult RunQelxml(const std::vector<std::string>& args, const RunOptions& options)
{
    const std::string& workDir = options.workDir;
    const std::string& outputFile = options.outputFile;
    TempDir capture;
    const std::string outPath = outputFile.empty() ? capture.File("stdout") : outputFile;
    const std::string errPath = capture.File("stderr");
    std::vector<std::string> argv{
#ifdef QELXML_EMULATOR
        QELXML_EMULATOR,
#endif
        QELXML_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (options.closedPipe) {
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe failed");
        close(pipeEnds[0]);
    }
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (options.closedPipe && signal(SIGPIPE, SIG_DFL) == SIG_ERR)
            _exit(126);
        const int out = options.closedPipe ? pipeEnds[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        if (options.fileSizeLimit != 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                _exit(126);
        }
        for (const std::string& setting : options.environment) {
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos ||
                setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1) != 0)
                _exit(126);
        }
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    if (options.closedPipe)
        close(pipeEnds[1]);
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0) {}
    ToolResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = outputFile.empty() && !options.closedPipe ? ReadText(outPath) : std::string();
    result.err = ReadText(errPath);
    return result;
}

}  // namespace qeltest
