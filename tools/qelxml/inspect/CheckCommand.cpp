#include "inspect/CheckCommand.h"

#include <cstdio>

#include "common/CommandLine.h"
#include "inspect/ByteReader.h"
#include "inspect/InputFile.h"
#include "inspect/JsonWriter.h"
#include "inspect/SideFileDecoder.h"

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml check [--format qelid|qelkorvane] FILE...\n"
                      "\n"
                      "Validates side files and prints one line per file: \"PATH: ok (...)\", or\n"
                      "\"PATH: damaged at offset N: reason\", or \"PATH: cannot open: reason\".\n"
                      "The exit status is 0 only when every file is sound.\n"
                      "\n"
                      "  --format F   check every file as F instead of going by its extension\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string formatName;
    while (line.Next()) {
        bool missing = false;
        if (line.IsFlag("--help") || line.IsFlag("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (line.IsOption("--format", formatName, missing)) {
            if (missing)
                return UsageError("option --format needs a value", kUsage);
        } else if (line.IsUnknownOption()) {
            return UsageError("unknown option " + line.Current(), kUsage);
        } else {
            line.TakeOperand();
        }
    }
    if (line.Operands().empty())
        return UsageError("check needs at least one file", kUsage);

    // Every format is settled before any file is read.
    std::vector<SideFileFormat> formats;
    for (const std::string& path : line.Operands()) {
        SideFileFormat format = SideFileFormat::QelId;
        std::string error;
        if (!ResolveFormat(path, formatName, format, error))
            return UsageError(error, kUsage);
        formats.push_back(format);
    }

    int status = kExitOk;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const std::string& path = line.Operands()[i];
        InputFile file(path);
        if (!file.IsOpen()) {
            std::printf("%s: cannot open: %s\n", path.c_str(), file.Error().c_str());
            status = kExitFileError;
            continue;
        }
        ByteReader reader(file.Get(), file.Size());
        JsonWriter discard(nullptr);
        SideFileDecoder decoder(reader, discard, false);
        const DecodeResult result = decoder.Decode(formats[i]);
        if (result.damaged) {
            std::printf("%s: damaged at offset %llu: %s\n", path.c_str(),
                        static_cast<unsigned long long>(result.damageOffset), result.reason.c_str());
            status = kExitFileError;
        } else {
            std::printf("%s: ok (%s, %s)\n", path.c_str(), FormatName(formats[i]), result.summary.c_str());
        }
    }
    return status;
}

}  // namespace qelxml
