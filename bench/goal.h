// A benchmark's goals: each figure is printed beside its goal as soon as it
// is measured, in one form every benchmark shares:
//
//   goal  <figure>: <value> <unit> (goal <= <limit>) met
//   goal  <figure>: <value> <unit> (goal <= <limit>) MISSED
//
// bench/check.sh runs the benchmarks and names every figure whose line says
// MISSED. A figure measured inside a benchmark (a count, a process's CPU)
// goes through goalAtMost; a benchmark whose time has a goal names it in
// runWithGoals, which prints the line after Google Benchmark's own for that
// run (wall time per iteration). No goal is a baseline from another day:
// comparisons print only what the same run measured.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Prints the figure against an upper bound and says whether it is met.
inline bool goalAtMost(const std::string& figure, double value, double limit, const char* unit) {
    const bool met = value <= limit;
    std::printf("goal  %s: %.3g %s (goal <= %.3g) %s\n", figure.c_str(), value, unit, limit, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// A goal on a benchmark's wall time per iteration; `name` is the benchmark's
// name, or a family's ("GameOverTest" holds for GameOverTest/1, /2, ...).
struct TimeGoal {
    std::string name;
    double limit;
    benchmark::TimeUnit unit;
};

class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as Google Benchmark's own reporter is.
    explicit GoalReporter(std::vector<TimeGoal> goals)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), goals_(std::move(goals)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            for (const TimeGoal& g : goals_) {
                if (name != g.name && name.rfind(g.name + "/", 0) != 0) continue;
                const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
                const double perUnit = g.unit == benchmark::kNanosecond    ? 1e9
                                       : g.unit == benchmark::kMicrosecond ? 1e6
                                       : g.unit == benchmark::kMillisecond ? 1e3
                                                                           : 1;
                const char* unitName = g.unit == benchmark::kNanosecond    ? "ns"
                                       : g.unit == benchmark::kMicrosecond ? "us"
                                       : g.unit == benchmark::kMillisecond ? "ms"
                                                                           : "s";
                goalAtMost(name, seconds * perUnit, g.limit, unitName);
            }
        }
    }

private:
    std::vector<TimeGoal> goals_;
};

// BENCHMARK_MAIN with the goals printed beside the runs they hold for.
inline int runWithGoals(int argc, char** argv, std::vector<TimeGoal> goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
