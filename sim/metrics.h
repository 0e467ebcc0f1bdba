// The figures an operator steers by, each worked out from a job's games with
// its 95 % interval: the rows of the comparison (each configuration's
// difference from the first) and the metrics --target can aim at.
//
// A note says where a figure misleads without one (what it counts, which
// games it averages, when it cannot move).
#pragma once

#include <string>
#include <vector>

#include "sim/intervals.h"
#include "sim/statistics.h"

namespace sim {

struct Metric {
    const char* name;   // as --target and the CSV name it
    const char* label;  // as the table and the page show it
    const char* note;   // "" or what the reader must know
    enum class Kind { Mean, Percentile, Ratio } kind;
    int rank = 0;  // Percentile only
    // One game's value (a Ratio's numerator); games for which `counts` is
    // false are left out (null: every game).
    double (*value)(const GameRecord&);
    double (*denominator)(const GameRecord&) = nullptr;  // Ratio only
    bool (*counts)(const GameRecord&) = nullptr;
    enum class Mode { Both, Classic, Challenge } mode = Mode::Both;  // where the figure means something
    bool appliesTo(bool challenge) const {
        return mode == Mode::Both || (mode == Mode::Challenge) == challenge;
    }
};

const std::vector<Metric>& metrics();
// Nothing for a name no metric has.
const Metric* metricOf(const std::string& name);
// The metrics' names, for messages.
std::string metricNames();

Interval estimate(const Metric& metric, const std::vector<GameRecord>& games);

}  // namespace sim
