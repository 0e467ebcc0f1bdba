// The challenge mode's stored texts and numbers: the board and pieces texts
// round trip, and damaged fields read as the rules say.
#include <gtest/gtest.h>

#include "challenge/saved_state.h"
#include "platform/engine/store.h"

namespace {

// The length follows from the format: eight one-digit cells with a comma each make 16 characters,
// the underscore ends the row at 17, and 14 rows give 238.
TEST(ChallengeSavedTexts, EmptyBoardIsTheKnownTextAndRoundTrips) {
    challenge::Colours empty{};
    const std::string text = challenge::boardText(empty);
    EXPECT_EQ(text.size(), 238u);
    EXPECT_EQ(text.substr(0, 17), "0,0,0,0,0,0,0,0,_");
    challenge::Colours b{};
    // Opposite corners are set so that a swapped row and column, or a lost first or last field,
    // would show in the round trip.
    b[0][0] = 1;
    b[13][7] = 1;
    EXPECT_EQ(challenge::parseBoardText(challenge::boardText(b)), b);
    EXPECT_EQ(challenge::piecesText(12, 5), "12,5,");
    EXPECT_EQ(challenge::parsePiecesText("12,5,", 34), (std::array<int, 2>{12, 5}));
}

// A text with too few rows gives no board at all, while damage inside a complete text costs only
// the row or cell it touches.
TEST(ChallengeSavedTexts, DamagedBoardFieldsLeaveTheirCellsAndShortTextsRestoreNothing) {
    EXPECT_FALSE(challenge::parseBoardText(""));
    EXPECT_FALSE(challenge::parseBoardText("1,1,1,1,1,1,1,1,_"));  // one row of 14
    std::string text;
    for (int r = 0; r < 14; ++r) {
        if (r == 2) text += "1,1,_";               // too short: the row is skipped
        else if (r == 3) text += "1,x,1,999,1,-1,1,1,_";  // damaged values
        else text += "0,0,0,0,0,0,0,1,_";
    }
    const auto b = challenge::parseBoardText(text);
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)[0][7], 1);
    EXPECT_EQ((*b)[0][0], 0);
    // The skipped row reads as -1 throughout, not 0, so a caller can tell "no usable value" from a
    // stored empty cell.
    for (int c = 0; c < 8; ++c) EXPECT_EQ((*b)[2][c], -1);
    // The letter, the out-of-range 999 and the negative value each become -1, and the good values
    // between them keep their columns.
    EXPECT_EQ((*b)[3], (std::array<int, 8>{1, -1, 1, -1, 1, -1, 1, 1}));
}

TEST(ChallengeSavedTexts, PiecesKeepTheirSlotForNegativeDamagedOrUnknownShapes) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 2>> want;
    };
    // Index 34 is one past the last shape, so its slot becomes -1 while 33 survives beside it. Too
    // many, too few or no fields give no result rather than a partly filled pair.
    const Case cases[] = {
        {"-1,7,", std::array<int, 2>{-1, 7}},
        {"12,abc,", std::array<int, 2>{12, -1}},
        {"40,3,", std::array<int, 2>{-1, 3}},  // beyond the catalogue of 34
        {"34,33,", std::array<int, 2>{-1, 33}},
        {"1,2,3,", std::nullopt},
        {"5,", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(challenge::parsePiecesText(c.text, 34), c.want) << c.text;
}

// Three steps share one store: defaults from an empty store, a full write and read, then damage
// laid over the good values. Their order matters, because the last step relies on valid numbers
// having been there before.
TEST(ChallengeSavedNumbers, DefaultsRoundTripAndAStageOfZero) {
    engine::MemoryStore store;
    challenge::SavedNumbers n = challenge::readNumbers(store);
    EXPECT_EQ(n.progressInterval, 1);
    EXPECT_EQ(n.bestScore, 0);
    EXPECT_FALSE(n.dead);
    n.bestScore = 900;
    n.score = 40;
    n.bombCount = 3;
    n.coloredBallCount = 2;
    n.progressInterval = 4;
    n.progress = 120;
    n.totalBoxes = 2;
    n.firstBox = "2,3,4,1,2,2,2,0,2,2,";
    challenge::writeNumbers(store, n);
    const challenge::SavedNumbers back = challenge::readNumbers(store);
    EXPECT_EQ(back.bestScore, 900);
    EXPECT_EQ(back.score, 40);
    EXPECT_EQ(back.bombCount, 3);
    EXPECT_EQ(back.coloredBallCount, 2);
    EXPECT_EQ(back.progressInterval, 4);
    EXPECT_EQ(back.progress, 120);
    EXPECT_EQ(back.totalBoxes, 2);
    EXPECT_EQ(back.firstBox, n.firstBox);

    // Only these two keys are spoiled. The reader raises stage 0 to 1, which keeps the bar on a
    // real stage, and lifts the negative progress to 0.
    store.setInt("challengeProInterval", 0);
    store.setInt("challengePro", -3);
    const challenge::SavedNumbers damaged = challenge::readNumbers(store);
    EXPECT_EQ(damaged.progressInterval, 1);
    EXPECT_EQ(damaged.progress, 0);
}

}  // namespace
