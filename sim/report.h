// The three outputs of a run, one entry per configuration and bot:
//   writeTable  a fixed-width table for standard output
//   writeCsv    one header line and one row per configuration and bot
//   writeHtml   one self-contained page (inline SVG charts, no scripts, no
//               downloads): the figures, the share of games still going and
//               the mean score over placements, histograms of scores and game
//               lengths, clears by line count; the values each configuration
//               sets, the comparison with its intervals, figures against
//               the swept values
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "puzzle/remote_config.h"
#include "sim/configurations.h"
#include "sim/intervals.h"
#include "sim/statistics.h"

namespace sim {

// One configuration as the reports name and describe it.
struct ConfigInfo {
    std::string name;
    std::string file;                                   // "" for the defaults
    std::vector<puzzle::RemoteConfig::Setting> values;  // every value in force
    std::vector<double> point;                          // its values of the --vary axes
};

// Every metric (metrics.h) of one configuration and bot, with its interval.
struct Estimates {
    std::string config, bot;
    bool challenge = false;
    std::vector<Interval> figures;  // by metrics() index
};
Estimates estimateAll(const JobResult& job);

// What the run was, for the report's heading.
struct RunInfo {
    int games = 0;
    unsigned long long seed = 0;
    bool revive = true;
    double moveSeconds = 0, reviveSeconds = 0;
    int gamesPlayed = 0, bestScore = 0;
    std::vector<ConfigInfo> configs;  // in run order; the first is the baseline
    std::vector<Axis> axes;           // the --vary sweeps
    std::vector<std::string> targetLines;  // the target search's answer and warnings, when one ran
};

void writeTable(std::ostream& out, const std::vector<Summary>& summaries);
void writeCsv(std::ostream& out, const std::vector<Summary>& summaries);
void writeHtml(std::ostream& out, const std::vector<Summary>& summaries, const std::vector<Estimates>& estimates,
               const RunInfo& info);
// The values each configuration sets that differ from the defaults.
void writeSettings(std::ostream& out, const RunInfo& info);
// Each metric of the baseline with its interval, and every other
// configuration's difference from it (same bot) with the difference's
// interval; "~" marks a difference the interval does not tell from zero.
void writeComparison(std::ostream& out, const std::vector<Estimates>& estimates, const RunInfo& info);
// The comparison of one bot: the baseline's figures with their intervals,
// then each other configuration's difference from it (metrics() order).
struct Comparison {
    std::string bot;
    bool challenge = false;
    std::vector<std::string> configs;  // the baseline first
    struct Cell {
        std::string text;
        bool separated = true;  // false: the interval does not tell the difference from zero
    };
    std::vector<std::vector<Cell>> rows;  // [metric][config]
};
std::vector<Comparison> comparisons(const std::vector<Estimates>& estimates, const RunInfo& info);
// The figure and its interval as the table and the page write it
// ("2926.2 [2885.1, 2967.3]"); `signed` writes a difference ("+13.0 ...").
std::string intervalText(const Interval& i, bool difference);

// The note of a table/CSV column whose figure misleads without one; null.
const char* columnNote(const std::string& column);

// Text made safe inside HTML.
std::string htmlEscape(const std::string& text);
// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

}  // namespace sim
