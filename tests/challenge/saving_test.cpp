// The challenge mode's state across visits and app starts: what leaving the
// mode stores, what entering restores, lost games, the save point, damaged
// stored values, and the game-over test after a restore.
#include <cstdint>

#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

using Saving = ChallengeTest;

const std::string kEmptyBoard = [] {
    std::string s;
    for (int r = 0; r < 14; ++r) s += "0,0,0,0,0,0,0,0,_";
    return s;
}();

TEST_F(Saving, LeavingStoresBoardAndPiecesAndEnteringRestoresThem) {
    startScene();
    setPieces(12, 5);
    scene->props.bombCount = 3;
    scene->scores.score = 77;
    scene->scores.bestScore = 300;
    scene->bar.progress = 40;
    reenter();
    // Entering read them, and they stay until the next save replaces them.
    EXPECT_EQ(platform->store().getString("challengeGameBoard", "x"), kEmptyBoard);
    EXPECT_EQ(platform->store().getString("challengeModes", "x"), "12,5,");
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
    ASSERT_TRUE(scene->supply.current() && scene->supply.next());
    EXPECT_EQ(scene->supply.current()->shapeIndex, 12);
    EXPECT_EQ(scene->supply.next()->shapeIndex, 5);
    EXPECT_EQ(scene->props.bombCount, 3);
    EXPECT_EQ(scene->scores.score, 77);
    EXPECT_EQ(scene->scores.bestScore, 300);
    EXPECT_EQ(scene->bar.progress, 40);

    // What leaving stores: the empty board's text and the two shapes.
    scene->supply.current()->shapeIndex = 12;
    scene->backupData();
    EXPECT_EQ(platform->store().getString("challengeGameBoard", ""), kEmptyBoard);
    EXPECT_EQ(platform->store().getString("challengeModes", ""), "12,5,");
}

TEST_F(Saving, AGameLostWhenLeavingComesBackFreshWithItsBest) {
    startScene();
    setBoard({"#......."});
    scene->backupData();  // an earlier save with one cell
    scene->scores.score = 90;
    scene->scores.bestScore = 120;
    scene->props.bombCount = 2;
    scene->round.dead = true;
    reenter();
    EXPECT_EQ(board(), std::vector<std::string>(14, "........")) << "the earlier board is not read";
    // The fresh game is saved as its first turn ends.
    EXPECT_FALSE(platform->store().getBool("challengeDead", true));
    EXPECT_EQ(platform->store().getString("challengeGameBoard", ""), kEmptyBoard);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->props.bombCount, 0);
    EXPECT_EQ(scene->scores.bestScore, 120);
    EXPECT_FALSE(scene->round.dead);
}

// Every completed turn is saved as it ends, with no save point: a kill after
// a shot, and another right after the restore, cost nothing.
TEST_F(Saving, EveryShotIsSavedAndAKillAfterARestoreCostsNothing) {
    startScene();
    setPieces(0, 5);  // a single cell
    shoot(3);
    const std::vector<std::string> after = board();
    ASSERT_NE(after, std::vector<std::string>(14, "........"));
    ASSERT_TRUE(scene->supply.current() && scene->supply.next());
    const int current = scene->supply.current()->shapeIndex, next = scene->supply.next()->shapeIndex;
    const int score = scene->scores.score;
    for (int kill = 1; kill <= 2; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        restartApp();  // the store as it was: no save point reached
        EXPECT_EQ(board(), after);
        ASSERT_TRUE(scene->supply.current() && scene->supply.next());
        EXPECT_EQ(scene->supply.current()->shapeIndex, current);
        EXPECT_EQ(scene->supply.next()->shapeIndex, next);
        EXPECT_EQ(scene->scores.score, score);
    }
}

TEST_F(Saving, ABombIsSavedAsItsTurnEnds) {
    startScene();
    setPieces(3, 4);
    scene->props.bombCount = 2;
    scene->bindProps();
    tapNamed("n20");
    advance(1);  // the next piece slid in: the bomb's turn is over
    ASSERT_EQ(scene->supply.current()->shapeIndex, 4);
    restartApp();  // no save point reached
    EXPECT_EQ(scene->supply.current()->shapeIndex, 4);
    EXPECT_EQ(scene->props.bombCount, 1);
}

TEST_F(Saving, APiecesTextKeepsASlotForMinusOne) {
    startScene();
    restartApp([](engine::KeyValueStore& s) { s.setString("challengeModes", "-1,7,"); });
    ASSERT_TRUE(scene->supply.current() && scene->supply.next());
    EXPECT_EQ(scene->supply.next()->shapeIndex, 7);
}

TEST_F(Saving, DamagedValuesReadAsTheClassicModeReadsItsOwn) {
    startScene();
    std::string board;
    for (int r = 0; r < 14; ++r) board += r == 13 ? "1,x,1,1,1,1,1,0,_" : "0,0,0,0,0,0,0,0,_";
    restartApp([&](engine::KeyValueStore& s) {
        s.setString("challengeGameBoard", board);
        s.setString("challengeModes", "99,abc,");
        s.setInt("challengeProInterval", 0);
        s.setInt("challengePro", 2600);
        s.setString("challengeFirstBox", "garbage");
    });
    // Row 13 has eight values, one of them damaged: that cell stays empty.
    EXPECT_EQ(this->board()[13], "#.#####.");
    ASSERT_TRUE(scene->supply.current() && scene->supply.next());
    EXPECT_LT(scene->supply.current()->shapeIndex, 34);
    EXPECT_EQ(scene->bar.progressInterval, 1);
    EXPECT_EQ(scene->getMaxProgress(), 500);
    // A damaged box is dealt again as the mode's own.
    EXPECT_TRUE(scene->bar.firstBox.firstProp == 3 || scene->bar.firstBox.firstProp == 4);
    // A bar beyond its maximum fills with the next points.
    scene->addScore(1);
    EXPECT_EQ(scene->bar.progressInterval, 2);
    EXPECT_EQ(scene->bar.progress, 0);
}

// Stored numbers are read into their range, never shown as stored: negative
// counts and scores as 0, beyond 32 bits as the largest (a REAL 1e300 reads
// from the store as the largest 64-bit integer; 4294967301 is not 5).
TEST_F(Saving, StoredNumbersOutOfRangeReadAsTheirNearestLimit) {
    startScene();
    restartApp([](engine::KeyValueStore& s) {
        s.setInt("challengeScore", -40);
        s.setInt("challengeBestScorre", INT64_MAX);
        s.setInt("challengeTotalBox", -2);
        s.setInt("challengeBomb", 4294967301LL);
        s.setInt("challengeColoredBall", -1);
        s.setInt("challengePro", INT64_MIN);
    });
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->scores.bestScore, INT32_MAX);
    EXPECT_EQ(scene->bar.totalBoxes, 0);
    EXPECT_EQ(scene->props.bombCount, INT32_MAX);
    EXPECT_EQ(scene->props.coloredBallCount, 0);
    EXPECT_EQ(scene->bar.progress, 0);
}

TEST_F(Saving, TheSavePointAndTheBackKeyKeepAVisitThatIsKilledThen) {
    for (bool backKey : {false, true}) {
        startOver();
        host.quits = 0;
        setBoard({"", "", "", "", "", "", "", "", "", "", "", "", "", "##......"});
        setPieces(3, 4);
        scene->scores.score = 55;
        scene->scores.bestScore = 55;
        if (backKey) platform->key(engine::KeyCode::Back);
        else platform->director().events().dispatchCustom("backup", nullptr);
        frames(1);
        // The back key asks to quit, as in the classic mode.
        EXPECT_EQ(host.quits, backKey ? 1 : 0);
        restartApp();
        EXPECT_EQ(board()[13], "##......") << backKey;
        EXPECT_EQ(scene->supply.current()->shapeIndex, 3) << backKey;
        EXPECT_EQ(scene->scores.score, 55) << backKey;
        EXPECT_EQ(scene->scores.bestScore, 55) << backKey;
    }
}

TEST_F(Saving, ARestoredPieceThatFitsNowhereLosesTheGame) {
    startScene();
    std::string board;
    for (int r = 0; r < 14; ++r) board += r == 13 ? "0,1,0,1,1,1,1,1,_" : r == 12 ? "1,0,1,0,1,1,1,1,_" : "0,0,0,0,0,0,0,0,_";
    restartApp([&](engine::KeyValueStore& s) {
        s.setString("challengeGameBoard", board);
        s.setString("challengeModes", "1,0,");
    });
    EXPECT_TRUE(scene->round.dead);
}

TEST_F(Saving, AFirstVisitDealsTheModesOwnBoxesAndTheFirstBoxOffer) {
    startScene();
    for (const BoxImpl* b : {&scene->bar.firstBox, &scene->bar.secondBox, &scene->bar.leftBox})
        EXPECT_TRUE(b->firstProp == 3 || b->firstProp == 4) << b->firstProp;
    EXPECT_TRUE(scene->bar.leftBox.accumulating);
    EXPECT_TRUE(scene->bar.firstBoxGuide);
    // Once the bar has filled, a later visit has no offer.
    scene->bar.progressInterval = 3;
    reenter();
    EXPECT_FALSE(scene->bar.firstBoxGuide);
}

}  // namespace
}  // namespace challengetest
