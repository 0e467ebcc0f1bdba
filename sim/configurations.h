// The configurations of a run: the --host-config files read strictly (a
// misspelt key or a value of the wrong type refuses the file, with the
// nearest known key as a suggestion; --lenient keeps the host's own
// tolerance), and the sweeps of --vary KEY=FROM:TO[:STEP] laid over each of
// them (several --vary make a grid: every combination).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzle/remote_config.h"

namespace sim {

// One --vary: the values a key takes, FROM to TO (both included) by STEP.
struct Axis {
    std::string key;
    double from = 0, to = 0, step = 0;  // step 0: not given
    std::vector<double> values() const;
    bool whole() const;  // from, to and step are whole numbers: so is every value tried
};

// "KEY=FROM:TO" or "KEY=FROM:TO:STEP" for a known number or boolean key;
// nothing and `error` set otherwise. Without a step (a target search) the
// range is all there is; a sweep without one takes 5 values.
std::optional<Axis> parseAxis(const std::string& text, std::string& error);

// A configuration file's remote values over the defaults. Returns false with
// `error` set when the file cannot be used, or (unless lenient) when any key
// is unknown or of the wrong type: every fault is listed.
bool loadRemoteValues(const std::string& file, bool lenient, puzzle::RemoteConfig& out, std::string& error);

// Every combination of the axes' values, the first axis varying slowest;
// one empty point without axes.
std::vector<std::vector<double>> gridPoints(const std::vector<Axis>& axes);

// A value as the reports name it: the shortest text that reads back.
std::string valueText(double value);

}  // namespace sim
