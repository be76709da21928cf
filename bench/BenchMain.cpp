// Entry point: Xerces is initialised once, as a translator host does.
#include <benchmark/benchmark.h>

#include <xercesc/util/PlatformUtils.hpp>

#include "support/RatioReporter.h"

int main(int argc, char** argv)
{
    xercesc::XMLPlatformUtils::Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qelbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
