// The persistent-id side-file reader over arbitrary files, against the
// reference decoder of the tests; what was read writes back through the
// writer and reads back equal, and writing that again gives stable bytes.
#include <string>

#include "FuzzSupport.h"
#include "PidMaps.h"
#include "tests/support/SideFileModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string input = qelfuzz::ScratchFile("input.qelid");
    qelfuzz::WriteFile(input, data, size);

    qelfuzz::PidMaps maps;
    const bool loaded = qelfuzz::LoadPid(input, maps);
    const qeltest::PidContent expected = qeltest::DecodePid(qeltest::Bytes(data, data + size));
    QEL_FUZZ_CHECK(loaded == expected.loaded);
    QEL_FUZZ_CHECK(qelfuzz::Content(maps) == expected.bodies);
    qelfuzz::CheckPidWriteBack(maps);
    qelfuzz::Release(maps);
    return 0;
}
