// Console output of the benchmarks, followed by the table of ratios between
// each library benchmark and its baseline.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace qelbench {

/// The limit of one case: library time at most `limit` times the baseline's.
/// Benchmarks are named "<case>/lib[/<n>]" and "<case>/base[/<n>]"; a case
/// may also have "<case>/ref[/<n>]" rows shown for information.
void DeclareRatio(const std::string& caseName, double limit, const std::string& goal);
/// Per-item cost of "<case>/lib/<n>" at its largest n within `limit` times
/// that at its smallest n (items come from SetItemsProcessed).
void DeclareScaling(const std::string& caseName, double limit);
/// Counter `counter` of "<case>/lib/<n>" at most `limit`.
void DeclareCounterLimit(const std::string& caseName, const std::string& counter, double limit,
                         const std::string& goal);

/// Prints every run like the console reporter, keeps the medians (or the
/// single run when there are no repetitions), and prints the ratio tables in
/// Markdown at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Result {
        double cpuNs = 0;
        double realNs = 0;
        std::map<std::string, double> counters;
    };
    void Keep(const Run& run);

    std::map<std::string, Result> m_results;  // by run name
};

}  // namespace qelbench
