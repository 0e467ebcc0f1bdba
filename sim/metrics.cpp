// The metrics table and their estimates (metrics.h).
#include "sim/metrics.h"

#include <algorithm>

namespace sim {

namespace {

using K = Metric::Kind;
// Short names for the last column of the table; a metric that gives none keeps Mode::Both.
constexpr Metric::Mode kClassic = Metric::Mode::Classic, kChallenge = Metric::Mode::Challenge;

// These return double whatever the record's field is, because the table stores plain function
// pointers of that one type. The lambdas in the table capture nothing and so convert to the same
// type.
double score(const GameRecord& g) { return g.score; }
double length(const GameRecord& g) { return g.placements; }
double trays(const GameRecord& g) { return g.trays; }
// A negative earlyHelpEnd means the help did not start. As the filter of help_end_p50 this keeps
// such games from pulling the median down.
bool helpStarted(const GameRecord& g) { return g.earlyHelpEnd >= 0; }
bool revived(const GameRecord& g) { return g.revived; }

constexpr const char* kClears8 =
    "8 lines or more at once: in practice the revive's fill, which clears most of the board";
constexpr const char* kAfterRevive = "over the revived games only";
constexpr const char* kOffered =
    "with --best-score 0 (a new player, the default) every loss qualifies: \"score_revive\" has no effect";

}  // namespace

// Built on the first call and unchanged afterwards, so pointers and indices into it stay valid.
// The position matters: Estimates::figures is indexed by it. Entries are filled in member order,
// which is why a metric with a filter or a mode but no denominator writes nullptr in between.
const std::vector<Metric>& metrics() {
    static const std::vector<Metric> table = {
        {"score_mean", "score, mean", "", K::Mean, 0, score},
        {"score_p10", "score, 10th percentile", "", K::Percentile, 10, score},
        {"score_p50", "score, median", "", K::Percentile, 50, score},
        {"score_p90", "score, 90th percentile", "", K::Percentile, 90, score},
        {"placements_mean", "length (placements), mean", "", K::Mean, 0, length},
        {"placements_p50", "length (placements), median", "", K::Percentile, 50, length},
        {"help_end_p50", "early help ends after (placements), median", "over the games where the early help started",
         K::Percentile, 50, [](const GameRecord& g) { return static_cast<double>(g.earlyHelpEnd); }, nullptr,
         helpStarted, kClassic},
        {"helped_trays", "helped trays, share", "", K::Ratio, 0,
         [](const GameRecord& g) { return static_cast<double>(g.helpedTrays); }, trays, nullptr, kClassic},
        {"stuck_trays", "trays with a piece that fitted nowhere, share", "", K::Ratio, 0,
         [](const GameRecord& g) { return static_cast<double>(g.stuckTrays); }, trays, nullptr, kClassic},
        {"stage_mean", "stage reached, mean", "", K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.stage); }, nullptr, nullptr, kChallenge},
        {"stage_p50", "stage reached, median", "", K::Percentile, 50,
         [](const GameRecord& g) { return static_cast<double>(g.stage); }, nullptr, nullptr, kChallenge},
        {"rows_mean", "rows cleared per game, mean", "", K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.rows); }, nullptr, nullptr, kChallenge},
        {"revives_mean", "revives per game, mean", "", K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.revives); }},
        {"revive_offered", "revive offered, share of games", kOffered, K::Mean, 0,
         [](const GameRecord& g) { return g.reviveOffered ? 1.0 : 0.0; }},
        {"revived", "revived, share of games", "", K::Mean, 0, [](const GameRecord& g) { return g.revived ? 1.0 : 0.0; }},
        {"revive_added_mean", "points after a revive, mean", kAfterRevive, K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.pointsAfterRevive()); }, nullptr, revived},
        {"clears1", "single-line clears per game", "", K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.clears[1]); }},
        {"clears2", "two-line clears per game", "", K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.clears[2]); }},
        {"clears8plus", "clears of 8+ lines per game", kClears8, K::Mean, 0,
         [](const GameRecord& g) { return static_cast<double>(g.clears[GameRecord::kMaxLines]); }, nullptr, nullptr,
         kClassic},
    };
    return table;
}

// Compares the text exactly, case included. The result points into the static table, so the caller
// neither frees it nor has to copy it.
const Metric* metricOf(const std::string& name) {
    for (const Metric& m : metrics())
        if (name == m.name) return &m;
    return nullptr;
}

std::string metricNames() {
    std::string out;
    // The separator goes in front of each name but the first, so none is left at the end.
    for (const Metric& m : metrics()) out += (out.empty() ? "" : ", ") + std::string(m.name);
    return out;
}

// Turns the games into plain numbers and hands them to the interval that suits the metric's kind.
// A yes/no figure is a mean of ones and zeros: 3 revived games out of 10 give 0.3. The metric's
// mode is not looked at, so whether the figure applies is for the caller to ask through appliesTo.
Interval estimate(const Metric& metric, const std::vector<GameRecord>& games) {
    std::vector<double> values, denominators;
    for (const GameRecord& g : games) {
        // A game left out is missing from both lists, which keeps each numerator beside its own
        // denominator. If no game counts, the lists stay empty and the result has count 0.
        if (metric.counts && !metric.counts(g)) continue;
        values.push_back(metric.value(g));
        if (metric.denominator) denominators.push_back(metric.denominator(g));
    }
    switch (metric.kind) {
        case K::Mean: return meanInterval(values);
        // Sums before dividing, so long games weigh more: 5 helped trays of 10 and 0 of 90 give 5
        // / 100 = 0.05, not the 0.25 that averaging the two shares would give.
        case K::Ratio: return ratioInterval(values, denominators);
        case K::Percentile:
            // percentileInterval picks by position and needs ascending order. Sorting belongs in
            // this case alone: for a ratio it would break the pairing with the denominators.
            std::sort(values.begin(), values.end());
            return percentileInterval(values, metric.rank);
    }
    // Reached only by a kind outside the enum; the empty interval has count 0, which means no
    // figure.
    return {};
}

}  // namespace sim
