// Console output of the benchmarks, followed by the tables of ratios between
// each library benchmark and its baseline, their spread over the
// repetitions, and which goals hold in this run.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace qelbench {

/// The limit of one case: library time at most `limit` times the
/// baseline's. Benchmarks are named "<case>/lib[/<n>]" and
/// "<case>/<baseRole>[/<n>]" (roles "base", "fresh", "ref"); `size` limits
/// the declaration to one "<n>" (empty: every size). A limit of 0 shows the
/// ratio for information only. `goal` names the goal the row counts for.
void DeclareRatio(const std::string& caseName, double limit, const std::string& goal, const std::string& size = "",
                  const std::string& baseRole = "base");
/// Growth of the per-item cost of "<case>/lib/<n>" from its smallest n to
/// its largest, at most `limit` times the growth of "<case>/base/<n>"
/// (items come from SetItemsProcessed).
void DeclareScaling(const std::string& caseName, double limit, const std::string& goal);
/// Counter `counter` of "<case>/lib/<n>" at most `limit`.
void DeclareCounterLimit(const std::string& caseName, const std::string& counter, double limit,
                         const std::string& goal);

/// Prints every declaration, one a line, for the count mode of
/// bench/run.sh: "ratio <case> <baseRole> <size or *> <limit> <goal or ->"
/// and "scaling <case> <limit> <goal>".
void PrintDeclarations(std::FILE* out);

/// Prints the aggregates of every benchmark like the console reporter,
/// keeps every repetition, and prints in Markdown at the end: each ratio of
/// medians with the range of the ratios of the repetitions taken pairwise
/// (the k-th of the library with the k-th of its baseline; with random
/// interleaving these ran at nearby times), how many repetitions were
/// within the limit, and the goals that hold and do not hold in this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

    struct Repetition {
        double cpuNs = 0;
        std::map<std::string, double> counters;
    };

private:
    void Keep(const Run& run);

    std::map<std::string, std::vector<Repetition>> m_runs;  // by run name, in repetition order
};

}  // namespace qelbench
