// The target search of --target METRIC=VALUE --vary KEY=FROM:TO: the value of
// the key that brings the metric to the target.
//
// Sweeps, not single runs: each round plays the same games at a few values
// across the range (all at once, on every worker), takes the neighbouring
// values whose figures straddle the target, and narrows the range to them;
// the last round's straddling pair is interpolated. The value's interval is
// where the metric's 95 % band meets the target: the key values the games
// cannot tell from the answer. A metric that is not monotone over a round
// (steps up and steps down, each beyond its interval) is warned about: the
// answer is then one of several.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/intervals.h"

namespace sim {

struct TargetSearch {
    double from = 0, to = 0, target = 0;
    bool whole = false;    // the key takes whole numbers only
    int pointsPerRound = 9;
    int rounds = 2;
};

struct TargetResult {
    bool found = false;       // the target lies within the figures of the range
    double value = 0;         // the key's value (rounded for a whole key)
    double low = 0, high = 0; // its interval
    Interval metric;          // the figure at the nearest value tried
    std::vector<std::string> warnings;
    // Every value tried with its figure, in order of the rounds.
    std::vector<std::pair<double, Interval>> tried;
};

// `evaluate` plays the games at each value and returns the metric at each.
using Evaluate = std::function<std::vector<Interval>(const std::vector<double>& values)>;

TargetResult findTarget(const TargetSearch& search, const Evaluate& evaluate);

}  // namespace sim
