// The figures of a job: percentiles, shares, revive and help figures, and the
// score curve summed over games.
#include <gtest/gtest.h>

#include "sim/statistics.h"

namespace {

using sim::GameRecord;

TEST(SimPercentiles, NearestRank) {
    std::vector<double> sample;
    for (int i = 100; i >= 1; --i) sample.push_back(i);  // order does not matter
    const sim::Percentiles p = sim::Percentiles::of(sample);
    EXPECT_EQ(p.at(10), 10);
    EXPECT_EQ(p.at(50), 50);
    EXPECT_EQ(p.at(99), 99);
    EXPECT_EQ(p.min, 1);
    EXPECT_EQ(p.max, 100);
    EXPECT_DOUBLE_EQ(p.mean, 50.5);

    // The rank is p percent of the count, rounded up: of the three sorted values 1, 4, 7, the 10th
    // percentile takes rank 1 (0.3 up), the 50th rank 2 (1.5 up) and the 75th rank 3 (2.25 up).
    const sim::Percentiles three = sim::Percentiles::of({7, 1, 4});
    EXPECT_EQ(three.at(10), 1);
    EXPECT_EQ(three.at(50), 4);
    EXPECT_EQ(three.at(75), 7);
    EXPECT_EQ(sim::Percentiles::of({}).count, 0);
}

GameRecord game(int score, std::vector<int> scoreAfter) {
    GameRecord g;
    g.end = GameRecord::End::Lost;
    g.score = score;
    // Read the size before the move on the next line empties the vector.
    g.placements = static_cast<int>(scoreAfter.size());
    g.scoreAfter = std::move(scoreAfter);
    return g;
}

TEST(SimSummary, SharesReviveHelpAndCurve) {
    sim::JobResult job{"cfg", "greedy", {}, {}};
    GameRecord a = game(40, {5, 20, 40});
    a.trays = 4;
    a.helpedTrays = 2;
    a.stuckTrays = 1;
    a.earlyHelpEnd = 2;
    a.helpEndSeconds = 8;
    a.clears[1] = 3;
    a.clears[8] = 1;
    GameRecord b = game(10, {10});
    b.trays = 1;
    b.reviveOffered = true;
    b.revived = true;
    b.scoreAtRevive = 4;
    b.end = GameRecord::End::Cut;
    b.clears[2] = 1;
    // The curve is filled separately from the game list, and the list copies the records, so both
    // steps come after the last field is set.
    for (GameRecord* g : {&a, &b}) job.curve.add(*g);
    job.games = {a, b};

    const sim::Summary s = sim::summarize(job);
    EXPECT_EQ(s.games, 2);
    EXPECT_DOUBLE_EQ(s.score.mean, 25);
    EXPECT_DOUBLE_EQ(s.placements.mean, 2);
    // Shares pool the trays of both games, 2 of 4 + 1; averaging each game's own share would give
    // 0.25 instead.
    EXPECT_DOUBLE_EQ(s.helpedTrayShare, 2.0 / 5);
    EXPECT_DOUBLE_EQ(s.stuckTrayShare, 1.0 / 5);
    EXPECT_DOUBLE_EQ(s.helpStartedShare, 0.5);
    // Only the first game had help, so the second adds no sample and does not pull the seconds
    // down to 4.
    EXPECT_EQ(s.helpEnd.count, 1);
    EXPECT_EQ(s.helpEnd.at(50), 2);
    EXPECT_EQ(s.helpEndSeconds, 8);
    EXPECT_DOUBLE_EQ(s.reviveOfferedShare, 0.5);
    EXPECT_DOUBLE_EQ(s.revivedShare, 0.5);
    EXPECT_EQ(s.pointsAfterRevive.at(50), 6);  // 10 at the end, 4 when offered
    EXPECT_DOUBLE_EQ(s.cutShare, 0.5);
    EXPECT_DOUBLE_EQ(s.clearsPerGame[1], 1.5);
    EXPECT_DOUBLE_EQ(s.clearsPerGame[2], 0.5);
    EXPECT_DOUBLE_EQ(s.clearsPerGame[8], 0.5);
    // After placement 1 both games are going; after 2 and 3 only the first.
    EXPECT_EQ(s.meanScore, (std::vector<double>{7.5, 20, 40}));
    // Survival divides by all games, while the mean above divides by those still going: (5 + 10) /
    // 2, then 20 / 1 and 40 / 1.
    EXPECT_EQ(s.survival, (std::vector<double>{1, 0.5, 0.5}));
    EXPECT_EQ(s.scores, (std::vector<double>{10, 40}));
}

TEST(SimScoreCurve, MergingInAnyOrderGivesTheSameSums) {
    const GameRecord a = game(3, {1, 2, 3}), b = game(9, {9}), c = game(4, {2, 4});
    sim::ScoreCurve one, two, left, right;
    for (const GameRecord* g : {&a, &b, &c}) one.add(*g);
    left.add(c);
    right.add(b);
    right.add(a);
    // The merges go from an empty curve to two entries, then to three, so the target has to grow
    // each time.
    two.merge(left);
    two.merge(right);
    EXPECT_EQ(one.scoreSum, two.scoreSum);
    EXPECT_EQ(one.games, two.games);
    // By placement: 1 + 9 + 2, then 2 + 4, then 3 alone.
    EXPECT_EQ(one.scoreSum, (std::vector<int64_t>{12, 6, 3}));
}

}  // namespace
