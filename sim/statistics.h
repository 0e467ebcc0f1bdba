// The figures of one configuration and bot, from its games' records.
//
// JobResult collects while the games run: every game's record (without its
// per-placement scores) in game order, and the score curve as sums over the
// games, which do not depend on the order the games finish in. Summary is
// what the table, the CSV and the HTML report show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/game_record.h"

namespace sim {

// Score after placement k + 1, summed over the games that made it.
struct ScoreCurve {
    std::vector<int64_t> scoreSum;
    std::vector<int64_t> games;
    void add(const GameRecord& record);
    void merge(const ScoreCurve& other);
};

struct JobResult {
    std::string config, bot;
    std::vector<GameRecord> games;  // by game index
    ScoreCurve curve;
    bool challenge = false;         // games of the challenge mode
};

// Nearest-rank percentiles of a sample.
struct Percentiles {
    static constexpr std::array<int, 6> kRanks = {10, 25, 50, 75, 90, 99};
    std::array<double, 6> value{};
    double mean = 0, min = 0, max = 0;
    int count = 0;
    static Percentiles of(std::vector<double> sample);
    double at(int rank) const;  // one of kRanks
};

struct Summary {
    std::string config, bot;
    bool challenge = false;
    int games = 0;
    Percentiles stage, rows;     // the challenge mode: stage reached, rows cleared
    double boxesPerGame = 0;     // the challenge mode: boxes onto the pile
    Percentiles score, placements;
    Percentiles helpEnd;         // placements when the early help ended, games where it started
    double helpStartedShare = 0; // games in which the early help started
    double helpedTrayShare = 0;  // helped trays / all trays
    double helpEndSeconds = 0;   // median simulated time of the end of the early help
    double stuckTrayShare = 0;   // trays with a piece that fitted nowhere / all trays
    double reviveOfferedShare = 0, revivedShare = 0;
    Percentiles pointsAfterRevive;  // over the games revived
    double cutShare = 0;            // games cut at the placement cap
    std::array<double, GameRecord::kMaxLines + 1> clearsPerGame{};  // [L], mean per game
    // The curves, index k = after placement k + 1.
    std::vector<double> meanScore;  // over the games still going
    std::vector<double> survival;   // share of games still going
    // Every game's score and length, ascending (for the histograms).
    std::vector<double> scores, lengths;
};

Summary summarize(const JobResult& job);

}  // namespace sim
