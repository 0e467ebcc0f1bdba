// Playing the challenge scene by touch: the sideways drag, the landing
// preview, landing, clearing and the bottom drop with their scores, turning
// the piece, and the game-over test.
#include "challenge/drag_tuning.h"
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

using Placement = ChallengeTest;

// Catalogue shapes used here.
constexpr int kSingle = 0, kBarAcross2 = 1, kBarDown2 = 2, kBarAcross3 = 3, kBarAcross4 = 8;

std::vector<std::string> rows(std::initializer_list<std::pair<int, const char*>> set) {
    std::vector<std::string> b(14, "........");
    for (auto [r, text] : set) b[r] = text;
    return b;
}

std::vector<std::pair<int, int>> previewCells(const ChallengeScene& s) {
    std::vector<std::pair<int, int>> out;
    for (const Block* b : s.drag.preview())
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c)
                if (s.board.at(r, c) == b) out.push_back({r, c});
    return out;
}

TEST_F(Placement, ThePieceRisesToTheHighestReachablePlaceAndTheNextSlidesIn) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int shape, col;
        std::vector<std::string> after;
        int points;
    };
    const Case cases[] = {
        {"empty board: the top cell reaches row 0", rows({}), kBarDown2, 5,
         rows({{0, ".....#.."}, {1, ".....#.."}}), 2},
        {"stops below row 5 though rows 0..4 are free", rows({{5, "..#....."}}), kBarAcross3, 1,
         rows({{5, "..#....."}, {6, ".###...."}}), 3},
    };
    for (const Case& c : cases) {
        startOver();
        setBoard(c.before);
        setPieces(c.shape, kSingle);
        shoot(c.col);
        EXPECT_EQ(board(), c.after) << c.what;
        EXPECT_EQ(scene->scores.score, c.points) << c.what;
        ASSERT_TRUE(scene->supply.current()) << c.what;
        EXPECT_EQ(scene->supply.current()->shapeIndex, kSingle) << c.what;
        EXPECT_TRUE(scene->supply.next()) << c.what;
        EXPECT_FALSE(scene->drag.lifted()) << c.what;
    }
}

TEST_F(Placement, NoPreviewWhenTheEntryIsBlockedOrOffTheBoardAndReleaseSendsThePieceBack) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int shape, col;
    };
    const Case cases[] = {
        {"an occupied cell in the bottom row under the entry", rows({{13, "...#...."}}), kBarAcross2, 2},
        {"a cell beyond column 7", rows({}), kBarAcross4, 6},
    };
    for (const Case& c : cases) {
        startOver();
        setBoard(c.before);
        setPieces(c.shape, kSingle);
        carryTo(c.col);
        EXPECT_TRUE(scene->drag.lifted()) << c.what;
        EXPECT_TRUE(scene->drag.preview().empty()) << c.what;
        release();
        advance(1);
        EXPECT_EQ(board(), c.before) << c.what;
        EXPECT_EQ(scene->scores.score, 0) << c.what;
        EXPECT_FALSE(scene->drag.lifted()) << c.what;
        ASSERT_TRUE(scene->supply.current());
        EXPECT_EQ(scene->supply.current()->shapeIndex, c.shape) << c.what;
        EXPECT_EQ(scene->supply.current()->position(), scene->supply.home()) << c.what;
        EXPECT_FLOAT_EQ(scene->supply.current()->scaleX(), 0.4f) << c.what;
    }
}

TEST_F(Placement, RowClearsAndTheBottomDropScoreOnTheBoard) {
    // Rows 0..2 hold cells but are not full (the one in column 7 stops the
    // single below it); row 3 completes: 10 for the row, 18 for the nine
    // cells below the first empty row; rows 0..2 stay.
    startScene();
    setBoard({"#.......", ".#......", "..#....#", "#######.", "###.....", "##......", "##......",
               "##......"});
    setPieces(kSingle, kSingle);
    shoot(7);
    EXPECT_EQ(board(), rows({{0, "#......."}, {1, ".#......"}, {2, "..#....#"}}));
    EXPECT_EQ(scene->scores.score, 1 + 10 + 18);

    // Rows 0..11 each hold a cell; a bar standing in column 7 completes rows
    // 12 and 13 at once: 30, and nothing lies below the first empty row.
    startOver();
    std::vector<std::string> stack(12, ".......#");
    stack.push_back("#######.");
    stack.push_back("#######.");
    setBoard(stack);
    setPieces(kBarDown2, kSingle);
    shoot(7);
    std::vector<std::string> want(12, ".......#");
    want.push_back("........");
    want.push_back("........");
    EXPECT_EQ(board(), want);
    EXPECT_EQ(scene->scores.score, 2 + 30);
}

TEST_F(Placement, ATapOrADragStartedOutsideTheSlotChangesNothing) {
    startScene();
    setPieces(kBarDown2, kSingle);
    platform->tap(slotCenter());
    frames(2);
    EXPECT_FALSE(scene->drag.dragging());
    EXPECT_FALSE(scene->drag.lifted());
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home());

    const engine::Vec2 outside = slotCenter() + engine::Vec2{-250, 0};
    platform->touchDown(0, outside);
    platform->touchMove(0, outside + engine::Vec2{0, -80});
    frames(2);
    EXPECT_FALSE(scene->drag.dragging());
    EXPECT_FALSE(scene->drag.lifted());
    platform->touchUp(0, outside + engine::Vec2{0, -80});
    frames(1);
}

TEST_F(Placement, TheFirstMoveNeitherJumpsNorLiftsEarly) {
    // The touch area does not start at the top of the screen: start and moves
    // are measured in one space, so 20 units up is still a tap and 40 lift
    // the piece straight up.
    startScene();
    ASSERT_NE(scene->drag.area()->position().y, 0);
    setPieces(kBarDown2, kSingle);
    const engine::Vec2 start = slotCenter();
    platform->touchDown(0, start);
    platform->touchMove(0, start + engine::Vec2{0, -20});
    frames(1);
    EXPECT_FALSE(scene->drag.lifted());
    platform->touchMove(0, start + engine::Vec2{0, -40});
    frames(1);
    EXPECT_TRUE(scene->drag.lifted());
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home() + engine::Vec2(0, -challenge::drag::kChallengeLift));
    platform->touchUp(0, start + engine::Vec2{0, -40});
    frames(1);
}

TEST_F(Placement, NoDragWhileTheSlotIsEmptyBetweenPlacements) {
    startScene();
    setPieces(kSingle, kSingle);
    carryTo(3);
    release();
    // The piece is on the board; the next one has not slid in yet.
    advance(0.7);
    EXPECT_FALSE(scene->supply.current());
    EXPECT_FALSE(scene->drag.lifted());
    const engine::Vec2 start = slotCenter();
    platform->touchDown(0, start);
    platform->touchMove(0, start + engine::Vec2{0, -60});
    frames(1);
    EXPECT_FALSE(scene->drag.dragging());
    platform->touchUp(0, start + engine::Vec2{0, -60});
    advance(1);
    EXPECT_TRUE(scene->supply.current());
}

TEST_F(Placement, ThePreviewAlwaysShowsTheTurnThatWillLand) {
    startScene();
    setPieces(kBarAcross3, kSingle);
    carryTo(2);
    using Cells = std::vector<std::pair<int, int>>;
    EXPECT_EQ(previewCells(*scene), (Cells{{0, 2}, {0, 3}, {0, 4}}));
    // A turn while the piece is held: the preview follows at once, also
    // mid-turn. The bar turns about its middle, so its first cell comes to
    // stand in column 3.
    tapNamedWithSecondFinger("n184");
    frames(2);
    EXPECT_EQ(scene->pieceAngle(), 90);
    EXPECT_NE(static_cast<int>(scene->supply.current()->rotation()), 90);  // still turning
    EXPECT_EQ(previewCells(*scene), (Cells{{0, 3}, {1, 3}, {2, 3}}));
    // Once the turn is over, the first cell is where the preview said.
    frames(10);
    ui::Object* first = scene->supply.current()->cells[0].get();
    const float x = first->localToGlobal({first->width() / 2, first->height() / 2}).x;
    EXPECT_NEAR(x, scene->mainView->localToGlobal(scene->cellCenter(0, 3)).x, 1.0f);
    // Turned again and released at once: the piece lands as shown.
    tapNamedWithSecondFinger("n184");
    frames(1);
    const Cells shown = previewCells(*scene);
    release();
    advance(2.5);
    std::vector<std::string> want(14, "........");
    for (auto [r, c] : shown) want[r][c] = '#';
    EXPECT_EQ(board(), want);
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(Placement, ATurnStartedDuringATurnEndsOnAMultipleOfNinety) {
    startScene();
    setPieces(kBarAcross3, kSingle);
    for (int i = 0; i < 3; ++i) {
        tapNamed("n184");
        frames(2);  // mid-turn
    }
    advance(0.5);
    EXPECT_EQ(static_cast<int>(scene->supply.current()->rotation()), 270);
    EXPECT_EQ(scene->pieceAngle(), 270);
    for (int i = 0; i < 2; ++i) tapNamed("n184");
    advance(0.5);
    EXPECT_EQ(static_cast<int>(scene->supply.current()->rotation()), 90);
}

TEST_F(Placement, ATurnFinishesEveryTweenOfThePieceFirst) {
    startScene();
    setPieces(kBarAcross3, kSingle);
    carryTo(7);  // off the board: no preview, the release sends it home
    release();
    ASSERT_TRUE(ui::Tweens::isTweening(scene->supply.current()));
    ASSERT_NE(scene->supply.current()->position(), scene->supply.home());
    tapNamed("n184");
    // The way home and the shrink ended at once; only the turn runs.
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home());
    EXPECT_FLOAT_EQ(scene->supply.current()->scaleX(), 0.4f);
    advance(0.5);
    EXPECT_EQ(static_cast<int>(scene->supply.current()->rotation()), 90);
}

TEST_F(Placement, ANewPieceMovesIntoItsSlotFromWhereItAppears) {
    platform->store().setInt("challengeTeachIndex", 1);
    scene = ChallengeScene::create();
    ASSERT_TRUE(scene && scene->supply.current());
    EXPECT_NE(scene->supply.current()->position(), scene->supply.home());
    EXPECT_TRUE(ui::Tweens::isTweening(scene->supply.current()));
    platform->director().runScene(scene);
    advance(0.2);
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home());
}

TEST_F(Placement, WhenNoColumnTakesTheNextPieceTheGameIsLostOnce) {
    // The single goes into the bottom of column 0 (row 13 stays short of
    // full); the bar of two that follows fits no column in no turn.
    startScene();
    setBoard(rows({{12, "#.#.####"}, {13, ".#.#####"}}));
    setPieces(kSingle, kBarAcross2);
    shoot(0);
    EXPECT_TRUE(scene->round.dead);
    EXPECT_EQ(notices(), 1);
    scene->checkGameOver();
    frames(1);
    EXPECT_EQ(notices(), 1);
}

}  // namespace
}  // namespace challengetest
