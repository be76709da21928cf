#include "inspect/DumpCommand.h"

#include <cstdio>

#include "common/CommandLine.h"
#include "inspect/ByteReader.h"
#include "inspect/InputFile.h"
#include "inspect/JsonWriter.h"
#include "inspect/SideFileDecoder.h"

namespace qelxml {

namespace {

const char kUsage[] = "usage: qelxml dump [--format qelid|qelkorvane] [--data hex] FILE\n"
                      "\n"
                      "Decodes a persistent-ID side file (.qelid) or a material asset file\n"
                      "(.qelkorvane) to JSON on standard output, every item with its byte offset.\n"
                      "A damaged file is dumped as far as it goes, followed by a \"damage\" member\n"
                      "with the offset and the reason; the exit status is then 1.\n"
                      "\n"
                      "  --format F   decode as F instead of going by the file's extension\n"
                      "  --data hex   include the data bytes of material asset records\n";

}  // namespace

int RunDump(const std::vector<std::string>& args)
{
    CommandLine line(args);
    std::string formatName;
    std::string data;
    while (line.Next()) {
        bool missing = false;
        if (line.IsFlag("--help") || line.IsFlag("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (line.IsOption("--format", formatName, missing) || line.IsOption("--data", data, missing)) {
            if (missing)
                return UsageError("option " + line.Current() + " needs a value", kUsage);
        } else if (line.IsUnknownOption()) {
            return UsageError("unknown option " + line.Current(), kUsage);
        } else {
            line.TakeOperand();
        }
    }
    if (line.Operands().size() != 1)
        return UsageError("dump takes exactly one file", kUsage);
    if (!data.empty() && data != "hex")
        return UsageError("--data takes \"hex\"", kUsage);
    const std::string& path = line.Operands()[0];
    SideFileFormat format = SideFileFormat::QelId;
    std::string error;
    if (!ResolveFormat(path, formatName, format, error))
        return UsageError(error, kUsage);

    InputFile file(path);
    if (!file.IsOpen())
        return FileError(path, "cannot open: " + file.Error());
    ByteReader reader(file.Get(), file.Size());
    JsonWriter json(stdout);
    json.BeginObject();
    json.Key("file");
    json.String(path);
    json.Key("format");
    json.String(FormatName(format));
    json.Key("size");
    json.UInt(file.Size());
    SideFileDecoder decoder(reader, json, data == "hex");
    const DecodeResult result = decoder.Decode(format);
    json.Finish();
    std::fflush(stdout);
    if (result.damaged)
        return FileError(path, "damaged at offset " + std::to_string(result.damageOffset) + ": " + result.reason);
    return kExitOk;
}

}  // namespace qelxml
