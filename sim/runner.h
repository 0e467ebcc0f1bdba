// Runs the games of every configuration and bot on worker threads.
//
// Work is handed out game by game from one counter; each worker has its own
// driver and bot per job, and a game's record goes to its index, so the
// figures are the same whatever the thread count and whichever thread plays
// which game. Progress is counted in an atomic the progress bar reads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "sim/bots.h"
#include "sim/game_driver.h"
#include "sim/game_settings.h"
#include "sim/statistics.h"

namespace sim {

using DriverFactory = std::function<std::unique_ptr<GameDriver>(const GameSettings&)>;

enum class Mode { Classic, Challenge };

struct RunPlan {
    Mode mode = Mode::Classic;  // the challenge mode plays sim/challenge_game.h, not the driver
    std::vector<GameSettings> configs;
    std::vector<BotKind> bots;
    int games = 0;
    uint64_t seed = 1;
    int threads = 1;
};

// The CPUs this process may run on (taskset or a container may allow fewer
// than the machine has): the default number of worker threads.
int allowedCpus();

// One game from its seed to its end.
GameRecord playGame(GameDriver& driver, Bot& bot, uint64_t seed);

// Jobs in order: every bot of the first configuration, then of the next.
std::vector<JobResult> run(const RunPlan& plan, const DriverFactory& makeDriver,
                           std::atomic<long>* gamesDone = nullptr);

}  // namespace sim
