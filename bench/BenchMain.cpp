// Entry point: Xerces is initialised once, as a translator host does, and
// the heap is told to keep the pages it was given.
#include <cstdio>
#include <cstring>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <xercesc/util/PlatformUtils.hpp>

#include "support/RatioReporter.h"

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // The same heap for every case and its floor: freed memory stays with
    // the process (no trimming of the heap's top), and blocks up to 32 MiB
    // come from the heap rather than from a mapping of their own that is
    // unmapped when freed. Otherwise whichever side frees a large stretch
    // last before the next iteration pays the page faults of taking it back
    // again (10,000 per read of the 4 KiB material assets), which no reader
    // does in a process that keeps its heap.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    if (argc == 2 && std::strcmp(argv[1], "--qel_declarations") == 0) {
        qelbench::PrintDeclarations(stdout);
        return 0;
    }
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
