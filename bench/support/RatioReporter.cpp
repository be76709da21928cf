#include "support/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qelbench {

namespace {

struct RatioLimit {
    std::string caseName;
    double limit;
    std::string goal;
};
struct ScalingLimit {
    std::string caseName;
    double limit;
};
struct CounterLimit {
    std::string caseName;
    std::string counter;
    double limit;
    std::string goal;
};

std::vector<RatioLimit>& Ratios()
{
    static std::vector<RatioLimit> ratios;
    return ratios;
}
std::vector<ScalingLimit>& Scalings()
{
    static std::vector<ScalingLimit> scalings;
    return scalings;
}
std::vector<CounterLimit>& CounterLimits()
{
    static std::vector<CounterLimit> limits;
    return limits;
}

double ToNs(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kSecond: return value * 1e9;
    case benchmark::kMillisecond: return value * 1e6;
    case benchmark::kMicrosecond: return value * 1e3;
    case benchmark::kNanosecond: break;
    }
    return value;
}

std::string Time(double ns)
{
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
}

std::string Number(double value, const char* format = "%.2f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "<case>/<role>/<rest>" split into its three parts; rest may be empty.
bool SplitName(const std::string& name, std::string& caseName, std::string& role, std::string& rest)
{
    for (const char* r : {"/lib", "/base", "/ref"}) {
        std::size_t at = name.find(r);
        if (at == std::string::npos)
            continue;
        std::size_t end = at + std::char_traits<char>::length(r);
        if (end != name.size() && name[end] != '/')
            continue;
        caseName = name.substr(0, at);
        role = r + 1;
        rest = end == name.size() ? "" : name.substr(end + 1);
        std::size_t options = rest.find("/iterations:");
        if (options == std::string::npos && rest.rfind("iterations:", 0) == 0)
            options = 0;
        if (options != std::string::npos)
            rest.erase(options);
        return true;
    }
    return false;
}

// Run names of one case in the order of their sizes (the first number in
// what follows the role), not in the order of their text.
long SizeOf(const std::string& rest)
{
    std::size_t digit = rest.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::strtol(rest.c_str() + digit, nullptr, 10);
}

}  // namespace

void DeclareRatio(const std::string& caseName, double limit, const std::string& goal)
{
    Ratios().push_back({caseName, limit, goal});
}

void DeclareScaling(const std::string& caseName, double limit)
{
    Scalings().push_back({caseName, limit});
}

void DeclareCounterLimit(const std::string& caseName, const std::string& counter, double limit, const std::string& goal)
{
    CounterLimits().push_back({caseName, counter, limit, goal});
}

void RatioReporter::Keep(const Run& run)
{
    if (run.error_occurred)
        return;
    bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single)
        return;
    Result result;
    result.cpuNs = ToNs(run.GetAdjustedCPUTime(), run.time_unit);
    result.realNs = ToNs(run.GetAdjustedRealTime(), run.time_unit);
    for (const auto& counter : run.counters)
        result.counters[counter.first] = counter.second.value;
    m_results[run.run_name.str()] = result;
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    for (const Run& run : reports)
        Keep(run);
    ConsoleReporter::ReportRuns(reports);
}

void RatioReporter::Finalize()
{
    std::ostringstream out;
    out << "\n## Ratios (medians of CPU time; library / baseline)\n\n";
    out << "| Goal | Case | Size | Library | Baseline | Ratio | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    std::vector<std::pair<std::string, Result>> ordered(m_results.begin(), m_results.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        std::string caseA, roleA, restA, caseB, roleB, restB;
        SplitName(a.first, caseA, roleA, restA);
        SplitName(b.first, caseB, roleB, restB);
        return SizeOf(restA) < SizeOf(restB);
    });
    for (const RatioLimit& limit : Ratios()) {
        for (const auto& entry : ordered) {
            std::string caseName, role, rest;
            if (!SplitName(entry.first, caseName, role, rest) || caseName != limit.caseName || role != "lib")
                continue;
            std::string baseName = caseName + "/base" + (rest.empty() ? "" : "/" + rest);
            auto base = m_results.find(baseName);
            if (base == m_results.end())
                continue;
            double ratio = entry.second.cpuNs / base->second.cpuNs;
            out << "| " << limit.goal << " | " << caseName << " | " << (rest.empty() ? "-" : rest) << " | "
                << Time(entry.second.cpuNs) << " | " << Time(base->second.cpuNs) << " | " << Number(ratio) << " | "
                << Number(limit.limit, "%.1f") << " | " << (ratio <= limit.limit ? "yes" : "NO") << " |\n";
            std::string refName = caseName + "/ref" + (rest.empty() ? "" : "/" + rest);
            auto ref = m_results.find(refName);
            if (ref != m_results.end())
                out << "| " << limit.goal << " | " << caseName << " (reference) | " << (rest.empty() ? "-" : rest)
                    << " | " << Time(ref->second.cpuNs) << " | " << Time(base->second.cpuNs) << " | "
                    << Number(ref->second.cpuNs / base->second.cpuNs) << " | - | - |\n";
        }
    }

    out << "\n## Scaling (per-item CPU time, largest size / smallest size)\n\n";
    out << "| Case | Smallest | Per item | Largest | Per item | Ratio | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    for (const ScalingLimit& limit : Scalings()) {
        double libRatio = 0, baseRatio = 0;
        for (const char* role : {"lib", "base"}) {
            long smallest = -1, largest = -1;
            double smallNs = 0, largeNs = 0;
            for (const auto& entry : m_results) {
                std::string caseName, r, rest;
                if (!SplitName(entry.first, caseName, r, rest) || caseName != limit.caseName || r != role)
                    continue;
                auto items = entry.second.counters.find("items_per_second");
                if (items == entry.second.counters.end() || items->second <= 0)
                    continue;
                long n = std::strtol(rest.c_str(), nullptr, 10);
                double perItem = 1e9 / items->second;
                if (smallest < 0 || n < smallest) {
                    smallest = n;
                    smallNs = perItem;
                }
                if (largest < 0 || n > largest) {
                    largest = n;
                    largeNs = perItem;
                }
            }
            if (smallest < 0 || largest == smallest)
                continue;
            double ratio = largeNs / smallNs;
            bool lib = std::string(role) == "lib";
            (lib ? libRatio : baseRatio) = ratio;
            out << "| " << limit.caseName << "/" << role << " | " << smallest << " | " << Time(smallNs) << " | "
                << largest << " | " << Time(largeNs) << " | " << Number(ratio) << " | "
                << (lib ? Number(limit.limit, "%.1f") : "-") << " | "
                << (lib ? (ratio <= limit.limit ? "yes" : "NO") : "-") << " |\n";
        }
        // What the library adds to the growth that the baseline shows too.
        if (libRatio > 0 && baseRatio > 0)
            out << "| " << limit.caseName << " lib growth / base growth | | | | | " << Number(libRatio / baseRatio)
                << " | " << Number(limit.limit, "%.1f") << " | " << (libRatio / baseRatio <= limit.limit ? "yes" : "NO")
                << " |\n";
    }

    out << "\n## Memory\n\n";
    out << "| Goal | Case | Size | Counter | Value | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|\n";
    for (const CounterLimit& limit : CounterLimits()) {
        for (const auto& entry : ordered) {
            std::string caseName, role, rest;
            if (!SplitName(entry.first, caseName, role, rest) || caseName != limit.caseName || role != "lib")
                continue;
            auto counter = entry.second.counters.find(limit.counter);
            if (counter == entry.second.counters.end())
                continue;
            out << "| " << limit.goal << " | " << caseName << " | " << (rest.empty() ? "-" : rest) << " | "
                << limit.counter << " | " << Number(counter->second, "%.4f") << " | " << Number(limit.limit, "%.2f")
                << " | " << (counter->second <= limit.limit ? "yes" : "NO") << " |\n";
        }
    }
    GetOutputStream() << out.str() << std::flush;
    ConsoleReporter::Finalize();
}

}  // namespace qelbench
