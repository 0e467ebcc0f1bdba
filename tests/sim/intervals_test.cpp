// The interval arithmetic on samples whose answer is known by hand, and the
// target search on toy metrics: a monotone one it must solve with the right
// interval, one that turns back, and a target out of reach.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/intervals.h"
#include "sim/target_search.h"

namespace {

TEST(SimIntervals, MeanShareAndRatioOnKnownSamples) {
    // 50 zeros and 50 ones: mean 0.5, sample variance 25/99, standard error
    // sqrt(25/99/100) = 0.050252.
    std::vector<double> shares(100, 0.0);
    for (size_t i = 0; i < 50; ++i) shares[i] = 1;
    const sim::Interval share = sim::meanInterval(shares);
    EXPECT_DOUBLE_EQ(share.value, 0.5);
    EXPECT_NEAR(share.high - share.value, 1.959964 * 0.0502519, 1e-6);
    EXPECT_NEAR(share.value - share.low, share.high - share.value, 1e-12);
    EXPECT_EQ(share.count, 100);

    // Every game the same ratio: no spread at all.
    const sim::Interval same = sim::ratioInterval({1, 2, 3}, {10, 20, 30});
    EXPECT_DOUBLE_EQ(same.value, 0.1);
    EXPECT_DOUBLE_EQ(same.low, 0.1);
    EXPECT_DOUBLE_EQ(same.high, 0.1);
    // 1/4 and 3/4 of 4 trays each: ratio 0.5; residuals -1 and +1, variance
    // 2, standard error sqrt(2/2)/4 = 0.25.
    const sim::Interval ratio = sim::ratioInterval({1, 3}, {4, 4});
    EXPECT_DOUBLE_EQ(ratio.value, 0.5);
    EXPECT_NEAR(ratio.high, 0.5 + 1.959964 * 0.25, 1e-6);

    // Nothing to stand on: no figure, and no difference either.
    EXPECT_EQ(sim::meanInterval({}).count, 0);
    EXPECT_EQ(sim::difference(sim::meanInterval({}), share).count, 0);
    EXPECT_FALSE(sim::difference(sim::meanInterval({}), share).separatesZero());
}

TEST(SimIntervals, PercentileBetweenItsOrderStatistics) {
    std::vector<double> sorted;
    for (int v = 1; v <= 100; ++v) sorted.push_back(v);
    // Median: rank 50; ranks 50 -/+ 1.96 * sqrt(100 * 0.25) = 9.8, rounded outwards.
    const sim::Interval median = sim::percentileInterval(sorted, 50);
    EXPECT_EQ(median.value, 50);
    EXPECT_EQ(median.low, 40);
    EXPECT_EQ(median.high, 61);
    // Near the top the upper rank is clamped to the sample.
    const sim::Interval p99 = sim::percentileInterval(sorted, 99);
    EXPECT_EQ(p99.value, 99);
    EXPECT_EQ(p99.high, 100);
    EXPECT_LT(p99.low, 99);
}

TEST(SimIntervals, DifferenceCombinesBothErrors) {
    const sim::Interval a{10, 8, 12, 100}, b{13, 10, 16, 100};
    const sim::Interval d = sim::difference(a, b);
    EXPECT_DOUBLE_EQ(d.value, 3);
    // Standard errors 2/z and 3/z: the difference's half width is sqrt(4 + 9).
    EXPECT_NEAR(d.high - d.value, std::sqrt(13.0), 1e-9);
    EXPECT_FALSE(d.separatesZero());
    EXPECT_TRUE(sim::difference(a, sim::Interval{20, 19, 21, 100}).separatesZero());
}

// A toy metric over x with a fixed interval: what a sweep of games would give.
sim::Evaluate toy(double (*f)(double), double halfWidth, int* calls = nullptr) {
    return [=](const std::vector<double>& xs) {
        if (calls) ++*calls;
        std::vector<sim::Interval> out;
        for (double x : xs) out.push_back({f(x), f(x) - halfWidth, f(x) + halfWidth, 1000});
        return out;
    };
}

TEST(SimTargetSearch, FindsTheValueOfAMonotoneMetricWithItsInterval) {
    // 3x + 10 = 40 at x = 10; the band of +-1.5 meets 40 at x = 9.5 and 10.5.
    int calls = 0;
    const sim::TargetResult r =
        sim::findTarget({0, 37, 40, false}, toy([](double x) { return 3 * x + 10; }, 1.5, &calls));
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.value, 10, 1e-9);
    EXPECT_NEAR(r.low, 9.5, 1e-9);
    EXPECT_NEAR(r.high, 10.5, 1e-9);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(calls, 2) << "two rounds of sweeps";
    // Falling metrics too, and a whole key lands on a whole value.
    const sim::TargetResult down =
        sim::findTarget({0, 800, 100, true}, toy([](double x) { return 500 - x / 2; }, 10));
    ASSERT_TRUE(down.found);
    EXPECT_EQ(down.value, 800);
    const sim::TargetResult whole =
        sim::findTarget({0, 800, 301.3, true}, toy([](double x) { return 500 - x / 2; }, 10));
    ASSERT_TRUE(whole.found);
    EXPECT_EQ(whole.value, 397);  // 397.4 rounded
    EXPECT_EQ(whole.low, 377);
    EXPECT_EQ(whole.high, 418);
}

TEST(SimTargetSearch, WarnsWhereTheMetricTurnsBackOrTheTargetIsOutOfReach) {
    // (x - 5)^2 over 0..10: down then up, far beyond its interval.
    const sim::TargetResult bowl = sim::findTarget({0, 10, 4, false}, toy([](double x) { return (x - 5) * (x - 5); }, 0.5));
    ASSERT_FALSE(bowl.warnings.empty());
    EXPECT_NE(bowl.warnings[0].find("not monotone"), std::string::npos) << bowl.warnings[0];
    EXPECT_TRUE(bowl.found);  // one of the two answers
    EXPECT_NEAR(std::abs(bowl.value - 5), 2, 0.2);
    // Noise within the interval is no reason to warn.
    const sim::TargetResult noisy = sim::findTarget(
        {0, 8, 5, false}, toy([](double x) { return x + 0.3 * std::sin(7 * x); }, 1));
    EXPECT_TRUE(noisy.warnings.empty());
    const sim::TargetResult high = sim::findTarget({0, 10, 99, false}, toy([](double x) { return x; }, 0.1));
    EXPECT_FALSE(high.found);
    ASSERT_EQ(high.warnings.size(), 1u);
    EXPECT_NE(high.warnings[0].find("outside"), std::string::npos);
}

}  // namespace
