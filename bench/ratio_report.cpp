/*
 * Collects requests for derived tables before a benchmark run and prints those tables after it.
 * The free functions at the end fill function-local static registries; RunBenchmarks passes the
 * library a console reporter that files one time per case name while results arrive and looks the
 * registered names up in Finalize. Requests therefore have to be made before the run ends, with
 * names equal to the run names the library reports. A case that was not measured is left out of
 * its table. A missed target changes only the printed text.
 */
#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace bench {
namespace {

// limit is a multiple of the baseline's time; at 0 or below the ratio is printed without a target.
struct Comparison {
    std::string name;
    std::string baseline;
    double limit;
};

struct TimeLimit {
    std::string name;
    double limitMs;
};

struct PerItem {
    std::string name;
    std::string counter;
};

struct Measured {
    // Real time per iteration, converted to nanoseconds whatever unit the case reports in.
    double nanoseconds = 0;
    benchmark::UserCounters counters;
    bool median = false;  // false: a single run, taken when there were no repetitions
};

struct StreamShare {
    std::string name;
    std::string memcpyName;
    double movedBytes;
    // When false, the row ends with "in cache" after its GB/s, and goal is not looked at.
    bool fromMemory;
    double goal;
};

struct Curve {
    std::string title;
    std::vector<std::string> names;
    std::string counter;
    double mostStep;
};

// Each registry is a static inside a function, built on first use, so registering from a static
// initializer of another file works in whatever order the files are initialized.
std::vector<Curve>& Curves() {
    static std::vector<Curve> curves;
    return curves;
}

struct StreamCase {
    std::string name;
    double movedBytes = 0;
    std::string about;
};

std::vector<StreamShare>& StreamShares() {
    static std::vector<StreamShare> shares;
    return shares;
}

// One slot, not a list: a later UseStream replaces the earlier one.
StreamCase& Stream() {
    static StreamCase stream;
    return stream;
}

StreamCase& CachedStream() {
    static StreamCase stream;
    return stream;
}

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

std::vector<TimeLimit>& TimeLimits() {
    static std::vector<TimeLimit> limits;
    return limits;
}

std::vector<PerItem>& PerItems() {
    static std::vector<PerItem> perItems;
    return perItems;
}

// The console output as usual, and on the side the median wall-clock time of each case.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // On a terminal the defaults include colour; into a pipe or file the table is written without
    // colour codes.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) Keep(run);
    }

    // The library calls this after the last case, so measured_ is complete; ratios and curves need
    // that, since a baseline or a neighbour may run later than the case that refers to it.
    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintRatios();
        PrintTimeLimits();
        PrintPerItem();
        PrintStreamShares();
        for (const Curve& curve : Curves()) PrintCurve(curve);
    }

private:
    void Keep(const Run& run) {
        if (run.error_occurred) return;
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // With repetitions the library also hands over each repetition; those carry repetitions >
        // 1 and are dropped, so that none of them stands in for the median.
        const bool isSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!isMedian && !isSingle) return;
        // The adjusted time is in the run's own unit and the multiplier is units per second: 2.5
        // ms / 1e3 * 1e9 = 2,500,000 ns.
        const double ns =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        // run_name carries no "_median" suffix, so a case is found under the same key with or
        // without repetitions. A later result of the same name replaces the earlier one.
        measured_[run.run_name.str()] = Measured{ns, run.counters, isMedian};
    }

    // Null when the case was not measured; otherwise a pointer into measured_, valid while the
    // entry stays there.
    const Measured* Find(const std::string& name) const {
        const auto found = measured_.find(name);
        return found == measured_.end() ? nullptr : &found->second;
    }

    void PrintRatios() const {
        bool header = false;
        for (const Comparison& c : Comparisons()) {
            const Measured* value = Find(c.name);
            const Measured* base = Find(c.baseline);
            if (!value || !base || base->nanoseconds <= 0) continue;
            // The header waits for the first printable row, so a run that measured none of these
            // cases prints no empty table.
            if (!header) {
                std::printf("\n%-44s %12s  %-28s %8s  %s\n", "case", "time", "baseline", "ratio",
                            "target");
                header = true;
            }
            const double ratio = value->nanoseconds / base->nanoseconds;
            std::printf("%-44s %9.3f ms  %-28s %7.2fx  ", c.name.c_str(), value->nanoseconds / 1e6,
                        c.baseline.c_str(), ratio);
            // The unrounded ratio is compared and equality counts as met: 1.504 against a limit of
            // 1.5 prints as 1.50x and is MISSED.
            if (c.limit > 0) {
                std::printf("<= %.2fx %s", c.limit, ratio <= c.limit ? "met" : "MISSED");
            }
            std::printf("%s\n", value->median && base->median ? "" : "  (single runs, no median)");
        }
    }

    void PrintTimeLimits() const {
        bool header = false;
        for (const TimeLimit& t : TimeLimits()) {
            const Measured* value = Find(t.name);
            if (!value) continue;
            if (!header) {
                std::printf("\n%-44s %12s  %s\n", "case", "time", "target");
                header = true;
            }
            const double ms = value->nanoseconds / 1e6;
            std::printf("%-44s %9.3f ms  <= %.2f ms %s%s\n", t.name.c_str(), ms, t.limitMs,
                        ms <= t.limitMs ? "met" : "MISSED",
                        value->median ? "" : "  (single run, no median)");
        }
    }

    void PrintPerItem() const {
        bool header = false;
        for (const PerItem& p : PerItems()) {
            const Measured* value = Find(p.name);
            if (!value) continue;
            const auto counter = value->counters.find(p.counter);
            // A case without the counter, or with a count of zero, has no time per item and is
            // skipped, which also keeps the division below defined.
            if (counter == value->counters.end() || counter->second.value <= 0) continue;
            if (!header) {
                std::printf("\n%-44s %12s %10s %14s\n", "case", "time", p.counter.c_str(),
                            "per item");
                header = true;
            }
            // 3 ms over 1500 items prints as 3000.000 us and 2000.0 ns per item.
            const double items = counter->second.value;
            std::printf("%-44s %9.3f us %10.0f %11.1f ns\n", p.name.c_str(),
                        value->nanoseconds / 1e3, items, value->nanoseconds / items);
        }
    }

    struct Point {
        std::string name;
        double items;
        double nanoseconds;
    };

    // Keeps the order of curve.names, which has to follow the counter's order for the neighbours
    // to enclose a point. Unmeasured cases drop out, and the points on either side of the gap
    // become neighbours.
    std::vector<Point> PointsOf(const Curve& curve) const {
        std::vector<Point> points;
        for (const std::string& name : curve.names) {
            const Measured* value = Find(name);
            if (!value) continue;
            const auto counter = value->counters.find(curve.counter);
            if (counter == value->counters.end() || counter->second.value <= 0) continue;
            points.push_back({name, counter->second.value, value->nanoseconds});
        }
        return points;
    }

    void PrintCurve(const Curve& curve) const {
        const std::vector<Point> points = PointsOf(curve);
        if (points.empty()) return;
        std::printf("\n%s: %s against the line between the neighbours\n", curve.title.c_str(),
                    curve.counter.c_str());
        std::printf("%-44s %8s %12s %10s %12s %8s\n", "case", curve.counter.c_str(), "time",
                    "per item", "line", "above");
        // Starting at 0 means that a curve lying below its lines throughout, or one with fewer
        // than three points, reports 0.0 %.
        double most = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            std::printf("%-44s %8.0f %9.1f us %7.1f ns", p.name.c_str(), p.items,
                        p.nanoseconds / 1e3, p.nanoseconds / p.items);
            // The first and last points have a neighbour on one side only, so they get no line.
            if (i == 0 || i + 1 == points.size()) {
                std::printf("\n");
                continue;
            }
            const Point& a = points[i - 1];
            const Point& b = points[i + 1];
            // Linear interpolation by item count; a and b must differ in items. With a at 100
            // items and 1000 ns, b at 300 and 3000 ns, a point at 200 items has a line of 2000 ns;
            // measured at 2200 ns it lies 10 % above.
            const double line = a.nanoseconds + (b.nanoseconds - a.nanoseconds) *
                                                    (p.items - a.items) / (b.items - a.items);
            const double above = p.nanoseconds / line - 1;
            most = std::max(most, above);
            std::printf(" %9.1f us %6.1f %%\n", line / 1e3, 100 * above);
        }
        std::printf("%-44s most above the line %.1f %%  <= %.0f %% %s\n", curve.title.c_str(),
                    100 * most, 100 * curve.mostStep, most <= curve.mostStep ? "met" : "MISSED");
    }

    // The stream's rate in bytes per ns, printed with its line; 0 where it was not measured.
    double PrintStream(const StreamCase& stream) const {
        const Measured* value = Find(stream.name);
        if (!value || value->nanoseconds <= 0) return 0;
        // Bytes per nanosecond equal GB/s with a GB of 10^9 bytes: 8,000,000 bytes in 500,000 ns
        // are 16 GB/s.
        const double rate = stream.movedBytes / value->nanoseconds;
        std::printf("%s: %.3f ms, %.1f GB/s read and written (%s)\n", stream.name.c_str(),
                    value->nanoseconds / 1e6, rate, stream.about.c_str());
        return rate;
    }

    void PrintStreamShares() const {
        if (StreamShares().empty()) return;
        std::printf("\n");
        const double streamRate = PrintStream(Stream());
        // Printed for the reader to compare; its rate does not enter the shares, which use the
        // memory stream alone.
        PrintStream(CachedStream());
        // Without a rate for the memory stream there is nothing to take a share of, so the whole
        // table is left out.
        if (streamRate <= 0) return;
        std::printf("%-44s %12s %10s %9s %10s  %s\n", "case", "time", "x memcpy", "GB/s",
                    "of stream", "goal");
        for (const StreamShare& s : StreamShares()) {
            const Measured* value = Find(s.name);
            // May be null: a missing memcpy case shows 0.00x and keeps the row, while a missing
            // value drops it.
            const Measured* copy = Find(s.memcpyName);
            if (!value || value->nanoseconds <= 0) continue;
            const double rate = s.movedBytes / value->nanoseconds;
            // 12 GB/s beside a stream of 16 GB/s gives 0.75, printed as 75 %; here a higher figure
            // is better, so the goal is a lower bound.
            const double share = rate / streamRate;
            std::printf(
                "%-44s %9.3f ms %9.2fx %9.1f ", s.name.c_str(), value->nanoseconds / 1e6,
                copy && copy->nanoseconds > 0 ? value->nanoseconds / copy->nanoseconds : 0.0, rate);
            if (!s.fromMemory) {
                std::printf("  in cache\n");
                continue;
            }
            std::printf("%9.0f %%  ", 100 * share);
            if (s.goal > 0) {
                std::printf(">= %.0f %% %s", 100 * s.goal, share >= s.goal ? "met" : "MISSED");
            }
            std::printf("\n");
        }
    }

    std::map<std::string, Measured> measured_;
};

}  // namespace

// Only records the request; the name is not checked here, and a misspelt one simply yields no row.
void CompareTo(const std::string& name, const std::string& baseline, double limit) {
    Comparisons().push_back({name, baseline, limit});
}

void WithinTime(const std::string& name, double limitMs) {
    TimeLimits().push_back({name, limitMs});
}

void ShareOfStream(const std::string& name, const std::string& memcpyName, double movedBytes,
                   bool fromMemory, double goal) {
    StreamShares().push_back({name, memcpyName, movedBytes, fromMemory, goal});
}

void UseStream(const std::string& streamName, double movedBytes, const std::string& about) {
    Stream() = StreamCase{streamName, movedBytes, about};
}

void UseCachedStream(const std::string& streamName, double movedBytes, const std::string& about) {
    CachedStream() = StreamCase{streamName, movedBytes, about};
}

void ReportCurve(const std::string& title, const std::vector<std::string>& names,
                 const std::string& counter, double mostStep) {
    Curves().push_back({title, names, counter, mostStep});
}

void ReportPerItem(const std::string& name, const std::string& counter) {
    PerItems().push_back({name, counter});
}

int RunBenchmarks(int argc, char** argv) {
    // Initialize takes the library's own flags out of argv, so whatever remains afterwards is
    // reported as unrecognized and ends the program with status 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
