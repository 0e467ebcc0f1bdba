// The cell view: its states (from colour and alpha), its view, and its
// animations on the headless clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/random.h"
#include "platform/ui/tween.h"
#include "puzzle/block.h"
#include "tests/puzzle/log_capture.h"
#include "tests/puzzle/view_fixture.h"

namespace {

using BlockTest = ViewTest;

// Checks a single cell: how colour and alpha together decide whether it is empty, a shadow or
// occupied, and how each animation changes those values and leaves them at rest. Movement and spin
// are read from the view's display node, while frame, alpha and gray are read from the view. The
// fly-away takes its shape from the shared random generator, so tests that predict it seed the
// generator, take the same draws themselves, then seed it again before starting the animation. The
// last tests end a cell or its view in mid-animation, and two fixtures make creation fail.
struct StateCase {
    const char* what;
    // Runs on a newly made cell; the fields after it are what the cell must show afterwards.
    std::function<void(Block&)> apply;
    int colour;
    float alpha;
    bool shadow;
    bool dropped;
};

TEST_F(BlockTest, ColourAndAlphaGiveTheCellState) {
    // Together the rows give the rule: a shadow has alpha 0.5 and a colour other than 0, while a
    // dropped cell has alpha 1 and a colour other than 0 and 7. Colour 7 at half alpha thus counts
    // as a shadow, but at full alpha it is not occupied.
    const std::vector<StateCase> cases = {
        {"new cell is empty", [](Block&) {}, 0, 1.0f, false, false},
        {"shadow of the piece colour", [](Block& b) { b.setShadow(1); }, 1, 0.5f, true, false},
        {"shadow of another colour", [](Block& b) { b.setShadow(4); }, 4, 0.5f, true, false},
        {"shadow of the base colour is empty", [](Block& b) { b.setShadow(0); }, 0, 0.5f, false, false},
        {"dropped piece colour", [](Block& b) { b.setDroppable(false, 1); }, 1, 1.0f, false, true},
        {"dropped other colour", [](Block& b) { b.setDroppable(false, 5); }, 5, 1.0f, false, true},
        {"dropped base colour is empty", [](Block& b) { b.setDroppable(false, 0); }, 0, 1.0f, false, false},
        {"shadow made solid", [](Block& b) { b.setShadow(1), b.setDroppable(false, 1); }, 1, 1.0f, false, true},
        {"setColor(7) is a hint, not occupied", [](Block& b) { b.setColor(7); }, 7, 1.0f, false, false},
        {"hint frame at half alpha is never occupied", [](Block& b) { b.setDroppable(true, 7); }, 7, 0.5f, true,
         false},
        {"hint frame made solid is never occupied", [](Block& b) { b.setDroppable(false, 7); }, 7, 1.0f, false,
         false},
        {"tip on an occupied cell", [](Block& b) { b.setDroppable(false, 1), b.setTip(true); }, 7, 1.0f, false,
         false},
        {"setTip(false) empties", [](Block& b) { b.setColor(7), b.setTip(false); }, 0, 1.0f, false, false},
        {"setTip(false) empties an occupied cell", [](Block& b) { b.setDroppable(false, 1), b.setTip(false); }, 0,
         1.0f, false, false},
        {"clearShadow empties", [](Block& b) { b.setShadow(1), b.clearShadow(); }, 0, 1.0f, false, false},
        {"reset empties", [](Block& b) { b.setDroppable(false, 3), b.reset(); }, 0, 1.0f, false, false},
        {"reviveIce makes it occupied", [](Block& b) { b.setShadow(1), b.reviveIce(2); }, 2, 1.0f, false, true},
        {"other alphas are neither", [](Block& b) { b.setColor(1), b.view->setAlpha(0.9f); }, 1, 0.9f, false,
         false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Block> b = cell();
        ASSERT_TRUE(b);
        c.apply(*b);
        EXPECT_EQ(b->colour, c.colour);
        EXPECT_EQ(b->view->frame(), c.colour);
        // The alpha is compared exactly because the state hangs on it: at 0.9 a coloured cell is
        // neither shadow nor dropped.
        EXPECT_EQ(b->view->alpha(), c.alpha);
        EXPECT_EQ(b->isShadow(), c.shadow);
        EXPECT_EQ(b->isDropped(), c.dropped);
    }
}

TEST_F(BlockTest, TipLeavesAlphaAndGrayAloneWhileResetClearsThem) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    b->setShadow(1);
    b->view->setGrayed(true);
    // setTip changes only the colour, in both directions, so the 0.5 alpha and the gray look from
    // before must still be there after setTip(false). Only reset puts them back.
    b->setTip(true);
    EXPECT_EQ(b->colour, 7);
    EXPECT_EQ(b->view->alpha(), 0.5f);
    EXPECT_TRUE(b->view->grayed());
    b->setTip(false);
    EXPECT_EQ(b->colour, 0);
    EXPECT_EQ(b->view->alpha(), 0.5f);
    EXPECT_TRUE(b->view->grayed());
    b->reset();
    EXPECT_EQ(b->view->alpha(), 1.0f);
    EXPECT_FALSE(b->view->grayed());
}

TEST_F(BlockTest, ViewIsAStoppedClipCentredOnItsPosition) {
    std::unique_ptr<Block> b = cell(150, 240);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->tipColor, 7);
    EXPECT_EQ(b->baseColor, 0);
    // Eight frames cover colours 0 to 7, so the tip colour 7 is the last frame.
    EXPECT_EQ(b->view->frameCount(), 8);
    EXPECT_FALSE(b->view->playing());
    EXPECT_TRUE(b->view->pivotAsAnchor());
    EXPECT_EQ(b->getPosition(), (engine::Vec2{150, 240}));
    // With the pivot as anchor the view's position is its middle, so the centre of the global
    // bounds is compared, not the corner.
    const engine::Rect r = b->view->globalBounds();
    EXPECT_FLOAT_EQ(r.origin.x + r.size.width / 2, 150);
    EXPECT_FLOAT_EQ(r.origin.y + r.size.height / 2, 240);
    b->setScale(0.95f);
    EXPECT_FLOAT_EQ(b->view->scaleX(), 0.95f);
    EXPECT_FLOAT_EQ(b->view->scaleY(), 0.95f);
    // A clip never plays by itself: the frame stays put.
    b->setColor(3);
    platform.advance(1.0);
    EXPECT_EQ(b->view->frame(), 3);
}

// The fly-away draws a, b, e, d from the shared generator in that order:
// c = 200a - 100 decides the side and the spin, b the height, d the time.
struct FlyDraws {
    double a, b, e, d;
    // Runs from -100 up to 100 as the draw goes from 0 to 1; a draw of 0.75 gives 50, to the
    // positive side.
    float c() const { return static_cast<float>(a) * 200 - 100; }
    // A draw of 0 gives 0.4 s, and one close to 1 gives about 0.73 s.
    float seconds() const { return static_cast<float>(d) / 3 + 0.4f; }
};

// Leaves the shared generator four draws past the seed. A caller that wants cleanUp to get the
// same four numbers must seed again first. The draws stand in separate statements because their
// order decides which number gets which role.
FlyDraws drawsFor(uint64_t seed) {
    engine::Random::shared().seed(seed);
    FlyDraws f;
    f.a = engine::Random::shared().real();
    f.b = engine::Random::shared().real();
    f.e = engine::Random::shared().real();
    f.d = engine::Random::shared().real();
    return f;
}

TEST_F(BlockTest, CleanUpFliesAnArcAndComesBackEmpty) {
    for (uint64_t seed : {3u, 11u, 12345u}) {
        SCOPED_TRACE(seed);
        std::unique_ptr<Block> b = cell(300, 500);
        ASSERT_TRUE(b);
        b->setDroppable(false, 1);
        engine::Node* node = b->view->displayNode();
        // Taken before the flight starts, since the node moves away from here and must come back
        // to exactly this point.
        const engine::Vec2 home = node->position();
        const FlyDraws f = drawsFor(seed);
        engine::Random::shared().seed(seed);
        b->cleanUp(5);

        EXPECT_EQ(b->view->frame(), 5);
        EXPECT_EQ(b->colour, 1) << "colour is untouched until the end";
        EXPECT_TRUE(b->isDropped());

        // Fly until just before the end, watching the arc.
        const int frames = static_cast<int>(std::floor(f.seconds() * 60)) - 1;
        float peak = 0, lastDx = 0;
        for (int i = 0; i < frames; ++i) {
            platform.frame();
            const engine::Vec2 p = node->position();
            peak = std::max(peak, p.y - home.y);
            lastDx = p.x - home.x;
        }
        ASSERT_NE(node->actionByTag(Block::kFlyAwayTag), nullptr) << "still flying just before the end";
        EXPECT_EQ(b->colour, 1);
        // Cubic with control points 0, 0, (c, h), (2c, -1000 - 200e): the
        // highest point is near t = 0.5 and reaches about 0.375 h - 0.125 (1000 + 200e).
        const float h = 600 + static_cast<float>(f.b) * 100;
        const float fall = 1000 + static_cast<float>(f.e) * 200;
        // The first two control points are 0, so only two terms of the cubic are left for the
        // height. With h = 650 and a fall of 1100, t = 0.5 gives 0.375 * 650 - 0.125 * 1100 =
        // 106.25. The highest of 1001 samples serves as the expected peak.
        float expectedPeak = 0;
        for (int k = 0; k <= 1000; ++k) {
            const float t = k / 1000.0f;
            expectedPeak = std::max(expectedPeak, 3 * (1 - t) * t * t * h - t * t * t * fall);
        }
        // The real peak is seen only once per frame and can fall between two frames, hence the
        // wide tolerance.
        EXPECT_NEAR(peak, expectedPeak, 12.0f);
        // The sideways move ends near 2c, so with c close to 0 there is hardly any drift or spin
        // whose sign could be compared.
        if (std::abs(f.c()) > 5) {
            EXPECT_EQ(lastDx > 0, f.c() > 0) << "drifts to the side of c";
            EXPECT_EQ(node->rotation() > 0, f.c() > 0) << "spins toward the side of c";
        }

        // At most two frames of flight are left, so four are enough to pass the end and let the
        // completion run.
        platform.advance(4 / 60.0);
        EXPECT_EQ(node->actionByTag(Block::kFlyAwayTag), nullptr);
        EXPECT_EQ(node->position(), home);
        EXPECT_EQ(node->scaleX(), 1.0f);
        EXPECT_EQ(node->scaleY(), 1.0f);
        EXPECT_EQ(b->colour, 0);
        EXPECT_EQ(b->view->frame(), 0);
        EXPECT_EQ(b->view->alpha(), 1.0f);
        EXPECT_FALSE(b->isDropped());
        EXPECT_EQ(b->getPosition(), (engine::Vec2{300, 500}));
    }
}

TEST_F(BlockTest, CleanUpTakesExactlyFourDrawsOfTheSharedGenerator) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    engine::Random::shared().seed(77);
    for (int i = 0; i < 4; ++i) engine::Random::shared().real();
    // The fifth number after the seed marks the place in the sequence. If cleanUp took fewer or
    // more than four draws, the next number taken below would be a different one.
    const double fifth = engine::Random::shared().real();
    engine::Random::shared().seed(77);
    b->cleanUp(1);
    EXPECT_EQ(engine::Random::shared().real(), fifth);
}

TEST_F(BlockTest, FlyAwayLastsBetweenPointFourAndSevenThreeSeconds) {
    // The duration follows the fourth draw: check both ends of its range by
    // finding seeds with a small and a large d.
    std::vector<uint64_t> seeds;
    // 0 means not found yet, which is why the search starts at seed 1. It stops as soon as both
    // ends of the range have a seed.
    uint64_t lowSeed = 0, highSeed = 0;
    for (uint64_t s = 1; s < 500 && (!lowSeed || !highSeed); ++s) {
        const FlyDraws f = drawsFor(s);
        if (!lowSeed && f.d < 0.1) lowSeed = s;
        if (!highSeed && f.d > 0.9) highSeed = s;
    }
    ASSERT_TRUE(lowSeed && highSeed);
    for (uint64_t seed : {lowSeed, highSeed}) {
        SCOPED_TRACE(seed);
        const FlyDraws f = drawsFor(seed);
        std::unique_ptr<Block> b = cell();
        ASSERT_TRUE(b);
        // drawsFor has moved the generator on, so it is seeded again as the last step before the
        // flight takes its draws.
        engine::Random::shared().seed(seed);
        b->cleanUp(2);
        engine::Node* node = b->view->displayNode();
        int framesFlying = 0;
        // The limit of 120 frames, 2 s, ends the loop if the action is not removed; the duration
        // check below then fails instead of the test hanging.
        while (node->actionByTag(Block::kFlyAwayTag) && framesFlying < 120) {
            platform.frame();
            ++framesFlying;
        }
        EXPECT_NEAR(framesFlying / 60.0, f.seconds(), 2.5 / 60);
    }
}

TEST_F(BlockTest, BreakingKeepsTheFrameAtAlphaPointNine) {
    std::unique_ptr<Block> b = cell(200, 200);
    ASSERT_TRUE(b);
    b->setDroppable(false, 3);
    b->breaking(123.0f);
    EXPECT_EQ(b->view->frame(), 3);
    EXPECT_EQ(b->view->alpha(), 0.9f);
    EXPECT_EQ(b->colour, 3);
    // The colour is still 3, but alpha 0.9 alone makes the cell count as not occupied from the
    // start of the animation.
    EXPECT_FALSE(b->isDropped());
    // No seed is set here, so 0.8 s has to be enough whatever numbers the shared generator gives.
    platform.advance(0.8);
    EXPECT_EQ(b->colour, 0);
    EXPECT_EQ(b->view->alpha(), 1.0f);
    EXPECT_EQ(b->getPosition(), (engine::Vec2{200, 200}));
}

TEST_F(BlockTest, ASecondFlyAwayFliesAlongAndBothReturnHome) {
    std::unique_ptr<Block> b = cell(400, 600);
    ASSERT_TRUE(b);
    engine::Node* node = b->view->displayNode();
    const engine::Vec2 home = node->position();
    engine::Random::shared().seed(5);
    b->cleanUp(1);
    platform.advance(0.2);
    const engine::Vec2 midFlight = node->position();
    ASSERT_NE(midFlight, home);
    // The second flight starts while the node is at midFlight. It must still end at the original
    // place, so it may not take the node's current position as its home.
    b->cleanUp(2);
    EXPECT_EQ(b->view->frame(), 2);
    platform.frame();
    EXPECT_GE(node->runningActionCount(), 2) << "both moves run at once";
    // A full second outlasts both flights, since the longest takes about 0.73 s.
    platform.advance(1.0);
    EXPECT_EQ(node->runningActionCount(), 0);
    EXPECT_EQ(node->position(), home);
    EXPECT_EQ(b->colour, 0);
}

TEST_F(BlockTest, SpinOutEndsUprightOpaqueAndEmpty) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    b->setDroppable(false, 1);
    engine::Node* node = b->view->displayNode();
    b->cleanUpChallenge();
    // Part-way through the spin: turned, shrunk and partly faded. The opacity here is the node's,
    // on a scale of 0 to 255, unlike the view's alpha of 0 to 1.
    platform.advance(0.15);
    EXPECT_GT(node->rotation(), 0.0f);
    EXPECT_LT(node->scaleX(), 1.0f);
    EXPECT_LT(node->opacity(), 255);
    EXPECT_FALSE(b->isDropped()) << "fading: not occupied while it spins";
    // At 0.35 s in all the spin is over, and each changed property has to be back at its resting
    // value or the next piece on this cell would look wrong.
    platform.advance(0.2);
    EXPECT_EQ(node->runningActionCount(), 0);
    EXPECT_EQ(node->rotation(), 0.0f);
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_EQ(node->scaleX(), 1.0f);
    EXPECT_EQ(node->scaleY(), 1.0f);
    EXPECT_EQ(b->colour, 0);
    EXPECT_EQ(b->view->alpha(), 1.0f);
}

TEST_F(BlockTest, DyingGraysAndFadesInOverOneSecond) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    b->setDroppable(false, 1);
    b->dying();
    EXPECT_TRUE(b->view->grayed());
    platform.advance(0.5);
    const float mid = b->view->alpha();
    // Quadratic out: past the half-way value at half time.
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 1.0f);
    EXPECT_FALSE(b->isDropped());
    // At 1.05 s the fade has ended. Unlike the other animations that leave the cell empty, this
    // one keeps both the colour and the gray look.
    platform.advance(0.55);
    EXPECT_EQ(b->view->alpha(), 1.0f);
    EXPECT_TRUE(b->view->grayed());
    EXPECT_EQ(b->colour, 1) << "left visible for the game-end screen";
}

TEST_F(BlockTest, ReviveFadesOutThenEmpties) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    b->setDroppable(false, 1);
    b->view->setGrayed(true);
    b->revive();
    // During the fade the colour stays 1; it is emptied only on completion, and alpha and gray are
    // restored with it by 0.15 s.
    platform.advance(0.05);
    EXPECT_LT(b->view->alpha(), 1.0f);
    EXPECT_EQ(b->colour, 1);
    platform.advance(0.1);
    EXPECT_EQ(b->colour, 0);
    EXPECT_EQ(b->view->alpha(), 1.0f);
    EXPECT_FALSE(b->view->grayed());
}

TEST_F(BlockTest, ShowAsFillTurnsSolidAfterItsDelay) {
    for (float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        std::unique_ptr<Block> b = cell();
        ASSERT_TRUE(b);
        // The shadow has colour 3 on purpose of the check below: the fill must end in colour 1 and
        // not keep the colour it found.
        b->setShadow(3);
        b->showAsFill(delay);
        // With no delay there is no earlier moment to look at. With 0.5 s the cell is still a
        // shadow at 0.4 s and solid by 0.55 s.
        if (delay > 0) {
            platform.advance(delay - 0.1);
            EXPECT_TRUE(b->isShadow());
        }
        platform.advance(0.15);
        EXPECT_EQ(b->colour, 1);
        EXPECT_EQ(b->view->frame(), 1);
        EXPECT_EQ(b->view->alpha(), 1.0f);
        EXPECT_TRUE(b->isDropped());
    }
}

// The board may drop a cell while its animation still runs; the animation
// then finishes on the view alone, which ends in its resting look.
TEST_F(BlockTest, AnimationsOutliveTheirBlockSafely) {
    struct Anim {
        const char* what;
        std::function<void(Block&)> start;
        // The frame and alpha at which the view must rest once the animation is over, even though
        // its block is gone.
        int frame;
        float alpha;
    };
    const std::vector<Anim> anims = {
        {"fly-away", [](Block& b) { b.cleanUp(4); }, 0, 1.0f},
        {"breaking", [](Block& b) { b.breaking(0); }, 0, 1.0f},
        {"spin-out", [](Block& b) { b.cleanUpChallenge(); }, 0, 1.0f},
        {"revive", [](Block& b) { b.revive(); }, 0, 1.0f},
        {"fill", [](Block& b) { b.showAsFill(0.2f); }, 1, 1.0f},
        {"dying", [](Block& b) { b.dying(); }, 1, 1.0f},
    };
    for (const Anim& a : anims) {
        SCOPED_TRACE(a.what);
        std::unique_ptr<Block> b = cell(250, 350);
        ASSERT_TRUE(b);
        b->setDroppable(false, 1);
        // A second reference to the view, which keeps it alive and readable after the block is
        // destroyed.
        engine::Ref<ui::MovieClip> view = b->view;
        const engine::Vec2 home = view->displayNode()->position();
        a.start(*b);
        platform.frame();
        // This is the reset of unique_ptr, which destroys the block; it is not Block::reset, which
        // would only empty the cell.
        b.reset();
        // Longer than the slowest animation in the table, the one-second dying fade.
        platform.advance(1.2);
        // Fly-away, breaking, spin-out and revive end on the empty frame 0, while fill and dying
        // leave frame 1 showing.
        EXPECT_EQ(view->frame(), a.frame);
        EXPECT_EQ(view->alpha(), a.alpha);
        EXPECT_EQ(view->displayNode()->position(), home);
        EXPECT_EQ(view->displayNode()->runningActionCount(), 0);
    }
}

TEST_F(BlockTest, AViewRemovedMidAnimationIsNeverCalledBack) {
    std::unique_ptr<Block> b = cell();
    ASSERT_TRUE(b);
    b->setDroppable(false, 1);
    b->revive();
    b->showAsFill(0.05f);
    // Both animations are still under way here. A finished revive would set the colour to 0, so
    // the colour of 1 checked below shows that its completion did not run.
    b->view->removeFromParent();
    platform.advance(0.5);
    EXPECT_EQ(b->colour, 1) << "no completion ran after the removal";
    EXPECT_FALSE(ui::Tweens::isTweening(b->view.get()));
}

// Uses a package folder in which the block is something other than a movie clip, so creation has
// to return null and name both the item and the package in the log.
class BlockWithoutClipTest : public ViewTest {
protected:
    BlockWithoutClipTest() : ViewTest("/notclip") {}
};

TEST_F(BlockWithoutClipTest, ABlockThatIsNotAMovieClipIsRefusedWithAReason) {
    // The capture has to exist before create is called, or the reason logged during the call would
    // be missed.
    LogCapture log;
    EXPECT_EQ(Block::create(), nullptr);
    EXPECT_TRUE(log.anyContains({"\"block\"", "\"tessra\"", "not a movie clip"}));
}

// Names a package folder that is not there, so creation fails before any item can be looked at;
// the log must still name the package.
class BlockWithoutPackageTest : public ViewTest {
protected:
    BlockWithoutPackageTest() : ViewTest("/no_such_folder") {}
};

TEST_F(BlockWithoutPackageTest, AMissingPackageIsRefusedWithAReason) {
    LogCapture log;
    EXPECT_EQ(Block::create(), nullptr);
    EXPECT_TRUE(log.anyContains({"tessra"}));
}

}  // namespace
