/*
 * Turns side files into JSON on standard output, one document per operand, and reduces what
 * happened to one exit status. RunDump checks the options and the operands' formats first, copies
 * standard input when "-" is named, and then calls DumpOne for each path in the order given.
 * DumpOne opens the file, puts a window over it for SideFileListing to decode from, and lets the
 * listing write into a JsonWriter that already holds the file's name, format and size. A failure
 * in one file does not keep the later ones from being dumped.
 */
#include "inspect/DumpCommand.h"

#include <algorithm>
#include <cstdio>

#include <boost/filesystem/operations.hpp>

#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

#include "common/CommandLine.h"
#include "common/Progress.h"
#include "common/StandardInput.h"
#include "common/Text.h"
#include "inspect/JsonWriter.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml dump [--format qelid|qelkorvane] [--data hex] [--max-output BYTES] [--json] [-q]\n"
                      "                   [--progress|--no-progress] FILE...\n"
                      "\n"
                      "Decodes each persistent-ID side file (.qelid) or material asset file\n"
                      "(.qelkorvane) to JSON on standard output, every item with its byte offset:\n"
                      "one JSON document per file, one after the other. A damaged file is dumped\n"
                      "as far as it goes, followed by a \"damage\" member with the offset and the\n"
                      "reason (also on standard error). FILE - is standard input, of the kind\n"
                      "--format names.\n"
                      "\n"
                      "  --format F   decode as F instead of going by the file's extension\n"
                      "  --data hex   include the data bytes of material asset records\n"
                      "  --max-output BYTES\n"
                      "               stop after about this many bytes of JSON per file, closing it\n"
                      "               with a \"truncated\" member (default 1073741824; 0 for no limit)\n"
                      "  --json       the output is JSON already (accepted for scripts that pass it\n"
                      "               to every command)\n"
                      "  -q, --quiet  print nothing on standard output: the exit status answers\n"
                      "  --progress, --no-progress\n"
                      "               show progress on standard error always, or never (by\n"
                      "               default: on a terminal, for work of 64 MiB or a second)\n"
                      "\n"
                      "Texts longer than 4096 bytes are shown as their first 4096 bytes followed by\n"
                      "\" ... (N bytes in all)\".\n"
                      "\n"
                      "Exit status: 0 every file dumped whole, 1 a file damaged, 2 trouble: wrong\n"
                      "usage, a file that cannot be opened or read, an output stopped at its limit\n"
                      "or standard output that cannot be written.\n";

struct DumpOptions {
    std::string formatName;
    bool dataHex = false;
    // Bytes of JSON per file, as each DumpOne call makes its own writer; 0 means no limit.
    std::uint64_t limit = kDefaultMaxOutput;
    bool quiet = false;
    /// The copy of standard input, for the operand "-".
    std::string standardInput;
};

int DumpOne(const std::string& path, const DumpOptions& options)
{
    SideFileFormat format = SideFileFormat::QelId;
    std::string error;
    const bool fromInput = path == "-";
    if (!fromInput) {
        const std::string problem = PathProblem(path);
        if (!problem.empty())
            return FileError(path, "cannot open: " + problem);
        boost::system::error_code ec;
        // A folder is told as `check` tells it, whatever its name.
        if (boost::filesystem::is_directory(boost::filesystem::status(path, ec)))
            return FileError(path, "cannot open: is a directory");
    }
    // For "-" the path is passed as empty, so the format can come from --format alone, which
    // RunDump has made sure is given.
    if (!ResolveFormat(fromInput ? std::string() : path, options.formatName, format, error))
        return UsageError(error, kUsage);

    // input reads through file's handle, so file must be declared first and outlive it. Messages
    // and the "file" member still say "-", not the copy's path.
    QEL::InputFile file(fromInput ? options.standardInput : path);
    if (!file.IsOpen())
        return FileError(path, "cannot open: " + file.Error());
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    // Quiet mode passes no stream but still runs the decoding, since the exit status depends on
    // its result.
    JsonWriter json(options.quiet ? nullptr : stdout, options.limit);
    Progress progress(fromInput ? "standard input" : path, file.Size());
    json.BeginObject();
    json.Key("file");
    json.String(path);
    json.Key("format");
    json.String(FormatName(format));
    json.Key("size");
    json.UInt(file.Size());
    // The listing adds its members to the object opened above, so the header members must be
    // written before it and Finish called after it, also when the result is stopped or damaged.
    const DecodeResult result = SideFileListing(input, json, options.dataHex, &progress).List(format);
    json.Finish();
    if (json.Failed())
        return kExitTrouble;  // said when standard output is closed
    // Tested before damage: after a stop the rest of the file was not decoded, so the result is
    // trouble and not a verdict on the file.
    if (result.stopped)
        return FileError(path, "output stopped at the limit of " + std::to_string(options.limit) +
                                   " bytes (--max-output) at offset " + std::to_string(result.stopOffset) +
                                   "; the dump is not complete");
    if (result.damaged) {
        // FileError is called for its message only; damage has a status of its own, apart from the
        // one for trouble.
        FileError(path, "damaged at offset " + std::to_string(result.damageOffset) + ": " + result.reason);
        return kExitDamaged;
    }
    return kExitOk;
}

}  // namespace

int RunDump(const std::vector<std::string>& args)
{
    CommandLine line(args);
    DumpOptions options;
    std::string data;
    std::string maxOutput;
    bool json = false;
    bool progressOn = false;
    bool progressOff = false;
    const int early = line.Parse(kUsage, {{"--format", &options.formatName, nullptr},
                                          {"--data", &data, nullptr},
                                          {"--max-output", &maxOutput, nullptr},
                                          {"--json", nullptr, &json},
                                          {"--quiet", nullptr, &options.quiet},
                                          {"-q", nullptr, &options.quiet},
                                          {"--progress", nullptr, &progressOn},
                                          {"--no-progress", nullptr, &progressOff}});
    if (early != CommandLine::kGoOn)
        return early;
    SetProgressMode(progressOn, progressOff);
    const std::vector<std::string>& paths = line.Operands();
    if (paths.empty())
        return UsageError("dump needs at least one file", kUsage);
    if (!data.empty() && data != "hex")
        return UsageError("--data takes \"hex\"", kUsage);
    options.dataHex = data == "hex";
    if (!maxOutput.empty() && !ParseByteCount(maxOutput, options.limit))
        return UsageError("--max-output takes a number of bytes (0 for no limit)", kUsage);
    const std::size_t fromInput = static_cast<std::size_t>(std::count(paths.begin(), paths.end(), "-"));
    // Standard input can be read to its end just once, so a second "-" would have nothing left to
    // dump.
    if (fromInput > 1)
        return UsageError("standard input (-) can be named once", kUsage);
    if (fromInput == 1 && options.formatName.empty())
        return UsageError("standard input (-) needs --format qelid or --format qelkorvane", kUsage);
    // Every operand's kind is known before anything is printed, so that a
    // usage error leaves standard output empty.
    for (const std::string& path : paths) {
        SideFileFormat format = SideFileFormat::QelId;
        std::string error;
        // Paths with a problem and directories are passed over here, because DumpOne reports them
        // as it reaches them and the run goes on to the others. Any other operand whose format
        // cannot be told ends the run at once, before even good files ahead of it are dumped.
        if (path != "-" && PathProblem(path).empty() && !ResolveFormat(path, options.formatName, format, error)) {
            boost::system::error_code ec;
            if (!boost::filesystem::is_directory(boost::filesystem::status(path, ec)))
                return UsageError(error, kUsage);
        }
    }
    // Declared outside the block so that it lives until the last file is dumped; options holds
    // just the path of its copy.
    StandardInput input;
    if (fromInput == 1) {
        if (!input.Copy())
            return FileError("-", input.Error());
        options.standardInput = input.Path();
    }
    int status = kExitOk;
    // No early exit: if the first of three files is damaged, the other two are still dumped and
    // the damage still shows in the status.
    for (const std::string& path : paths)
        status = WorseStatus(status, DumpOne(path, options));
    return status;
}

}  // namespace qelxml
