// The classic drag, snapping and clearing while the game changes under the
// finger: hammer falls that land on the target or end in a clearing pass
// during a drag, a game lost while a piece is held, and shakes that overlap.
#include <cmath>

#include "flow_test_support.h"
#include "classic/drag_tuning.h"

namespace classictest {
namespace {

using engine::Vec2;

class DragDuringChanges : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        startScene();
        DataUtil::getInstance()->updateRateStar(5);  // no rating dialog after a game
        setBoard({});
        advance(1.0);  // start-up count-ups and the first tray's moves
    }

    // Starts a drag on slot k at its rest position and lifts the piece.
    void grab(int slot) {
        start_ = slotCenter(slot);
        platform->touchDown(0, start_);
        platform->touchMove(0, start_ + Vec2{0, -40});
        frames(8);  // the lift's scale to 1.0 is done
    }
    // Moves the finger so the first cell of slot k's (unturned, one-cell
    // anchored) piece lands on board cell (r, c).
    void moveFirstCellTo(int slot, int r, int c) {
        platform->touchMove(0, start_ + travelForFirstCell(slot, cellCenter(r, c)));
        frames(1);
    }
    void release() {
        platform->touchUp(0, start_);
        frames(1);
    }
    Vec2 start_;
};

// The hammer's falls change the board while a piece is carried. The target
// kept from before the fall must not be used once a block has landed on it:
// its shadow would turn the landed block into a shadow, and the next move
// would wipe it off the board (or the drop would vanish into it).
TEST_F(DragDuringChanges, AKeptTargetThatABlockFellOntoIsDropped) {
    // (12, 3) and (13, 3) blocked, so no correction of a snap onto (13, 3) fits.
    setBoard({"", "", "", "", "", "", "", "", "", "", "..#.....", "", "...#....", "...#...."});
    setTray({0, -1, -1});  // one cell
    grab(0);
    moveFirstCellTo(0, 13, 2);
    ASSERT_TRUE(scene->cellAt(13, 2)->isShadow());
    scene->dropItemWithGravity(1);  // the block of (10, 2) lands on (13, 2) at once
    ASSERT_EQ(board()[13], "..##....");

    moveFirstCellTo(0, 13, 3);  // blocked, one cell from the kept target
    EXPECT_TRUE(scene->cellAt(13, 2)->isDropped()) << "the landed block is not a shadow";
    moveFirstCellTo(0, 12, 5);  // anywhere else: the shadows are cleared
    moveFirstCellTo(0, 13, 3);
    EXPECT_EQ(board()[13], "..##....") << "the landed block is still on the board";

    const int scoreBefore = scene->scores.score;
    release();
    advance(0.5);
    EXPECT_NE(scene->tray[0], nullptr) << "the piece goes back to its slot";
    EXPECT_EQ(scene->scores.score, scoreBefore);
    EXPECT_EQ(board()[13], "..##....");
}

// A clearing pass after the hammer's falls can run while a piece is carried
// over the board: the piece's shadow is not a block, so it completes no line.
TEST_F(DragDuringChanges, AShadowCompletesNoLineForTheHammersFalls) {
    setBoard({"", "", "", "", "", "", "", "", "", "", "......#.", "", "", "######.."});
    setTray({0, -1, -1});  // one cell
    grab(0);
    moveFirstCellTo(0, 13, 7);
    ASSERT_TRUE(scene->cellAt(13, 7)->isShadow());
    const int scoreBefore = scene->scores.score;
    scene->dropItemWithGravity(1);  // (10, 6) falls to (13, 6): seven blocks and the shadow
    advance(0.6);                   // the fall and the clearing pass after it
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_EQ(board()[13], "#######.") << "the row is not complete";
    EXPECT_EQ(scene->scores.score, scoreBefore);

    release();  // the drop completes the row
    EXPECT_EQ(board()[13], "........");
    EXPECT_EQ(scene->scores.score, scoreBefore + 1 + 10);
}

// A game can be lost while a piece is held (the tray is re-examined after the
// hammer's falls). The release must still end the drag, or every later touch
// on the tray is refused, even in the next game.
TEST_F(DragDuringChanges, ADragHeldWhenTheGameIsLostEndsWithTheRelease) {
    setTray({8, -1, -1});
    engine::Ref<BlockMode> held = scene->tray[0];
    const Vec2 home = scene->tray.home(0);
    grab(0);
    moveFirstCellTo(0, 5, 2);
    scene->dead();
    ASSERT_TRUE(scene->round.busy());
    release();
    EXPECT_FALSE(scene->drag.dragging());
    EXPECT_FALSE(scene->drag.lifted());
    advance(0.2);
    EXPECT_EQ(held->position(), home) << "the held piece goes back to its slot";
    EXPECT_FLOAT_EQ(held->scaleX(), 0.4f);
    EXPECT_EQ(board(), std::vector<std::string>(14, "........")) << "nothing is placed";

    advance(6.0);
    ASSERT_NE(dialog("game_over"), nullptr);
    tapNamed("n9");  // play again
    advance(1.0);
    setTray({0, -1, -1});
    dragTo(0, 4, 4);
    EXPECT_EQ(board()[4], "....#...") << "the next game takes drags again";
}

// Two shakes that overlap (a hammer's shake and a clear of three lines soon
// after its falls) must leave the screen where it was before the first.
TEST_F(DragDuringChanges, OverlappingShakesLeaveTheScreenInPlace) {
    // Column 7's three blocks fall three rows (0.45 s) and complete rows 11
    // to 13 while the hammer's 0.8 s shake still runs.
    setBoard({"", "", "", "", "", "", "", "", ".......#", ".......#", ".......#", "#######.", "#######.",
              "#######."});
    const Vec2 mainPos = scene->mainView->displayNode()->position();
    scene->dropItemWithGravity(0);
    advance(1.5);
    EXPECT_EQ(board()[13], "........") << "the rows cleared";
    advance(2.5);
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_EQ(scene->mainView->displayNode()->position(), mainPos);

    // The same for two clears of three lines less than 0.8 s apart.
    for (int k = 0; k < 2; ++k) {
        setBoard({"", "", "", "", "", "", "", "", "", "", "", "########", "########", "########"});
        scene->checkDisLinesAndCleanUp(false);
        advance(0.3);
    }
    advance(2.0);
    EXPECT_EQ(scene->mainView->displayNode()->position(), mainPos);
}

}  // namespace
}  // namespace classictest
