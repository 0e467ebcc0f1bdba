// Dragging, snapping, placing and clearing on the classic board, by touch.
#include <cmath>

#include "classic_fixture.h"
#include "classic/drag_tuning.h"
#include "platform/skeleton/skeleton_node.h"

namespace classictest {
namespace {

using engine::Vec2;

class PlacementTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        startScene();
        setBoard({});
        advance(1.0);  // start-up count-ups and the first tray's moves
    }

    // Offset of the piece's first cell centre from the piece's origin, at scale 1.
    // Starts a drag on slot k at its rest position and lifts the piece.
    void grab(int slot) {
        start_ = slotCenter(slot);
        platform->touchDown(0, start_);
        platform->touchMove(0, start_ + Vec2{0, -40});
        frames(8);  // the lift's scale to 1.0 is done
    }
    // Moves the finger so the piece's first cell centre lands on `target`.
    void moveFirstCellTo(int slot, Vec2 target) {
        platform->touchMove(0, start_ + travelForFirstCell(slot, target));
        frames(1);
    }
    void release() {
        platform->touchUp(0, start_);
        frames(1);
    }
    int shadowCount() const {
        int n = 0;
        for (auto& row : scene->boardCells.cells())
            for (auto& b : row) n += b->isShadow();
        return n;
    }
    int skeletonsOnMain() const {
        int n = 0;
        for (auto& c : scene->mainView->displayNode()->children())
            n += dynamic_cast<skeleton::SkeletonNode*>(c.get()) != nullptr;
        return n;
    }
    Vec2 start_;
};

TEST_F(PlacementTest, PieceLiftsAtThirtyUnitsFromItsSlot) {
    setTray({0, -1, -1});
    const Vec2 home = scene->tray.home(0);
    platform->touchDown(0, home);
    platform->touchMove(0, home + Vec2{0, -29.9f});
    EXPECT_TRUE(scene->drag.dragging());
    EXPECT_FALSE(scene->drag.lifted());
    platform->touchMove(0, home + Vec2{0, -30});
    EXPECT_TRUE(scene->drag.lifted());
    platform->touchUp(0, home + Vec2{0, -30});
}

TEST_F(PlacementTest, ATapReturnsThePieceAndADropOutsideTheBoardToo) {
    setTray({4, -1, -1});
    const Vec2 home = scene->tray.home(0);
    platform->tap(home);
    advance(0.2);
    EXPECT_EQ(scene->tray[0]->position(), home);
    EXPECT_FLOAT_EQ(scene->tray[0]->scaleX(), 0.4f);
    grab(0);
    moveFirstCellTo(0, cellCenter(0, 0) + Vec2{-200, -300});  // far above the board
    release();
    advance(0.2);
    EXPECT_NE(scene->tray[0], nullptr);
    EXPECT_EQ(scene->tray[0]->position(), home);
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
}

TEST_F(PlacementTest, PlacingScoresOnePointPerCellWithoutPopUp) {
    setTray({8, -1, -1});  // a bar of four
    engine::Ref<BlockMode> piece = scene->tray[0];
    grab(0);
    moveFirstCellTo(0, cellCenter(5, 2));
    EXPECT_EQ(shadowCount(), 4);
    release();
    EXPECT_EQ(board()[5], "..####..");
    EXPECT_EQ(piece->parent(), nullptr) << "a placed piece leaves the tray";
    EXPECT_NE(scene->tray[0], piece);
    EXPECT_EQ(scene->scores.score, 4);
    EXPECT_EQ(shadowCount(), 0);
    advance(0.6);
    EXPECT_EQ(scene->mainView->child("n25")->text(), "4");
    const auto sounds = playedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/sfx_drop.mp3"), sounds.end());
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "sound/sfx_1.mp3"), sounds.end());
}

TEST_F(PlacementTest, KeepsTheLastFittingTargetOneCellAway) {
    setBoard({"", "", "", "", "", "", "", "...#....", "...#....", "...#...."});
    setTray({0, -1, -1});
    grab(0);
    moveFirstCellTo(0, cellCenter(7, 2));
    EXPECT_TRUE(scene->cellAt(7, 2)->isShadow());
    moveFirstCellTo(0, cellCenter(8, 3));  // blocked, one cell away: the shadow stays
    EXPECT_TRUE(scene->cellAt(7, 2)->isShadow());
    EXPECT_EQ(scene->drag.target().row, 7);
    EXPECT_EQ(scene->drag.target().col, 2);
    moveFirstCellTo(0, cellCenter(9, 3));  // blocked two rows away: nothing fits
    EXPECT_EQ(shadowCount(), 0);
    release();
}

TEST_F(PlacementTest, ABlockedSnapTriesOneNeighbour) {
    setBoard({"", "", "", "", "...#...."});
    setTray({0, -1, -1});
    struct Case {
        Vec2 offset;  // from the centre of the blocked cell (4, 3)
        int row, col;
    };
    // Sideways offset larger and above 21: a column step away from the side
    // the cell is on; smaller than 21: a row step towards the cell.
    const Case cases[] = {
        {{-25, 4}, 4, 4},
        {{25, 4}, 4, 2},
        {{10, -5}, 3, 3},
        {{5, 25}, 5, 3},
    };
    for (const Case& k : cases) {
        grab(0);
        moveFirstCellTo(0, cellCenter(4, 3) + k.offset);
        EXPECT_EQ(scene->drag.target().row, k.row) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(scene->drag.target().col, k.col) << k.offset.x << "," << k.offset.y;
        moveFirstCellTo(0, cellCenter(0, 0) + Vec2{0, -400});
        release();
        advance(0.2);
    }
}

TEST_F(PlacementTest, ClearsScoreSoundShakeAndPraiseByLines) {
    struct Case {
        std::vector<std::string> board;
        int shape, row, col;
        int lines;
        bool praise, shake;
    };
    const std::string full = "########";
    const std::vector<Case> cases = {
        // One row.
        {{"", "", "", "", "", "", "", "", "", "", "", "", "", ".#######"}, 0, 13, 0, 1, false, false},
        // A row and a column crossing at the placed cell.
        {{"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", ".#######"}, 0, 13, 0, 2, true, false},
        // Two rows and a column.
        {{"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", ".#######", ".#######"}, 2, 12, 0, 3, true, true},
    };
    for (const Case& k : cases) {
        setBoard(k.board);
        setTray({k.shape, -1, -1});
        const int before = scene->scores.score;
        const size_t soundsBefore = playedSounds().size();
        const Vec2 mainPos = scene->mainView->displayNode()->position();
        grab(0);
        moveFirstCellTo(0, cellCenter(k.row, k.col));
        release();
        const int cellsPlaced = static_cast<int>(BlockMode::modes[k.shape].size());
        EXPECT_EQ(scene->scores.score - before, cellsPlaced + 5 * k.lines * (k.lines + 1)) << k.lines << " lines";
        const auto sounds = playedSounds();
        const std::vector<std::string> fresh(sounds.begin() + soundsBefore, sounds.end());
        EXPECT_NE(std::find(fresh.begin(), fresh.end(), "sound/sfx_" + std::to_string(k.lines) + ".mp3"),
                  fresh.end())
            << k.lines << " lines";
        EXPECT_EQ(skeletonsOnMain() > k.lines, k.praise) << "one sweep per line, plus the praise";
        frames(20);
        EXPECT_EQ(scene->mainView->displayNode()->position() != mainPos, k.shake) << k.lines << " lines";
        advance(2.0);
        EXPECT_EQ(scene->mainView->displayNode()->position(), mainPos);
        // The cleared lines are empty at once; the fly-aways come back empty.
        for (auto& row : scene->boardCells.overlays())
            for (auto& b : row) EXPECT_FALSE(b->isDropped());
        setBoard({});
    }
}

TEST_F(PlacementTest, TheScoreAndTheBestCountUpOnceToTheirNewValues) {
    // A drop scores its cells and then its lines (none, or a row): each
    // label counts up once, from the number it showed before the drop to
    // its new value, and never shows a number it has passed.
    struct Case {
        std::vector<std::string> board;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{}, "a drop that clears nothing"},
        {{"", "", "", "", "", "", "", "", "", "", "", "", "", "....####"}, "a drop that clears a row"},
    };
    for (const Case& k : cases) {
        setBoard(k.board);
        setTray({8, -1, -1});  // a bar of four
        advance(1.0);
        const int before[2] = {std::stoi(scene->mainView->child("n25")->text()),
                               std::stoi(scene->mainView->child("n24")->text())};
        grab(0);
        moveFirstCellTo(0, cellCenter(13, 0));
        release();
        ASSERT_GE(scene->scores.score, scene->scores.bestScore) << k.what << ": the drop raised the best";
        std::vector<int> shown[2];
        for (int f = 0; f < 45; ++f) {
            shown[0].push_back(std::stoi(scene->mainView->child("n25")->text()));
            shown[1].push_back(std::stoi(scene->mainView->child("n24")->text()));
            frames(1);
        }
        const int target[2] = {scene->scores.score, scene->scores.bestScore};
        for (int l = 0; l < 2; ++l) {
            EXPECT_EQ(shown[l].front(), before[l]) << k.what << ", " << (l ? "best" : "score") << ": no jump";
            for (size_t f = 1; f < shown[l].size(); ++f)
                ASSERT_LE(shown[l][f - 1], shown[l][f])
                    << k.what << ", " << (l ? "best" : "score") << " at frame " << f;
            EXPECT_EQ(shown[l].back(), target[l]) << k.what << ", " << (l ? "best" : "score");
        }
    }
}

TEST_F(PlacementTest, EightLinesOrMorePlayTheSeventhSound) {
    setBoard({"########", "########", "########", "########", "########", "########", "########",
              "########", "########"});
    const size_t before = playedSounds().size();
    EXPECT_TRUE(scene->checkDisLinesAndCleanUp(false));
    const auto sounds = playedSounds();
    const std::vector<std::string> fresh(sounds.begin() + static_cast<long>(before), sounds.end());
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), "sound/sfx_7.mp3"), fresh.end());
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
    EXPECT_EQ(scene->scores.score, 5 * 9 * 10);
}

TEST_F(PlacementTest, GravityMovesOnlyBlocksAboveAGap) {
    setBoard({"", "", "", "", "", "", "", "", "", "", "#", "", "#", "#"});
    scene->dropItemWithGravity(1);
    EXPECT_TRUE(scene->props.hammerMode);
    EXPECT_EQ(board()[10], "........");
    EXPECT_EQ(board()[11], "#.......");
    EXPECT_EQ(board()[12], "#.......");
    EXPECT_EQ(board()[13], "#.......");
    advance(0.2);
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_EQ(scene->cellAt(11, 0)->getPosition(), scene->cellCenter(11, 0));
}

TEST_F(PlacementTest, GravityClearsAndFallsAgainWhileLinesComplete) {
    // Row 13 fills when the column-0 block falls; the block above it then
    // falls into the emptied row.
    setBoard({"", "", "", "", "", "", "", "", "#.......", "", "", "", "#", ".#######"});
    scene->dropItemWithGravity(1);
    advance(3.0);
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_EQ(board()[13], "#.......");
    for (int r = 0; r < 13; ++r) EXPECT_EQ(board()[r], "........") << r;
}

}  // namespace
}  // namespace classictest

namespace classictest {
namespace {

class HintTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        startScene();
        advance(1.0);
    }
    // The cells that show the hint, as the scene says; no other cell may
    // have the hint's look.
    int hintCells() const {
        int n = 0;
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) {
                const bool shown = scene->hintShownAt(r, c);
                EXPECT_EQ(scene->cellAt(r, c)->showsTip(), shown) << "cell " << r << "," << c;
                n += shown;
            }
        return n;
    }
};

TEST_F(HintTest, ACarriedPieceGivesTheHintBackWhenItIsNotPlacedThere) {
    std::vector<std::string> rows(13, "########");
    rows.push_back("..######");
    setBoard(rows);
    setTray({1, -1, -1});  // the bar of two fits only in the gap
    ASSERT_EQ(hintCells(), 2);
    const engine::Vec2 home = scene->tray.home(0);
    const engine::Vec2 target = cellCenter(13, 0);
    const RowColData& c = BlockMode::modes[1][0];
    const engine::Vec2 off{(c.col + c.colShift) * GameScene::kPitch, (c.row - c.rowCentre) * GameScene::kPitch};
    platform->touchDown(0, home);
    platform->touchMove(0, home + engine::Vec2{0, -40});
    frames(8);
    const engine::Vec2 over = home + engine::Vec2{(target.x - off.x - home.x) / classic::drag::kFollow,
                                                  (target.y - off.y - home.y + classic::drag::kClassicLift) / classic::drag::kFollow};
    platform->touchMove(0, over);
    EXPECT_TRUE(scene->cellAt(13, 0)->isShadow());
    EXPECT_EQ(hintCells(), 0) << "the shadow covers the hint";
    platform->touchMove(0, home + engine::Vec2{0, -600});  // far above the board
    EXPECT_EQ(hintCells(), 2) << "moving on gives the hint back";
    platform->touchMove(0, over);
    platform->touchMove(0, home + engine::Vec2{0, -600});
    platform->touchUp(0, home + engine::Vec2{0, -600});
    frames(1);
    EXPECT_EQ(hintCells(), 2) << "a piece that goes back leaves the hint shown";
    EXPECT_NE(scene->tray[0], nullptr);
}

}  // namespace
}  // namespace classictest
