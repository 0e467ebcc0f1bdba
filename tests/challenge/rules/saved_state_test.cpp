// The challenge mode's stored numbers and pieces: defaults, round trips, and
// damaged values read as the rules say.
#include <gtest/gtest.h>

#include "challenge/rules/saved_state.h"
#include "platform/engine/store.h"

namespace {

// Two kinds of damage have different results: a wrong number of fields rejects the whole text,
// while a bad field only turns its own slot into -1 and leaves the other slot alone.
TEST(ChallengeSavedTexts, PiecesKeepTheirSlotForNegativeDamagedOrUnknownShapes) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 2>> want;
    };
    // With 34 shapes the valid indices are 0 to 33, so 34 is the first one refused and 33 the last
    // one kept.
    const Case cases[] = {
        {"-1,7,", std::array<int, 2>{-1, 7}},
        {"12,abc,", std::array<int, 2>{12, -1}},
        {"40,3,", std::array<int, 2>{-1, 3}},  // beyond the catalogue of 34
        {"34,33,", std::array<int, 2>{-1, 33}},
        {"1,2,3,", std::nullopt},
        {"5,", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(challenge::readPieces(c.text, 34), c.want) << c.text;
}

TEST(ChallengeSavedNumbers, DefaultsRoundTripAndAStageOfZero) {
    engine::MemoryStore store;
    // Reading an empty store gives the defaults; the stage starts at 1, unlike the counters.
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
    // The values are read into a fresh object, so they can only have come through the store.
    const challenge::SavedNumbers back = challenge::readNumbers(store);
    EXPECT_EQ(back.bestScore, 900);
    EXPECT_EQ(back.score, 40);
    EXPECT_EQ(back.bombCount, 3);
    EXPECT_EQ(back.coloredBallCount, 2);
    EXPECT_EQ(back.progressInterval, 4);
    EXPECT_EQ(back.progress, 120);
    EXPECT_EQ(back.totalBoxes, 2);
    EXPECT_EQ(back.firstBox, n.firstBox);

    // These overwrite two good values directly in the store, past writeNumbers, so the correction
    // seen below happens on reading: stage 0 becomes 1 and progress -3 becomes 0.
    store.setInt("challengeProInterval", 0);
    store.setInt("challengePro", -3);
    const challenge::SavedNumbers damaged = challenge::readNumbers(store);
    EXPECT_EQ(damaged.progressInterval, 1);
    EXPECT_EQ(damaged.progress, 0);
}

}  // namespace
