// The simulator's command line:
//
//   puzzletessra-sim [--mode classic|challenge] [--games N] [--seed S] [--bot random|greedy|order]
//                    [--host-config FILE]... [--vary KEY=FROM:TO[:STEP]]...
//                    [--target METRIC=VALUE] [--csv FILE] [--html FILE]
//                    [more below]
//
// Each --host-config is one configuration (remote values as the desktop host
// reads them); without any, the host's defaults are the one configuration.
// The first configuration is the baseline the others are compared with.
// --bot may be repeated or given a comma list to compare bots too. Each
// --vary sweeps a key over every configuration (several make a grid);
// --target searches the one --vary's range for the value that brings the
// metric to VALUE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/bots.h"
#include "sim/configurations.h"

namespace sim {

struct Options {
    bool challenge = false;               // --mode challenge
    int games = 1000;
    uint64_t seed = 1;
    std::vector<BotKind> bots;            // at least one after parsing
    std::vector<std::string> configs;     // host-config files; empty = defaults
    bool revive = true;                   // false: every revive offer is declined
    std::string csv, html;                // empty = not written
    int threads = 0;                      // 0 = the CPUs the process may use
    double moveSeconds = 4.0;             // simulated time a placement takes
    double reviveSeconds = 30.0;          // the notice, the countdown and the video
    int gamesPlayed = 0;                  // games the simulated player started before
    int bestScore = 0;                    // their best score before the game
    int maxPlacements = 3000;             // a game still going is cut here
    bool quiet = false;                   // no progress bar
    bool lenient = false;                 // configuration files read as the host reads them
    std::vector<Axis> vary;               // the sweeps, in order
    std::string targetMetric;             // empty: no target search
    double targetValue = 0;
    bool help = false;
};

struct ParseResult {
    std::optional<Options> options;  // nothing on an error
    std::string error;               // what was wrong, naming the argument
};

ParseResult parseOptions(const std::vector<std::string>& args);
// The usage text printed by --help and after an error.
const char* usage();

}  // namespace sim
