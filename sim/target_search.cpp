// The target search (target_search.h).
#include "sim/target_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/configurations.h"

namespace sim {

namespace {

std::vector<double> spread(double from, double to, int points, bool whole) {
    std::vector<double> out;
    for (int k = 0; k < points; ++k) {
        double v = from + (to - from) * k / (points - 1);
        if (whole) v = std::round(v);
        if (out.empty() || v != out.back()) out.push_back(v);
    }
    return out;
}

// Where the line through (x0, y0) and (x1, y1) meets y = target.
double crossing(double x0, double y0, double x1, double y1, double target) {
    if (y1 == y0) return (x0 + x1) / 2;
    return x0 + (target - y0) * (x1 - x0) / (y1 - y0);
}

// Where a band (low or high edge of the intervals, by `edge`) over the
// values first meets the target, scanning the way the metric runs; the range
// end when it never does.
double bandCrossing(const std::vector<double>& xs, const std::vector<Interval>& ys, double target,
                    double (*edge)(const Interval&), bool fromStart) {
    const size_t n = xs.size();
    for (size_t s = 0; s + 1 < n; ++s) {
        const size_t i = fromStart ? s : n - 2 - s;
        const double a = edge(ys[i]) - target, b = edge(ys[i + 1]) - target;
        if (a == 0) return xs[i];
        if ((a < 0) != (b < 0) || b == 0) return crossing(xs[i], edge(ys[i]), xs[i + 1], edge(ys[i + 1]), target);
    }
    return fromStart ? xs.front() : xs.back();
}

}  // namespace

TargetResult findTarget(const TargetSearch& search, const Evaluate& evaluate) {
    TargetResult result;
    double from = search.from, to = search.to;
    std::vector<double> xs;
    std::vector<Interval> ys;
    for (int round = 0; round < search.rounds; ++round) {
        xs = spread(from, to, std::max(2, search.pointsPerRound), search.whole);
        ys = evaluate(xs);
        for (size_t i = 0; i < xs.size(); ++i) result.tried.emplace_back(xs[i], ys[i]);
        // Steps up and steps down that the intervals both tell from zero:
        // the metric is not monotone here.
        int up = -1, down = -1;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const Interval step = difference(ys[i], ys[i + 1]);
            if (!step.separatesZero()) continue;
            (step.value > 0 ? up : down) = static_cast<int>(i);
        }
        if (up >= 0 && down >= 0) {
            const size_t late = static_cast<size_t>(std::max(up, down));
            char buf[240];
            std::snprintf(buf, sizeof buf,
                          "the metric is not monotone over %s..%s (it goes %s between %s and %s, %s elsewhere)",
                          valueText(xs.front()).c_str(), valueText(xs.back()).c_str(), up > down ? "up" : "down",
                          valueText(xs[late]).c_str(), valueText(xs[late + 1]).c_str(), up > down ? "down" : "up");
            result.warnings.push_back(buf);
        }
        // The first neighbouring pair whose figures straddle the target.
        size_t at = xs.size();
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const double a = ys[i].value - search.target, b = ys[i + 1].value - search.target;
            if (a == 0 || (a < 0) != (b < 0) || b == 0) {
                at = i;
                break;
            }
        }
        if (at == xs.size()) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "the target is outside the figures over %s..%s (%.4g to %.4g)",
                          valueText(xs.front()).c_str(), valueText(xs.back()).c_str(), ys.front().value,
                          ys.back().value);
            result.warnings.push_back(buf);
            return result;
        }
        from = xs[at];
        to = xs[at + 1];
        result.found = true;
        result.value = crossing(xs[at], ys[at].value, xs[at + 1], ys[at + 1].value, search.target);
        if (search.whole && to - from <= 1) break;
    }
    // The band meets the target on both sides of the answer: over every value
    // tried, in order.
    std::vector<std::pair<double, Interval>> all = result.tried;
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    xs.clear();
    ys.clear();
    for (const auto& [x, y] : all)
        if (xs.empty() || x != xs.back()) {
            xs.push_back(x);
            ys.push_back(y);
        }
    const bool rising = ys.back().value >= ys.front().value;
    const double lowEdge = bandCrossing(xs, ys, search.target, [](const Interval& i) { return i.high; }, rising);
    const double highEdge = bandCrossing(xs, ys, search.target, [](const Interval& i) { return i.low; }, rising);
    result.low = std::min({lowEdge, highEdge, result.value});
    result.high = std::max({lowEdge, highEdge, result.value});
    if (search.whole) {
        result.value = std::round(result.value);
        result.low = std::floor(result.low);
        result.high = std::ceil(result.high);
    }
    size_t nearest = 0;
    for (size_t i = 0; i < xs.size(); ++i)
        if (std::abs(xs[i] - result.value) < std::abs(xs[nearest] - result.value)) nearest = i;
    result.metric = ys[nearest];
    return result;
}

}  // namespace sim
