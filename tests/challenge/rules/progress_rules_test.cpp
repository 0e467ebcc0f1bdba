// The challenge bar's stages and box marks, and the revive decision at a loss.
#include <gtest/gtest.h>

#include <cmath>

#include "challenge/rules/progress_rules.h"

namespace {

// Marks follow the filled share of the bar, not raw points. The maxima here, 500 at stage 1, 1000
// at stage 2 and 1500 at stage 3, fit 500 points a stage.
TEST(ChallengeBar, OddStagesOneBoxAtHalfEvenStagesTwoAtThirtyFiveAndSixtyFive) {
    struct Case {
        int stage, progress;
        bool two, first, second, full;
    };
    // Pairs sit one point to either side of a mark: 249 of 500 is 0.498 and misses the half, 250
    // is exactly 0.5 and counts. A one-box stage never reports a second box, not even when full.
    const Case cases[] = {
        {1, 249, false, false, false, false}, {1, 250, false, true, false, false},
        {1, 500, false, true, false, true},   {2, 349, true, false, false, false},
        {2, 350, true, true, false, false},   {2, 650, true, true, true, false},
        {2, 1000, true, true, true, true},    {3, 749, false, false, false, false},
        {3, 750, false, true, false, false},  {4, 700, true, true, false, false},
    };
    for (const Case& c : cases) {
        const auto m = challenge::marksReached(c.stage, challenge::fillFraction(c.progress, c.stage));
        EXPECT_EQ(challenge::twoBoxStage(c.stage), c.two) << c.stage;
        EXPECT_EQ(m.firstReady, c.first) << c.stage << " " << c.progress;
        EXPECT_EQ(m.secondReady, c.second) << c.stage << " " << c.progress;
        EXPECT_EQ(m.full, c.full) << c.stage << " " << c.progress;
    }
    EXPECT_EQ(challenge::maxProgress(1), 500);
    EXPECT_EQ(challenge::maxProgress(3), 1500);
}

TEST(ChallengeBar, StoredValuesOutOfRangeReadAsAValidBar) {
    // Both variables are changed in place, so each call needs its own starting values.
    int stage = 0, progress = -5;
    challenge::sanitiseBar(stage, progress);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(progress, 0);
    stage = 2;
    progress = 5000;  // beyond the maximum: kept, the next points fill the bar
    challenge::sanitiseBar(stage, progress);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(progress, 5000);
}

TEST(ChallengeRevive, ThresholdOfTheBestAndTheRemoteSwitch) {
    struct Case {
        const char* what;
        bool available;
        int score, best;
        double threshold;
        bool hasRevive, want;
    };
    // The test is score against best times threshold: 100 at 0.5 asks for 50, so 50 passes and 49
    // does not. A best of 0 needs its own refusal, since 0 would reach 0. The switch matters only
    // once the revive is gone: on keeps it gone, off lets the score decide again.
    const Case cases[] = {
        {"0 of 0 never offers", true, 0, 0, 0.0, true, false},
        {"half the best at 0.5", true, 50, 100, 0.5, true, true},
        {"just below half", true, 49, 100, 0.5, true, false},
        {"a new best", true, 120, 120, 0.5, false, true},
        {"gone, switch on: stays gone", false, 100, 100, 0.5, true, false},
        {"gone, switch off: back on reaching it", false, 100, 100, 0.5, false, true},
        {"gone, switch off, below it", false, 10, 100, 0.5, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(challenge::reviveAfterLoss(c.available, c.score, c.best, c.threshold, c.hasRevive), c.want)
            << c.what;
}

}  // namespace
