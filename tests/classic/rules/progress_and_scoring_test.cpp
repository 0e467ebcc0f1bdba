// Classic points and the progress bar: clear points, the score and best,
// stage sizes, the box marks, a full bar and the next stage.
#include "classic/rules/progress.h"
#include "classic/rules/scoring.h"

#include "tests/classic/rules/rules_fixture.h"

namespace rulestest {
namespace {

// Checks the point arithmetic and the progress bar by calling the rules on plain state structs,
// without a scene. ScoreState carries the score and the best together, while ProgressState carries
// the stage, its points and two boxes. addProgress changes that state in place and returns what
// this gain made ready or full; nextStage then moves the same state on to an empty bar with locked
// boxes.
TEST(ClassicScoring, ClearPointsAndPlacementPoints) {
    // The points are 5 x lines x (lines + 1): 3 lines give 5 x 3 x 4 = 60, and no line gives
    // nothing.
    const int want[] = {0, 10, 30, 60, 100, 150, 210};
    for (int lines = 0; lines <= 6; ++lines) EXPECT_EQ(classic::calScore(lines), want[lines]) << lines;
    EXPECT_EQ(classic::placementPoints(RowColShape(4)), 4);
}

TEST(ClassicScoring, TheBestRisesWithTheScore) {
    classic::ScoreState s{90, 100};
    // 90 + 10 = 100 only equals the best; the next 4 points pass it, and score and best then move
    // together.
    EXPECT_FALSE(s.add(10)) << "equal to the best is no new best";
    EXPECT_EQ(s.best, 100);
    EXPECT_TRUE(s.add(4));
    EXPECT_EQ(s.score, 104);
    EXPECT_EQ(s.best, 104);
}

TEST(ClassicProgress, StagesAndTheirBoxes) {
    for (int stage : {1, 4, 7}) EXPECT_FALSE(classic::hasTwoBoxes(stage)) << stage;
    for (int stage : {2, 3, 5, 6}) EXPECT_TRUE(classic::hasTwoBoxes(stage)) << stage;
    // Both samples are 500 points times the stage.
    EXPECT_EQ(classic::maxProgress(1), 500);
    EXPECT_EQ(classic::maxProgress(3), 1500);
}

TEST(ClassicProgress, BoxesBecomeReadyAtTheirMarks) {
    struct Case {
        const char* what;
        int stage, before, points;
        bool firstReady, secondReady, full;
    };
    // With two boxes at stage 2 the bar holds 1000 points, so the marks lie at 350 and 650: 300 +
    // 50 reaches the first, 300 + 49 does not. In the last case the bar starts at 499, already
    // past the half mark of 250, yet the box becomes ready because it was still locked.
    const Case cases[] = {
        {"one box: below half", 1, 0, 249, false, false, false},
        {"one box: half", 1, 0, 250, true, false, false},
        {"two boxes: 0.35 exactly", 2, 300, 50, true, false, false},
        {"two boxes: just below 0.35", 2, 300, 49, false, false, false},
        {"two boxes: 0.65", 2, 400, 250, true, true, false},
        {"from nothing to full at once", 2, 0, 1000, true, true, true},
        {"past full", 1, 499, 900, true, false, true},
    };
    for (const Case& c : cases) {
        classic::ProgressState s;
        s.stage = c.stage;
        s.progress = c.before;
        const classic::ProgressGain g = classic::addProgress(s, classic::hasTwoBoxes(c.stage), c.points);
        EXPECT_EQ(g.firstReady, c.firstReady) << c.what;
        EXPECT_EQ(g.secondReady, c.secondReady) << c.what;
        EXPECT_EQ(g.full, c.full) << c.what;
        // The points are not cut at the stage's maximum: 499 + 900 leaves 1399 on a bar of 500.
        EXPECT_EQ(s.progress, c.before + c.points) << c.what;
        EXPECT_EQ(s.firstBox.state, c.firstReady ? BoxImpl::kReady : BoxImpl::kLocked) << c.what;
    }
}

TEST(ClassicProgress, OnlyLockedBoxesBecomeReadyAndPointsSaturate) {
    classic::ProgressState s;
    s.stage = 2;
    s.firstBox.state = BoxImpl::kOpened;
    const classic::ProgressGain g = classic::addProgress(s, true, 700);
    EXPECT_FALSE(g.firstReady) << "an opened box stays opened";
    EXPECT_EQ(s.firstBox.state, BoxImpl::kOpened);
    EXPECT_TRUE(g.secondReady);
    // Only 647 below the largest 32-bit int, so adding 1000 has to stop at that limit instead of
    // overflowing.
    s.progress = 2147483000;
    classic::addProgress(s, true, 1000);
    EXPECT_EQ(s.progress, 2147483647);
}

class ClassicNextStage : public RulesTest {};

TEST_F(ClassicNextStage, StartsEmptyWithFreshBoxes) {
    classic::ProgressState s;
    s.stage = 3;
    // Stage 3 ends at 1500, so 100 points lie beyond the maximum.
    s.progress = 1600;
    s.firstBox.state = BoxImpl::kOpened;
    s.secondBox.state = BoxImpl::kReady;
    classic::nextStage(s);
    EXPECT_EQ(s.stage, 4);
    EXPECT_EQ(s.progress, 0) << "points beyond the maximum are dropped";
    for (const BoxImpl* b : {&s.firstBox, &s.secondBox}) {
        EXPECT_EQ(b->state, BoxImpl::kLocked);
        // The two props of a box are 1 and 2 in either order, never the same one twice.
        EXPECT_TRUE((b->firstProp == 1 && b->secondProp == 2) || (b->firstProp == 2 && b->secondProp == 1));
    }
}

}  // namespace
}  // namespace rulestest
