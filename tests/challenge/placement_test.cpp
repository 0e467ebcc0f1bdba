// Playing the challenge scene by touch: the sideways drag, the landing
// preview, landing, clearing and the bottom drop with their scores, and the
// game-over test.
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

using Placement = ChallengeTest;

constexpr int kSingle = 0, kBarDown2 = 2, kBarAcross3 = 3, kTUp = 16;

TEST_F(Placement, OnAnEmptyBoardAPieceRisesUntilItsTopCellIsInRowZero) {
    startScene();
    setPieces(kBarDown2, kSingle);
    shoot(5);
    std::vector<std::string> want(14, "........");
    want[0] = ".....#..";
    want[1] = ".....#..";
    EXPECT_EQ(board(), want);
    EXPECT_EQ(scene->score, 2);
    EXPECT_TRUE(scene->currentPiece);
    EXPECT_EQ(scene->currentPiece->shapeIndex, kSingle);
    EXPECT_FALSE(scene->lifted);
}

}  // namespace
}  // namespace challengetest
