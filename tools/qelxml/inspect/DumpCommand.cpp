/*
 * Checks the command line and the path, then decodes one side file to JSON on standard output. The
 * checks run from options to path to format to opening, and the JSON begins only after all have
 * passed, so a refused call prints no partial object. From there the file is read through a
 * WindowedInput by SideFileListing, which writes into the JsonWriter and returns how far it came.
 * That result, looked at after the JSON is finished, decides the exit status.
 */
#include "inspect/DumpCommand.h"

#include <cstdio>

#include <boost/filesystem/operations.hpp>

#include "side_files/ByteOrder.h"
#include "side_files/WindowedInput.h"

#include "common/CommandLine.h"
#include "common/Text.h"
#include "inspect/JsonWriter.h"
#include "inspect/SideFileListing.h"
#include "side_files/InputFile.h"

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml dump [--format qelid|qelkorvane] [--data hex] [--max-output BYTES] FILE\n"
                      "\n"
                      "Decodes a persistent-ID side file (.qelid) or a material asset file\n"
                      "(.qelkorvane) to JSON on standard output, every item with its byte offset.\n"
                      "A damaged file is dumped as far as it goes, followed by a \"damage\" member\n"
                      "with the offset and the reason (also on standard error); the exit status is\n"
                      "then 1.\n"
                      "\n"
                      "  --format F   decode as F instead of going by the file's extension\n"
                      "  --data hex   include the data bytes of material asset records\n"
                      "  --max-output BYTES\n"
                      "               stop after about this many bytes of JSON, closing it with a\n"
                      "               \"truncated\" member (default 1073741824; 0 for no limit)\n"
                      "\n"
                      "Texts longer than 4096 bytes are shown as their first 4096 bytes followed by\n"
                      "\" ... (N bytes in all)\".\n";

}  // namespace

int RunDump(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string formatName;
    std::string data;
    std::string maxOutput;
    const int early = line.Parse(
        kUsage,
        {{"--format", &formatName, nullptr}, {"--data", &data, nullptr}, {"--max-output", &maxOutput, nullptr}});
    if (early != CommandLine::kGoOn)
        return early;
    if (line.Operands().size() != 1)
        return UsageError("dump takes exactly one file", kUsage);
    if (!data.empty() && data != "hex")
        return UsageError("--data takes \"hex\"", kUsage);
    // Without the option the default stays; an explicit 0 is parsed like any other number and
    // means no limit.
    std::uint64_t limit = kDefaultMaxOutput;
    if (!maxOutput.empty() && !ParseByteCount(maxOutput, limit))
        return UsageError("--max-output takes a number of bytes (0 for no limit)", kUsage);
    const std::string& path = line.Operands()[0];
    const std::string problem = PathProblem(path);
    if (!problem.empty())
        return FileError(path, "cannot open: " + problem);
    SideFileFormat format = SideFileFormat::QelId;
    std::string error;
    // With an error code, status() reports failure without throwing. A missing path is then simply
    // no folder, and opening it below gives the message.
    boost::system::error_code ec;
    // A folder is told as `check` tells it, whatever its name.
    if (boost::filesystem::is_directory(boost::filesystem::status(path, ec)))
        return FileError(path, "cannot open: is a directory");
    if (!ResolveFormat(path, formatName, format, error))
        return UsageError(error, kUsage);

    QEL::InputFile file(path);
    if (!file.IsOpen())
        return FileError(path, "cannot open: " + file.Error());
    // The input works on the handle that `file` holds, so `file` must outlive it; the order of
    // declaration sees to that.
    QEL::WindowedInput input(file.Get(), file.Size(), QEL::ByteOrder::SideFileSwap());
    JsonWriter json(stdout, limit);
    json.BeginObject();
    json.Key("file");
    json.String(path);
    json.Key("format");
    json.String(FormatName(format));
    json.Key("size");
    json.UInt(file.Size());
    const DecodeResult result = SideFileListing(input, json, data == "hex").List(format);
    // Finishing comes before the outcome is judged, so a damaged or cut-off dump is completed as
    // JSON before its message goes out.
    json.Finish();
    if (json.Failed())
        return kExitFileError;  // said when standard output is closed
    // Tested before damage: a dump that stopped at its limit is reported as incomplete, with the
    // offset it reached.
    if (result.stopped)
        return FileError(path, "output stopped at the limit of " + std::to_string(limit) +
                                   " bytes (--max-output) at offset " + std::to_string(result.stopOffset) +
                                   "; the dump is not complete");
    if (result.damaged)
        return FileError(path, "damaged at offset " + std::to_string(result.damageOffset) + ": " + result.reason);
    return kExitOk;
}

}  // namespace qelxml
