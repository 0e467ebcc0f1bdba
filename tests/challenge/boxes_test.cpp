// The challenge bar and its boxes on screen, the pile, and the box dialog:
// the first-box offer, the free take, the videos, and the grant that is
// recorded with the opening.
#include "tests/challenge/challenge_fixture.h"

#include "platform/engine/sprite.h"
#include "platform/ui/controller.h"

namespace challengetest {
namespace {

using Boxes = ChallengeTest;

// The page of this controller tells which stage layout is on show: "one_box" for stages 1 and 3,
// "two_box" for stage 2.
std::string barPage(ChallengeScene& s) { return s.mainView->controller("progressbar_box")->selectedPage(); }

// The sprites on the main display node at z-order z (the hand guide: 9999).
std::vector<engine::Sprite*> spritesAt(ChallengeScene& s, int z) {
    // The result holds raw pointers to nodes the display tree owns, so use them before running
    // frames that may remove the sprite. Children at the same z-order that aren't sprites are
    // skipped by the cast.
    std::vector<engine::Sprite*> out;
    for (const auto& n : s.mainView->displayNode()->children())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(n.get()); sprite && n->localZOrder() == z)
            out.push_back(sprite);
    return out;
}

// Takes the last window of the list, which must not be empty; callers first assert through
// openDialogs() that the dialog is up.
ui::Component* boxDialog(ChallengeScene& s) { return s.popupWindows.windows().back()->contentPane(); }

// Walks the bar point by point over its marks. Stage 1 has its box at 250 and is full at 500 (249
// + 1 + 250); stage 2 has marks at 350 and 650 (349 + 1, then 300 more) out of 1000. Stopping one
// point short of the first mark in each stage pins the exact threshold.
TEST_F(Boxes, StagesAlternateOneAndTwoBoxesReadyAtTheirMarks) {
    startScene();
    scene->bar.firstBoxGuide = false;
    EXPECT_EQ(barPage(*scene), "one_box");
    scene->addProgress(249);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kLocked);
    scene->addProgress(1);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    // The box was ready but never opened, so filling the bar must keep it as a pile box instead of
    // losing it.
    scene->addProgress(250);  // full: the ready box goes onto the pile
    EXPECT_EQ(scene->bar.progressInterval, 2);
    EXPECT_EQ(scene->bar.progress, 0);
    EXPECT_EQ(scene->bar.totalBoxes, 1);
    EXPECT_EQ(barPage(*scene), "two_box");
    EXPECT_EQ(scene->getMaxProgress(), 1000);
    scene->addProgress(349);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kLocked);
    scene->addProgress(1);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    EXPECT_EQ(scene->bar.secondBox.state, BoxImpl::kLocked);
    scene->addProgress(300);
    EXPECT_EQ(scene->bar.secondBox.state, BoxImpl::kReady);
    // Boxes of a new stage are the mode's own: bombs and balls.
    for (const BoxImpl& b : {scene->bar.firstBox, scene->bar.secondBox})
        EXPECT_TRUE(b.firstProp == 3 || b.firstProp == 4) << b.firstProp;
}

// Stage 2 holds 1000 points, so 100 + 2000 passes both marks and the end in a single call. Both
// boxes must still be counted, the bar must move on by just one stage, and the surplus of 1100 is
// dropped: progress restarts at 0.
TEST_F(Boxes, OneGainFromBelowTheFirstMarkToFullMovesBothBoxesToThePile) {
    startScene();
    scene->bar.progressInterval = 2;
    // The stage was written straight into the bar, so the view is bound again before points are
    // added.
    scene->bindProgress();
    scene->addProgress(100);
    scene->addProgress(2000);
    EXPECT_EQ(scene->bar.totalBoxes, 2);
    EXPECT_EQ(scene->bar.progressInterval, 3);
    EXPECT_EQ(scene->bar.progress, 0);
    EXPECT_EQ(barPage(*scene), "one_box");
    advance(2);  // both chests have flown to the pile
    EXPECT_TRUE(scene->mainView->child("n29")->visible());
    EXPECT_EQ(scene->mainView->childByPath("n29.n5")->text(), "2");
}

// The offer's amount is two whatever count the box was dealt. The count is left as dealt here, and
// only the prop is fixed to 3, a bomb, so that the test knows which counter to read.
TEST_F(Boxes, AFirstVisitOffersTwoOfTheFirstPropForFreeUntilTheBarFills) {
    startScene();
    EXPECT_TRUE(scene->bar.firstBoxGuide);
    scene->bar.firstBox.firstProp = 3;
    scene->addProgress(250);
    ASSERT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    scene->props.bombCount = 0;
    tapNamed("n33");
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"open_box"});
    EXPECT_EQ(scene->popupWindows.windows().back()->contentPane()->controller("prop_button")->selectedPage(), "up_silver");
    tapNamed("n31");
    // Granted and recorded in one step: nothing waits for the icons.
    EXPECT_EQ(scene->props.bombCount, 2);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kOpened);
    EXPECT_FALSE(scene->mainView->child("n33")->visible());
    // The stored count is right at once, but the number on screen is read only after the icons
    // have had time to land.
    advance(4);
    EXPECT_EQ(scene->mainView->childByPath("n20.n10")->text(), "2");
}

// Compares world positions, so the check holds wherever the two nodes sit in the tree. Half a unit
// of tolerance absorbs rounding in the transforms.
TEST_F(Boxes, TheHandGuideHangsFromTheBoxButtonsDisplayNodeOrigin) {
    startScene();
    ASSERT_TRUE(scene->bar.firstBoxGuide);
    scene->addProgress(250);
    const auto hands = spritesAt(*scene, 9999);
    ASSERT_EQ(hands.size(), 1u);
    // The fingertip (the picture's top-left corner) is where the button's
    // display node has its origin: the button's lower-left corner.
    const engine::Node* button = scene->mainView->child("n33")->displayNode();
    const engine::Vec2 origin = button->convertToWorldSpace({0, 0});
    const engine::Size size = hands[0]->contentSize();
    // Node space has y pointing up, so the top-left corner of the picture is at its full height,
    // not at 0.
    const engine::Vec2 tip = hands[0]->convertToWorldSpace({0, size.height});
    EXPECT_NEAR(tip.x, origin.x, 0.5);
    EXPECT_NEAR(tip.y, origin.y, 0.5);
    advance(6);
    EXPECT_TRUE(spritesAt(*scene, 9999).empty());
}

// A game saved at 100 points and entered again is no first visit: the guide flag is off, no hand
// appears, and the box gives what it was dealt (three of prop 4) rather than the two bombs or
// balls of the offer.
TEST_F(Boxes, ARestoredStageOneGameOpensItsBoxesOwnOffer) {
    startScene();
    ASSERT_TRUE(scene->bar.firstBoxGuide);  // a first visit starts with the offer
    scene->bar.firstBox = BoxImpl{};
    scene->bar.firstBox.firstProp = 4;
    scene->bar.firstBox.firstCount = 3;
    scene->bar.firstBox.singleReward = true;
    scene->addProgress(100);
    // From here `scene` is a new object that has read its bar from the store; 100 saved points
    // plus the 150 below reach the mark at 250.
    reenter();
    ASSERT_EQ(scene->bar.progressInterval, 1);
    EXPECT_FALSE(scene->bar.firstBoxGuide);
    scene->addProgress(150);
    ASSERT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    EXPECT_TRUE(spritesAt(*scene, 9999).empty());
    tapNamed("n33");
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"open_box"});
    ui::Component* dialog = boxDialog(*scene);
    EXPECT_EQ(dialog->controller("prop_button")->selectedPage(), "up_gold_single");
    EXPECT_EQ(dialog->childByPath("n14.n9")->text(), "x3");
    tapNamed("n27");
    EXPECT_EQ(scene->props.coloredBallCount, 3);
}

// The dialog belongs to stage 1's box, but by the time the reward is taken firstBox already
// describes stage 2's. Marking it opened then would cost the player a box that was never opened,
// so both new boxes and the pile count must stay as they were.
TEST_F(Boxes, ARewardTakenAfterTheBarMovedOnLeavesTheNewStagesBoxes) {
    startScene();
    scene->bar.firstBoxGuide = false;
    scene->addProgress(250);
    ASSERT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    tapNamed("n33");
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"open_box"});
    scene->addProgress(250);  // points arrive while the dialog is open: stage 2
    ASSERT_EQ(scene->bar.progressInterval, 2);
    ASSERT_EQ(scene->bar.totalBoxes, 1);
    scene->addProgress(350);  // the new stage's first box is ready too
    ASSERT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    tapNamed("n27");
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kReady);
    EXPECT_EQ(scene->bar.secondBox.state, BoxImpl::kLocked);
    EXPECT_TRUE(scene->mainView->child("n32")->visible());
    EXPECT_EQ(scene->bar.totalBoxes, 1);
}

// Each case deals a box by hand, opens it and takes it through one button. A video button
// multiplies a single reward by four (3 becomes 12, 5 becomes 20) or gives both rewards of a
// double box once (1 and 2). Prop 3 counts as bombs, and other numbers count as balls, as the case
// with prop 7 shows.
TEST_F(Boxes, TheFreeTakeTheFourTimesVideoAndTheTakeAllVideo) {
    struct Case {
        const char* what;
        int stage;
        int firstProp, firstCount, secondProp, secondCount;
        bool single;
        const char* button;
        bool video;
        int bombs, balls;
    };
    const Case cases[] = {
        {"one reward, free", 1, 4, 3, 3, 1, true, "n27", false, 0, 3},
        {"one reward, four times for a video", 1, 4, 3, 3, 1, true, "n28", true, 0, 12},
        {"more than ten icons: all granted", 1, 3, 5, 4, 1, true, "n28", true, 20, 0},
        {"two rewards, the chosen one", 2, 3, 1, 4, 2, false, "n27", false, 1, 0},
        {"two rewards, both for a video", 2, 3, 1, 4, 2, false, "n30", true, 1, 2},
        {"a prop that is neither bomb nor ball is a ball", 1, 7, 2, 3, 1, true, "n27", false, 0, 2},
    };
    for (const Case& c : cases) {
        // A fresh game for each case, since prop counts and the bar would otherwise carry over
        // into the next one's totals.
        startOver();
        scene->bar.firstBoxGuide = false;
        scene->bar.progressInterval = c.stage;
        scene->bar.firstBox = BoxImpl{};
        scene->bar.firstBox.firstProp = c.firstProp;
        scene->bar.firstBox.firstCount = c.firstCount;
        scene->bar.firstBox.secondProp = c.secondProp;
        scene->bar.firstBox.secondCount = c.secondCount;
        scene->bar.firstBox.singleReward = c.single;
        scene->bindProgress();
        // Exactly the first box's mark: 250 in stage 1, 350 in stage 2. That box also sits on a
        // different button in each layout, n33 or n32.
        scene->addProgress(c.stage == 1 ? 250 : 350);
        ASSERT_EQ(scene->bar.firstBox.state, BoxImpl::kReady) << c.what;
        tapNamed(c.stage == 1 ? "n33" : "n32");
        ASSERT_EQ(openDialogs(), std::vector<std::string>{"open_box"}) << c.what;
        tapNamed(c.button);
        if (c.video) {
            // Nothing may be granted on the tap itself; the reward depends on the video being
            // finished.
            EXPECT_EQ(scene->props.bombCount + scene->props.coloredBallCount, 0) << c.what;
            host.finishLatestVideo(true);
            frames(2);
        }
        EXPECT_EQ(scene->props.bombCount, c.bombs) << c.what;
        EXPECT_EQ(scene->props.coloredBallCount, c.balls) << c.what;
        EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kOpened) << c.what;
        advance(4);
        EXPECT_TRUE(openDialogs().empty()) << c.what;
        // Read a second time after the icons have landed, to show that their arrival doesn't grant
        // the reward again.
        EXPECT_EQ(scene->props.bombCount, c.bombs) << c.what;
    }
}

// Two frames after the take the icons are still on their way. The count and the opened state must
// already be saved by then, because the new scene knows only what the store holds.
TEST_F(Boxes, LeavingTheModeWhileTheIconsFlyKeepsTheReward) {
    startScene();
    scene->bar.firstBoxGuide = false;
    scene->bar.firstBox.firstProp = 4;
    scene->bar.firstBox.firstCount = 2;
    scene->addProgress(250);
    tapNamed("n33");
    tapNamed("n27");
    frames(2);
    reenter();
    EXPECT_EQ(scene->props.coloredBallCount, 2);
    EXPECT_EQ(scene->bar.firstBox.state, BoxImpl::kOpened);
}

TEST_F(Boxes, ThePileOpensThroughAVideoAndItsAmountsGrow) {
    startScene();
    scene->bar.firstBoxGuide = false;
    scene->bar.totalBoxes = 2;
    scene->updateTotalBoxCount();
    scene->bar.leftBox.reset(true);
    // Copied before the opening, because leftBox is dealt anew as soon as the reward is granted.
    const int prop = scene->bar.leftBox.firstProp;
    const int amount = scene->bar.leftBox.firstCount;
    tapNamed("n29");
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"open_box"});
    tapNamed("n32");
    host.finishLatestVideo(true);
    frames(2);
    // The pile's box gives its plain amount for a video, with no factor of four.
    EXPECT_EQ(prop == 3 ? scene->props.bombCount : scene->props.coloredBallCount, amount);
    EXPECT_EQ(scene->bar.totalBoxes, 1);
    EXPECT_TRUE(scene->bar.leftBox.firstProp == 3 || scene->bar.leftBox.firstProp == 4);
    EXPECT_TRUE(scene->bar.leftBox.singleReward);
    // Dealt again from the grown amounts: the prop just given is worth one
    // more next time.
    const int grown = scene->bar.leftBox.firstProp == prop ? scene->bar.leftBox.firstCount : scene->bar.leftBox.secondCount;
    // The prop just given may come back in either place of the new deal, so its amount is looked
    // up by prop. If two bombs were given, the bomb entry must now say three.
    EXPECT_EQ(grown, amount + 1);
}

// Both the ready box and a pile of one would open on a tap in a running game, so the dead flag is
// the only thing that can hold them back here.
TEST_F(Boxes, BoxesAndThePileWaitWhileTheGameIsLost) {
    startScene();
    scene->addProgress(250);
    scene->bar.totalBoxes = 1;
    scene->updateTotalBoxCount();
    scene->round.dead = true;
    tapNamed("n33");
    tapNamed("n29");
    EXPECT_TRUE(openDialogs().empty());
}

}  // namespace
}  // namespace challengetest
