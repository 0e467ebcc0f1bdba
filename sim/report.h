// The three outputs of a run, one entry per configuration and bot:
//   writeTable  a fixed-width table for standard output
//   writeCsv    one header line and one row per configuration and bot
//   writeHtml   one self-contained page (inline SVG charts, no scripts, no
//               downloads): the figures, the share of games still going and
//               the mean score over placements, histograms of scores and game
//               lengths, clears by line count
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim/statistics.h"

namespace sim {

// What the run was, for the report's heading.
struct RunInfo {
    int games = 0;
    unsigned long long seed = 0;
    bool revive = true;
    double moveSeconds = 0, reviveSeconds = 0;
    int gamesPlayed = 0, bestScore = 0;
    std::vector<std::string> configFiles;  // by configuration, "" for the defaults
};

void writeTable(std::ostream& out, const std::vector<Summary>& summaries);
void writeCsv(std::ostream& out, const std::vector<Summary>& summaries);
void writeHtml(std::ostream& out, const std::vector<Summary>& summaries, const RunInfo& info);

// Text made safe inside HTML.
std::string htmlEscape(const std::string& text);
// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

}  // namespace sim
