// Runs the built qelxml program as a child process.
#pragma once

#include <string>
#include <vector>

namespace qeltest {

struct ToolResult {
    /// Exit status, or -1 when the program did not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs qelxml with `args`, in `workDir` when it is not empty, and collects
/// its exit status, standard output and standard error. With `outputFile`,
/// standard output goes to that file instead (e.g. "/dev/full"; `out` stays
/// empty); `environment` holds "NAME=value" settings added for the program.
/// Every test starts the program here.
ToolResult RunQelxml(const std::vector<std::string>& args, const std::string& workDir = std::string(),
                     const std::string& outputFile = std::string(),
                     const std::vector<std::string>& environment = std::vector<std::string>());

/// Path of the golden file `name` under tests/data/tools.
std::string ToolData(const std::string& name);

}  // namespace qeltest
