// The difficulty simulator on the game's rules, with the desktop host's
// default remote values (the default help):
//
//   greedyOneCore           10,000 greedy games on one thread (run it pinned:
//                           taskset -c 2): processor seconds, beside the goal
//                           (at most 3 s; bench/goal.h prints the goal line)
//   greedyGames/N           10,000 greedy games on N worker threads (N = the
//                           CPUs this process may use, as the simulator
//                           starts); reports games per second, and per second
//                           of processor time (one core's worth)
//   gameByLength            greedy games on one thread, their cost split by
//                           game length: processor microseconds per placement
//                           in games of up to 50, 200, 1000 and more placements
//   botGames/KIND           one thread, one game after another: games per
//                           second of each bot
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <thread>

#include "bench/goal.h"
#include "platform/backends/headless/headless_platform.h"
#include "puzzle/shape_catalogue.h"
#include "sim/classic_driver.h"
#include "sim/runner.h"
#include "sim/seeding.h"

namespace {

struct Catalogue {
    headless::HeadlessPlatform platform;
    Catalogue() { ShapeCatalogue::load("ModesRowCol.json"); }
};

// This thread's processor time: other programs on the machine do not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// 10,000 greedy games on the defaults, on `threads` workers.
sim::RunPlan greedyPlan(int threads) {
    sim::RunPlan plan;
    plan.configs = {sim::GameSettings{}};
    plan.bots = {sim::BotKind::Greedy};
    plan.games = 10000;
    plan.threads = threads;
    return plan;
}

void greedyOneCore(benchmark::State& state) {
    static Catalogue catalogue;
    sim::RunPlan plan = greedyPlan(1);  // the calling thread plays every game
    double seconds = 0;
    long placements = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        const auto results = sim::run(plan, sim::makeClassicDriver);
        seconds += threadSeconds() - t0;
        for (const auto& g : results[0].games) placements += g.placements;
        ++plan.seed;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = seconds / runs;
    bench::goalAtMost("10,000 greedy games on one core", seconds / runs, 3, "s");
    state.counters["games_per_cpu_s"] = static_cast<double>(plan.games) * runs / seconds;
    state.counters["placements_per_game"] = static_cast<double>(placements) / (static_cast<double>(plan.games) * runs);
}

void greedyGames(benchmark::State& state) {
    static Catalogue catalogue;
    sim::RunPlan plan = greedyPlan(static_cast<int>(state.range(0)));
    long placements = 0;
    // The processor time of every thread: on a busy machine the wall time
    // says more about the other programs than about this one.
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        const auto results = sim::run(plan, sim::makeClassicDriver);
        for (const auto& g : results[0].games) placements += g.placements;
        ++plan.seed;
    }
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double games = static_cast<double>(plan.games) * static_cast<double>(state.iterations());
    state.counters["games_per_s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
    state.counters["games_per_cpu_s"] = games / cpu;
    state.counters["placements_per_game"] = static_cast<double>(placements) / games;
}

void gameByLength(benchmark::State& state) {
    static Catalogue catalogue;
    auto driver = sim::makeClassicDriver(sim::GameSettings{});
    auto bot = sim::makeBot(sim::BotKind::Greedy);
    const int bounds[] = {50, 200, 1000, 1 << 30};
    double seconds[4] = {}, placements[4] = {}, games[4] = {};
    uint64_t k = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        const sim::GameRecord r = sim::playGame(*driver, *bot, sim::gameSeed(5, k++));
        const double s = threadSeconds() - t0;
        int b = 0;
        while (r.placements > bounds[b]) ++b;
        seconds[b] += s;
        placements[b] += r.placements;
        games[b] += 1;
    }
    const char* names[] = {"upto50", "upto200", "upto1000", "longer"};
    for (int b = 0; b < 4; ++b) {
        const std::string name = names[b];
        if (placements[b] > 0) state.counters["us_per_placement_" + name] = 1e6 * seconds[b] / placements[b];
        state.counters["games_" + name] = games[b];
    }
}

void botGames(benchmark::State& state) {
    static Catalogue catalogue;
    auto driver = sim::makeClassicDriver(sim::GameSettings{});
    auto bot = sim::makeBot(static_cast<sim::BotKind>(state.range(0)));
    uint64_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sim::playGame(*driver, *bot, sim::gameSeed(9, k++)).score);
    state.SetLabel(sim::botName(static_cast<sim::BotKind>(state.range(0))));
    state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(greedyOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(greedyGames)
    ->Arg(sim::allowedCpus())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(gameByLength)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(botGames)
    ->Arg(static_cast<int>(sim::BotKind::Random))
    ->Arg(static_cast<int>(sim::BotKind::Greedy))
    ->Arg(static_cast<int>(sim::BotKind::Order))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
