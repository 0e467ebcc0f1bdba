// The challenge props by touch: the bomb, the coloured ball, their videos,
// and the props' refusals while the game is lost or a drag holds the piece.
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

using Props = ChallengeTest;

// Indexes into the shape catalogue: setPieces takes them, and a piece's shapeIndex is compared
// with them.
constexpr int kSingle = 0, kBarAcross2 = 1, kBarDown2 = 2, kBarAcross3 = 3;

// Builds a board of 14 rows, top row first, from the rows that hold something; rows({}) is the
// empty board. Row numbers are not checked, so they must lie in 0..13, and each text needs all 8
// columns.
std::vector<std::string> rows(std::initializer_list<std::pair<int, const char*>> set) {
    std::vector<std::string> b(14, "........");
    for (auto [r, text] : set) b[r] = text;
    return b;
}

TEST_F(Props, ABombThrowsThePieceAwayAndTheNextSlidesIn) {
    startScene();
    scene->props.bombCount = 2;
    scene->bindProps();
    setPieces(kBarAcross3, kBarDown2);
    BlockMode* next = scene->supply.next();
    tapNamed("n20");
    EXPECT_FALSE(scene->supply.current());
    EXPECT_EQ(scene->props.bombCount, 1);
    advance(1);
    ASSERT_TRUE(scene->supply.current());
    // Pointers are compared, not shapes: the waiting piece itself moves into the slot, and a
    // different object takes its place as the next one.
    EXPECT_EQ(scene->supply.current(), next);
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home());
    ASSERT_TRUE(scene->supply.next());
    EXPECT_NE(scene->supply.next(), next);
    EXPECT_FALSE(scene->round.dead);

    // With no current piece (the next one still sliding in) a bomb is not spent.
    tapNamed("n20");
    frames(2);
    tapNamed("n20");
    EXPECT_EQ(scene->props.bombCount, 0);
    advance(1);
    scene->props.bombCount = 1;
    tapNamed("n20");
    frames(3);
    ASSERT_FALSE(scene->supply.current());
    tapNamed("n20");
    EXPECT_EQ(scene->props.bombCount, 0);
}

// Row 13 has gaps in columns 0 and 2, row 12 in columns 1 and 3. No two gaps touch sideways or one
// above the other, so the bar of two fits in no turn, while the single before it still fits.
TEST_F(Props, APieceABombBringsInThatFitsNowhereLosesOnlyWhenNoPropCanHelp) {
    struct Case {
        const char* what;
        int bombs, balls;  // after the bomb
        bool video;
        bool lost;
    };
    // Each of the first three cases leaves exactly one way out, so each one alone must keep the
    // game going.
    const Case cases[] = {
        {"another bomb", 1, 0, false, false},
        {"a ball", 0, 1, false, false},
        {"a video for two more", 0, 0, true, false},
        {"nothing left to try", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        startOver();
        host.rewardAd = c.video;
        setBoard(rows({{12, "#.#.####"}, {13, ".#.#####"}}));
        // One more than the case names, because the tap below spends one before the new piece is
        // tested.
        scene->props.bombCount = c.bombs + 1;
        scene->props.coloredBallCount = c.balls;
        scene->bindProps();
        setPieces(kSingle, kBarAcross2);
        tapNamed("n20");
        advance(1);
        ASSERT_TRUE(scene->supply.current()) << c.what;
        EXPECT_EQ(scene->supply.current()->shapeIndex, kBarAcross2) << c.what;
        EXPECT_EQ(scene->round.dead, c.lost) << c.what;
        EXPECT_EQ(notices(), c.lost ? 1 : 0) << c.what;
    }
}

TEST_F(Props, ABombDuringADragEndsTheDragCleanly) {
    startScene();
    scene->props.bombCount = 1;
    setPieces(kBarAcross3, kSingle);
    carryTo(2);
    ASSERT_FALSE(scene->drag.preview().empty());
    // The first finger still holds the piece, so the bomb needs a second one.
    tapNamedWithSecondFinger("n20");
    frames(1);
    EXPECT_FALSE(scene->drag.dragging());
    EXPECT_FALSE(scene->drag.lifted());
    EXPECT_TRUE(scene->drag.preview().empty());
    EXPECT_EQ(board(), rows({}));
    release();  // the finger comes up later: nothing happens
    advance(1.5);
    EXPECT_EQ(board(), rows({}));
    EXPECT_EQ(scene->scores.score, 0);
    // The next piece can be played.
    ASSERT_TRUE(scene->supply.current());
    shoot(4);
    EXPECT_GT(scene->scores.score, 0);
}

// The four rows are counted upwards from the lowest occupied one, and an empty row among them
// counts too. With row 13 lowest, rows 13, 12, 11 and 10 are struck for 7 + 0 + 1 + 3 = 11 points.
// Rows 8 and 9 stay although empty rows lie above them: the ball sets off no bottom drop.
TEST_F(Props, TheBallStrikesTheFourLowestOccupiedRowsOnePointPerCell) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        int points;
    };
    const Case cases[] = {
        {"cells only in rows 0 and 1", rows({{0, "##..#..."}, {1, "...#...."}}), rows({}), 4},
        {"lowest row 13, whatever the fill",
         rows({{8, "#......."}, {9, "##......"}, {10, "###....."}, {11, "#......."}, {12, "........"},
               {13, "#######."}}),
         rows({{8, "#......."}, {9, "##......"}}), 3 + 1 + 0 + 7},
        {"an empty board: nothing", rows({}), rows({}), 0},
    };
    for (const Case& c : cases) {
        startOver();
        setBoard(c.before);
        scene->props.coloredBallCount = 1;
        scene->bindProps();
        tapNamed("n19");
        EXPECT_TRUE(scene->props.ballEffectRunning) << c.what;
        // The ball is spent on an empty board as well, where it scores nothing.
        EXPECT_EQ(scene->props.coloredBallCount, 0) << c.what;
        advance(3);
        EXPECT_EQ(board(), c.after) << c.what;
        EXPECT_EQ(scene->scores.score, c.points) << c.what;
        EXPECT_FALSE(scene->props.ballEffectRunning) << c.what;
    }
}

TEST_F(Props, ASecondBallInFlightIsRefusedAndCostsNothing) {
    startScene();
    scene->props.coloredBallCount = 2;
    tapNamed("n19");
    tapNamed("n19");
    EXPECT_EQ(scene->props.coloredBallCount, 1);
    // Long enough for the first ball's effect to end, after which the next tap is accepted again.
    advance(3);
    tapNamed("n19");
    EXPECT_EQ(scene->props.coloredBallCount, 0);
}

TEST_F(Props, VideosGiveTwoOnlyWhenNoneIsLeft) {
    startScene();
    // The sizes checked below count the requests from here on.
    host.videos.clear();
    scene->props.bombCount = 0;
    scene->props.coloredBallCount = 0;
    tapNamed("n20");
    ASSERT_EQ(host.videos.size(), 1u);
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(scene->props.bombCount, 2);
    tapNamed("n19");
    ASSERT_EQ(host.videos.size(), 2u);
    host.finishLatestVideo(false);  // closed early: nothing
    frames(2);
    EXPECT_EQ(scene->props.coloredBallCount, 0);
    tapNamed("n19");
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(scene->props.coloredBallCount, 2);
    // With props left, a press uses one and asks for no video.
    tapNamed("n19");
    EXPECT_EQ(host.videos.size(), 3u);
    // With no video on offer, a press at zero asks for nothing, so the count of requests stays at
    // three.
    host.rewardAd = false;
    scene->props.bombCount = 0;
    tapNamed("n20");
    EXPECT_EQ(host.videos.size(), 3u);
}

TEST_F(Props, PropsWaitWhileTheGameIsLost) {
    startScene();
    setBoard(rows({{13, "#......."}}));
    // Both counts are above zero, so only the lost game can be the reason for the refusal.
    scene->props.bombCount = 1;
    scene->props.coloredBallCount = 1;
    scene->round.dead = true;
    tapNamed("n20");
    tapNamed("n19");
    frames(2);
    EXPECT_EQ(scene->props.bombCount, 1);
    EXPECT_EQ(scene->props.coloredBallCount, 1);
    EXPECT_TRUE(scene->supply.current());
    EXPECT_FALSE(scene->props.ballEffectRunning);
}

}  // namespace
}  // namespace challengetest
