// The worker threads of a run (runner.h).
#include "sim/runner.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>

#include "platform/engine/cpus.h"
#include "sim/challenge_game.h"
#include "sim/seeding.h"

namespace sim {

// Plays the games of a run on a pool of threads and gathers their records by job, a job being one
// configuration paired with one bot. run() sizes the results first; its workers then turn each
// item number into a job and a game index and play it through playGame() or, in challenge mode,
// playChallengeGame(). Records go straight into their slots, while score curves build up per
// worker and are merged under a lock once that worker runs out of items.
int allowedCpus() { return engine::allowedCpus(); }

GameRecord playGame(GameDriver& driver, Bot& bot, uint64_t seed) {
    driver.start(seed);
    // A new generator for each game: bots are reused, and one carried over would make a game
    // depend on what its worker had played before.
    std::mt19937_64 random(botSeed(seed));
    while (!driver.over()) {
        const std::optional<Move> move = bot.choose(driver, random);
        if (!move) break;  // cannot happen while the game goes on: the rules end it first
        driver.play(*move);
    }
    return driver.record();
}

std::vector<JobResult> run(const RunPlan& plan, const DriverFactory& makeDriver, std::atomic<long>* gamesDone) {
    const size_t jobs = plan.configs.size() * plan.bots.size();
    std::vector<JobResult> results(jobs);
    for (size_t j = 0; j < jobs; ++j) {
        results[j].config = plan.configs[j / plan.bots.size()].name;
        results[j].bot = botName(plan.bots[j % plan.bots.size()]);
        // All slots exist before a thread starts, so workers can write to different elements
        // without a lock.
        results[j].games.resize(static_cast<size_t>(plan.games));
        results[j].challenge = plan.mode == Mode::Challenge;
    }
    const long total = static_cast<long>(jobs) * plan.games;
    std::atomic<long> next{0};
    std::mutex merging;

    auto worker = [&] {
        std::vector<std::unique_ptr<GameDriver>> drivers(jobs);
        std::vector<std::unique_ptr<Bot>> bots(jobs);
        std::vector<std::unique_ptr<ChallengeGame>> challengeGames(jobs);
        std::vector<ScoreCurve> curves(jobs);
        for (;;) {
            const long item = next.fetch_add(1);
            if (item >= total) break;
            // With 1000 games per job, item 2500 is game 500 of job 2. With 0 games the total is 0
            // and the loop has ended before this division.
            const size_t j = static_cast<size_t>(item / plan.games);
            const long game = item % plan.games;
            const uint64_t seed = gameSeed(plan.seed, static_cast<uint64_t>(game));
            const BotKind kind = plan.bots[j % plan.bots.size()];
            GameRecord record;
            if (plan.mode == Mode::Challenge) {
                if (!challengeGames[j]) challengeGames[j] = std::make_unique<ChallengeGame>(plan.configs[j / plan.bots.size()]);
                record = playChallengeGame(*challengeGames[j], kind, seed);
            } else {
                if (!drivers[j]) {
                    drivers[j] = makeDriver(plan.configs[j / plan.bots.size()]);
                    bots[j] = makeBot(kind);
                }
                record = playGame(*drivers[j], *bots[j], seed);
            }
            curves[j].add(record);
            record.scoreAfter.clear();
            record.scoreAfter.shrink_to_fit();
            results[j].games[static_cast<size_t>(game)] = std::move(record);
            if (gamesDone) gamesDone->fetch_add(1);
        }
        // Sums: the same totals in any order of merging.
        std::lock_guard<std::mutex> lock(merging);
        for (size_t j = 0; j < jobs; ++j) results[j].curve.merge(curves[j]);
    };

    const int threads = std::max(1, plan.threads);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    // The calling thread works too, so 4 threads means 3 in the pool. The joins must precede the
    // return, since workers refer to locals of this function.
    worker();
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace sim
