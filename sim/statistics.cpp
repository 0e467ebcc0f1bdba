// Figures from records (statistics.h).
#include "sim/statistics.h"

#include <algorithm>
#include <cmath>

namespace sim {

// Condenses the records of a job into the figures of a Summary. ScoreCurve adds up scores by
// placement number as games finish, and merge() joins the partial sums. Once all are merged,
// summarize() makes one pass over the records, sends the collected samples through
// Percentiles::of(), and divides the sums into shares and means.
void ScoreCurve::add(const GameRecord& record) {
    if (record.scoreAfter.size() > scoreSum.size()) {
        scoreSum.resize(record.scoreAfter.size(), 0);
        games.resize(record.scoreAfter.size(), 0);
    }
    for (size_t k = 0; k < record.scoreAfter.size(); ++k) {
        scoreSum[k] += record.scoreAfter[k];
        games[k] += 1;
    }
}

// The two vectors always grow together, so the size of scoreSum stands for both. New places start
// at 0, which lets a shorter curve take in a longer one.
void ScoreCurve::merge(const ScoreCurve& other) {
    if (other.scoreSum.size() > scoreSum.size()) {
        scoreSum.resize(other.scoreSum.size(), 0);
        games.resize(other.scoreSum.size(), 0);
    }
    for (size_t k = 0; k < other.scoreSum.size(); ++k) {
        scoreSum[k] += other.scoreSum[k];
        games[k] += other.games[k];
    }
}

// Takes its own copy because it sorts. An empty sample gives zeros throughout, and count is what
// tells that apart from a sample of real zeros.
Percentiles Percentiles::of(std::vector<double> sample) {
    Percentiles p;
    p.count = static_cast<int>(sample.size());
    if (sample.empty()) return p;
    std::sort(sample.begin(), sample.end());
    double sum = 0;
    for (double v : sample) sum += v;
    p.mean = sum / static_cast<double>(sample.size());
    p.min = sample.front();
    p.max = sample.back();
    for (size_t i = 0; i < kRanks.size(); ++i) {
        // Nearest rank: the smallest value with at least rank % of the sample at or below it.
        const double rank = std::ceil(kRanks[i] / 100.0 * static_cast<double>(sample.size()));
        // With 4 values, rank 50 gives ceil(2.0) = 2 and so index 1, and rank 99 gives ceil(3.96)
        // = 4 and index 3. The floor of 1 keeps the unsigned subtraction from wrapping.
        const size_t at = static_cast<size_t>(std::max(1.0, rank)) - 1;
        p.value[i] = sample[std::min(at, sample.size() - 1)];
    }
    return p;
}

// A rank that is not in kRanks gives 0, not an interpolated value.
double Percentiles::at(int rank) const {
    for (size_t i = 0; i < kRanks.size(); ++i)
        if (kRanks[i] == rank) return value[i];
    return 0;
}

Summary summarize(const JobResult& job) {
    Summary s;
    s.config = job.config;
    s.bot = job.bot;
    s.challenge = job.challenge;
    s.games = static_cast<int>(job.games.size());
    // Leaving here keeps n below from being 0 as a divisor.
    if (job.games.empty()) return s;
    std::vector<double> scores, lengths, helpEnds, helpSeconds, afterRevive, stages, rows;
    long boxes = 0;
    long trays = 0, helped = 0, stuck = 0;
    int offered = 0, revived = 0, cut = 0, helpStarted = 0;
    std::array<long, GameRecord::kMaxLines + 1> clears{};
    for (const GameRecord& g : job.games) {
        scores.push_back(g.score);
        stages.push_back(g.stage);
        rows.push_back(g.rows);
        boxes += g.boxes;
        lengths.push_back(g.placements);
        trays += g.trays;
        helped += g.helpedTrays;
        stuck += g.stuckTrays;
        // A negative value marks a game without early help; it stays out of both samples, so their
        // percentiles cover just the games that had it.
        if (g.earlyHelpEnd >= 0) {
            ++helpStarted;
            helpEnds.push_back(g.earlyHelpEnd);
            helpSeconds.push_back(g.helpEndSeconds);
        }
        offered += g.reviveOffered;
        if (g.revived) {
            ++revived;
            afterRevive.push_back(g.pointsAfterRevive());
        }
        cut += g.end == GameRecord::End::Cut;
        for (size_t L = 1; L < clears.size(); ++L) clears[L] += g.clears[L];
    }
    const double n = static_cast<double>(job.games.size());
    s.scores = scores;
    s.lengths = lengths;
    std::sort(s.scores.begin(), s.scores.end());
    std::sort(s.lengths.begin(), s.lengths.end());
    s.score = Percentiles::of(scores);
    s.stage = Percentiles::of(stages);
    s.rows = Percentiles::of(rows);
    s.boxesPerGame = static_cast<double>(boxes) / n;
    s.placements = Percentiles::of(lengths);
    s.helpEnd = Percentiles::of(helpEnds);
    s.helpEndSeconds = Percentiles::of(helpSeconds).at(50);
    s.helpStartedShare = helpStarted / n;
    // Tray shares are divided by trays and not by games, so long games weigh more.
    s.helpedTrayShare = trays ? static_cast<double>(helped) / static_cast<double>(trays) : 0;
    s.stuckTrayShare = trays ? static_cast<double>(stuck) / static_cast<double>(trays) : 0;
    s.reviveOfferedShare = offered / n;
    s.revivedShare = revived / n;
    s.pointsAfterRevive = Percentiles::of(afterRevive);
    s.cutShare = cut / n;
    for (size_t L = 1; L < clears.size(); ++L) s.clearsPerGame[L] = static_cast<double>(clears[L]) / n;
    for (size_t k = 0; k < job.curve.scoreSum.size(); ++k) {
        // If one game scores 5 then 9 and another ends after scoring 3, the sums are 8 and 9 over
        // 2 and 1 games: means 4 and 9, survival 1 and 0.5.
        const double alive = static_cast<double>(job.curve.games[k]);
        s.meanScore.push_back(alive > 0 ? static_cast<double>(job.curve.scoreSum[k]) / alive : 0);
        s.survival.push_back(alive / n);
    }
    return s;
}

}  // namespace sim
