/*
 * Gathers the timings of all repetitions and, at the end, prints Markdown tables that judge them
 * against declared limits. The Declare functions fill static lists, usually before any benchmark
 * runs. During the run, ReportRuns passes each result to Keep, which files it under its run name
 * and repetition index. Finalize then splits the names into case, role and size, pairs the
 * library's runs with those of the other roles, and collects a verdict per goal for the closing
 * list. A limit for which no matching runs exist adds no row and no verdict.
 */
#include "support/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qelbench {

namespace {

// `limit` is judged when above 0; otherwise the row is shown for information. An empty `size`
// applies to all sizes of the case, and `baseRole` names the role that the library is divided by.
struct RatioLimit {
    std::string caseName;
    double limit;
    std::string goal;
    std::string size;
    std::string baseRole;
};
struct ScalingLimit {
    std::string caseName;
    double limit;
    std::string goal;
};
struct CounterLimit {
    std::string caseName;
    std::string counter;
    double limit;
    std::string goal;
};

// A static inside a function is constructed on first use. The benchmark files declare their limits
// from their own static initializers, whose order across files is not fixed, so a vector at
// namespace scope might not exist yet.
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

using Repetitions = std::vector<RatioReporter::Repetition>;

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

// Takes a copy because it sorts. An even count averages the two middle values, so 1, 2, 4, 9 gives
// 3; an empty input gives 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// "<case>/<role>/<rest>" split into its three parts; rest may be empty.
bool SplitName(const std::string& name, std::string& caseName, std::string& role, std::string& rest)
{
    // "XmlWrite/lib/1000" gives "XmlWrite", "lib" and "1000". On failure the three outputs keep
    // their former values.
    for (const char* r : {"/lib", "/base", "/fresh", "/ref", "/floor"}) {
        std::size_t at = name.find(r);
        if (at == std::string::npos)
            continue;
        std::size_t end = at + std::char_traits<char>::length(r);
        // The role must fill a whole part of the name, so "/library" does not count as "/lib".
        if (end != name.size() && name[end] != '/')
            continue;
        caseName = name.substr(0, at);
        role = r + 1;
        rest = end == name.size() ? "" : name.substr(end + 1);
        // A fixed iteration count appears as an option at the end of the name and is no part of
        // the size. When there is no size, it opens `rest` without a slash, as in
        // "XStrInt/lib/iterations:4096", which the second test covers.
        std::size_t options = rest.find("/iterations:");
        if (options == std::string::npos && rest.rfind("iterations:", 0) == 0)
            options = 0;
        if (options != std::string::npos)
            rest.erase(options);
        return true;
    }
    return false;
}

// The first number in what follows the role, for ordering by size.
long SizeOf(const std::string& rest)
{
    // A name without a number counts as size 0 and so sorts to the front.
    std::size_t digit = rest.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::strtol(rest.c_str() + digit, nullptr, 10);
}

std::string RunName(const std::string& caseName, const std::string& role, const std::string& rest)
{
    return caseName + "/" + role + (rest.empty() ? "" : "/" + rest);
}

std::vector<double> CpuTimes(const Repetitions& reps)
{
    std::vector<double> out;
    for (const auto& r : reps)
        out.push_back(r.cpuNs);
    return out;
}

// Per-item CPU time of each repetition (from items_per_second).
std::vector<double> PerItem(const Repetitions& reps)
{
    std::vector<double> out;
    for (const auto& r : reps) {
        auto items = r.counters.find("items_per_second");
        // A rate of 2000000 items per second gives 500 ns per item. Runs that report no rate add
        // no value, and Finalize takes an empty result as unusable.
        if (items != r.counters.end() && items->second > 0)
            out.push_back(1e9 / items->second);
    }
    return out;
}

// Ratios of the k-th values of a and b, for every k both have.
std::vector<double> Pairwise(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (b[k] > 0)
            out.push_back(a[k] / b[k]);
    return out;
}

// "1.02-1.31 (4/5)": range of the repetitions' ratios, and how many are
// within the limit (none shown without a limit).
std::string Spread(const std::vector<double>& ratios, double limit)
{
    if (ratios.empty())
        return "-";
    auto range = std::minmax_element(ratios.begin(), ratios.end());
    std::string text = Number(*range.first) + "-" + Number(*range.second);
    // Callers pass 0 when the row has no limit to count against.
    if (limit > 0) {
        std::size_t within = static_cast<std::size_t>(
            std::count_if(ratios.begin(), ratios.end(), [limit](double r) { return r <= limit; }));
        text += " (" + std::to_string(within) + "/" + std::to_string(ratios.size()) + ")";
    }
    return text;
}

// Whether a ratio meets its limit in this run: the ratio of medians within
// it, and so are more than half of the repetitions' ratios, so that a figure
// that held only for a lucky stretch of the run does not count as met.
// `note` tells why a ratio of medians within the limit still misses.
bool Meets(double ratio, const std::vector<double>& ratios, double limit, std::string& note)
{
    note.clear();
    if (ratio > limit)
        return false;
    const std::size_t within =
        static_cast<std::size_t>(std::count_if(ratios.begin(), ratios.end(), [limit](double r) { return r <= limit; }));
    // A strict majority is needed. With a limit of 1.2, a ratio of medians of 1.15 and repetitions
    // at 1.1, 1.15, 1.3 and 1.4, 2 of 4 are within, so the goal is missed and the note says so.
    // With no ratios at all it is missed too.
    if (2 * within > ratios.size())
        return true;
    note = " (" + std::to_string(within) + " of " + std::to_string(ratios.size()) + " repetitions within)";
    return false;
}

// Whether a ratio of `caseName` to `role` is declared.
bool DeclaredFor(const std::string& caseName, const std::string& role)
{
    // Finalize asks this before it adds a reference row, so that a declared comparison with the
    // reference is not shown twice.
    for (const RatioLimit& limit : Ratios())
        if (limit.caseName == caseName && limit.baseRole == role)
            return true;
    return false;
}

std::string LoadAverage()
{
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file)
        return "not known on this host";
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    std::string load = read ? text : "";
    // The three averages only.
    std::size_t end = 0;
    // Looks for the third space: "0.52 0.40 0.31 1/345 999" is cut to "0.52 0.40 0.31". With fewer
    // spaces the text is returned whole.
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = load.find(' ', end == 0 ? 0 : end + 1);
    return end == std::string::npos ? load : load.substr(0, end);
}

// Starts as held and is turned by the first row that misses, so a goal with several rows holds
// just when all of them are met.
struct Verdict {
    bool held = true;
    std::vector<std::string> missed;
};

}  // namespace

void DeclareRatio(const std::string& caseName, double limit, const std::string& goal, const std::string& size,
                  const std::string& baseRole)
{
    Ratios().push_back({caseName, limit, goal, size, baseRole});
}

void DeclareScaling(const std::string& caseName, double limit, const std::string& goal)
{
    Scalings().push_back({caseName, limit, goal});
}

void DeclareCounterLimit(const std::string& caseName, const std::string& counter, double limit, const std::string& goal)
{
    CounterLimits().push_back({caseName, counter, limit, goal});
}

void PrintDeclarations(std::FILE* out)
{
    // The placeholders * and - stand in for an empty size or goal, so that a line keeps the same
    // number of fields when it is split at spaces.
    for (const RatioLimit& limit : Ratios())
        std::fprintf(out, "ratio %s %s %s %g %s\n", limit.caseName.c_str(), limit.baseRole.c_str(),
                     limit.size.empty() ? "*" : limit.size.c_str(), limit.limit,
                     limit.goal.empty() ? "-" : limit.goal.c_str());
    for (const ScalingLimit& limit : Scalings())
        std::fprintf(out, "scaling %s %g %s\n", limit.caseName.c_str(), limit.limit, limit.goal.c_str());
}

void RatioReporter::Keep(const Run& run)
{
    // Aggregates are left out because the medians and ratios here are computed from the single
    // repetitions.
    if (run.error_occurred || run.run_type != Run::RT_Iteration)
        return;
    Repetition rep;
    // The adjusted time is in the unit chosen for the benchmark, milliseconds for the XML ones, so
    // it is converted before runs are compared.
    rep.cpuNs = ToNs(run.GetAdjustedCPUTime(), run.time_unit);
    for (const auto& counter : run.counters)
        rep.counters[counter.first] = counter.second.value;
    Repetitions& reps = m_runs[run.run_name.str()];
    // Filing by repetition index puts the k-th repetition of each role in the same place, whatever
    // order the results arrive in. Pairwise depends on that. A run without an index is appended.
    const std::size_t index = run.repetition_index < 0 ? reps.size() : static_cast<std::size_t>(run.repetition_index);
    if (reps.size() <= index)
        reps.resize(index + 1);
    reps[index] = rep;
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    // The repetitions are kept; the console shows their aggregates only
    // (every run when there is a single one).
    std::vector<Run> shown;
    for (const Run& run : reports) {
        Keep(run);
        if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
            shown.push_back(run);
    }
    ConsoleReporter::ReportRuns(shown);
}

void RatioReporter::Finalize()
{
    std::map<std::string, Verdict> goals;
    // All tables report through this one lambda, so a goal can gather rows from ratios, growth and
    // memory alike.
    auto judge = [&goals](const std::string& goal, bool met, const std::string& row) {
        Verdict& v = goals[goal];
        if (!met) {
            v.held = false;
            v.missed.push_back(row);
        }
    };

    std::ostringstream out;
    out << "\n## Ratios (medians of CPU time; library / baseline)\n\n"
        << "Spread: lowest and highest ratio of the repetitions taken pairwise, and how many were within the "
           "limit.\n\n";
    out << "| Goal | Case | Size | Library | Baseline | Ratio | Spread | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|---|---|\n";
    std::vector<std::string> names;
    for (const auto& run : m_runs)
        names.push_back(run.first);
    // Sorting by number puts 200000 before 1000000, which sorting by text would reverse. Names of
    // equal size keep their previous order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string caseA, roleA, restA, caseB, roleB, restB;
        SplitName(a, caseA, roleA, restA);
        SplitName(b, caseB, roleB, restB);
        return SizeOf(restA) < SizeOf(restB);
    });
    for (const RatioLimit& limit : Ratios()) {
        for (const std::string& name : names) {
            std::string caseName, role, rest;
            // The library's runs drive the table; the run to compare with is then looked up by its
            // name.
            if (!SplitName(name, caseName, role, rest) || caseName != limit.caseName || role != "lib")
                continue;
            if (!limit.size.empty() && rest != limit.size)
                continue;
            auto base = m_runs.find(RunName(caseName, limit.baseRole, rest));
            // Without a partner run there is nothing to divide by, so the limit is neither met nor
            // missed for this size.
            if (base == m_runs.end())
                continue;
            const std::vector<double> lib = CpuTimes(m_runs[name]);
            const std::vector<double> baseline = CpuTimes(base->second);
            // This is the ratio of the medians, not the median of the ratios. Library times of 10,
            // 12 and 20 against a steady 10 give 1.20, while the spread shows 1.00-2.00.
            const double ratio = Median(lib) / Median(baseline);
            const bool judged = limit.limit > 0;
            std::string note;
            const bool met = Meets(ratio, Pairwise(lib, baseline), limit.limit, note);
            std::string label = caseName + (limit.baseRole == "base" ? "" : " vs " + limit.baseRole);
            if (!judged && limit.baseRole != "base" && limit.baseRole != "ref")
                label += " (information)";
            out << "| " << (judged ? limit.goal : "-") << " | " << label << " | " << (rest.empty() ? "-" : rest)
                << " | " << Time(Median(lib)) << " | " << Time(Median(baseline)) << " | " << Number(ratio) << " | "
                << Spread(Pairwise(lib, baseline), limit.limit) << " | " << (judged ? Number(limit.limit, "%.1f") : "-")
                << " | " << (judged ? (met ? "yes" : "NO" + note) : "-") << " |\n";
            if (judged)
                judge(limit.goal, met, label + " " + rest + " at " + Number(ratio) + note);
            auto ref = m_runs.find(RunName(caseName, "ref", rest));
            // The extra row sets the reference against the same baseline. It has no limit and
            // takes no part in the verdicts.
            if (ref != m_runs.end() && limit.baseRole == "base" && !DeclaredFor(caseName, "ref")) {
                const std::vector<double> refTimes = CpuTimes(ref->second);
                out << "| - | " << caseName << " (reference) | " << (rest.empty() ? "-" : rest) << " | "
                    << Time(Median(refTimes)) << " | " << Time(Median(baseline)) << " | "
                    << Number(Median(refTimes) / Median(baseline)) << " | " << Spread(Pairwise(refTimes, baseline), 0)
                    << " | - | - |\n";
            }
        }
    }

    out << "\n## Growth (per-item CPU time, largest size / smallest size)\n\n"
        << "The goal is on the last row of each case: the library's growth over its baseline's.\n\n";
    out << "| Goal | Case | Smallest | Per item | Largest | Per item | Growth | Spread | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const ScalingLimit& limit : Scalings()) {
        // Index 0 is the library and index 1 the baseline. A growth left at 0 means that the role
        // had no two usable sizes.
        double growth[2] = {0, 0};
        std::vector<double> perRep[2];
        int slot = 0;
        for (const char* role : {"lib", "base"}) {
            long smallest = -1, largest = -1;
            std::string smallName, largeName;
            for (const auto& run : m_runs) {
                std::string caseName, r, rest;
                if (!SplitName(run.first, caseName, r, rest) || caseName != limit.caseName || r != role)
                    continue;
                // Without item rates the medians would be 0, and the growth could not be computed
                // from them.
                if (PerItem(run.second).empty())
                    continue;
                long n = std::strtol(rest.c_str(), nullptr, 10);
                if (smallest < 0 || n < smallest) {
                    smallest = n;
                    smallName = run.first;
                }
                if (largest < 0 || n > largest) {
                    largest = n;
                    largeName = run.first;
                }
            }
            // Advanced before the test that may skip the rest, so the baseline keeps index 1 even
            // when the library has no usable runs. That is why the lines below use slot - 1.
            ++slot;
            if (smallest < 0 || largest == smallest)
                continue;
            const std::vector<double> small = PerItem(m_runs[smallName]);
            const std::vector<double> large = PerItem(m_runs[largeName]);
            // 200 ns per item at the smallest size and 300 ns at the largest give a growth of 1.5.
            growth[slot - 1] = Median(large) / Median(small);
            perRep[slot - 1] = Pairwise(large, small);
            out << "| - | " << limit.caseName << "/" << role << " | " << smallest << " | " << Time(Median(small))
                << " | " << largest << " | " << Time(Median(large)) << " | " << Number(growth[slot - 1]) << " | "
                << Spread(perRep[slot - 1], 0) << " | - | - |\n";
        }
        if (growth[0] > 0 && growth[1] > 0) {
            // Dividing by the baseline's growth takes out the slowdown that both share at large
            // sizes. A library growth of 1.5 over a baseline growth of 1.25 gives 1.2, which is
            // within a limit of 1.3.
            const double relative = growth[0] / growth[1];
            const std::vector<double> relatives = Pairwise(perRep[0], perRep[1]);
            std::string note;
            const bool met = Meets(relative, relatives, limit.limit, note);
            out << "| " << limit.goal << " | " << limit.caseName << " lib growth / base growth | | | | | "
                << Number(relative) << " | " << Spread(relatives, limit.limit) << " | " << Number(limit.limit, "%.1f")
                << " | " << (met ? "yes" : "NO" + note) << " |\n";
            judge(limit.goal, met, limit.caseName + " growth at " + Number(relative) + note);
        }
    }

    out << "\n## Memory\n\n";
    out << "| Goal | Case | Size | Counter | Value | Limit | Met |\n";
    out << "|---|---|---|---|---|---|---|\n";
    for (const CounterLimit& limit : CounterLimits()) {
        for (const std::string& name : names) {
            std::string caseName, role, rest;
            if (!SplitName(name, caseName, role, rest) || caseName != limit.caseName || role != "lib")
                continue;
            std::vector<double> values;
            for (const auto& rep : m_runs[name]) {
                auto counter = rep.counters.find(limit.counter);
                if (counter != rep.counters.end())
                    values.push_back(counter->second);
            }
            // A run that does not report the counter is left out and gives no verdict.
            if (values.empty())
                continue;
            // The highest value is judged, not the median, so one repetition above the limit is
            // enough to miss the goal.
            const double value = *std::max_element(values.begin(), values.end());
            const bool met = value <= limit.limit;
            out << "| " << limit.goal << " | " << caseName << " | " << (rest.empty() ? "-" : rest) << " | "
                << limit.counter << " (highest) | " << Number(value, "%.4f") << " | " << Number(limit.limit, "%.2f")
                << " | " << (met ? "yes" : "NO") << " |\n";
            judge(limit.goal, met, caseName + " " + rest + " " + limit.counter + " at " + Number(value, "%.4f"));
        }
    }

    out << "\n## Page faults per iteration (inside the timing)\n\n";
    out << "| Case | Median | Highest |\n";
    out << "|---|---|---|\n";
    // Goes through the runs of all roles and passes nothing to the goals; runs without a "faults"
    // counter get no row.
    for (const std::string& name : names) {
        std::vector<double> values;
        for (const auto& rep : m_runs[name]) {
            auto counter = rep.counters.find("faults");
            if (counter != rep.counters.end())
                values.push_back(counter->second);
        }
        if (!values.empty())
            out << "| " << name << " | " << Number(Median(values), "%.1f") << " | "
                << Number(*std::max_element(values.begin(), values.end()), "%.1f") << " |\n";
    }

    out << "\n## Goals in this run\n\n";
    // Lists just the goals that received a verdict in this run, each with the rows that missed.
    // The entries are ordered as text, so goal 10 would come before goal 9.
    for (const auto& goal : goals) {
        out << "- goal " << goal.first << ": " << (goal.second.held ? "holds" : "does NOT hold");
        for (std::size_t i = 0; i < goal.second.missed.size(); ++i)
            out << (i == 0 ? " (" : "; ") << goal.second.missed[i];
        out << (goal.second.missed.empty() ? "" : ")") << "\n";
    }
    out << "\nLoad average at the end: " << LoadAverage() << "\n";
    GetOutputStream() << out.str() << std::flush;
    ConsoleReporter::Finalize();
}

}  // namespace qelbench
