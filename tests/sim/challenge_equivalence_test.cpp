// The simulator's challenge mode plays the real game: one seeded game played
// by the simulator (greedy at first, for clears, drops and a stage's end, then
// at random, so that it soon loses and is revived), then the same moves made in the
// headless challenge scene, turn by tap and column by touch, from the same
// seed. After every placement both must show the same board, score, stage
// and bar, current and next piece; the loss must offer the revive and the revive empty the
// board in both.
#include <algorithm>
#include <random>

#include "platform/engine/random.h"
#include "puzzle/shape_catalogue.h"
#include "sim/challenge_game.h"
#include "tests/challenge/challenge_fixture.h"

namespace {

struct Shown {
    std::vector<std::string> board;
    int score = 0, current = -1, next = -1, stage = 1, progress = 0;
    bool operator==(const Shown&) const = default;
};

std::string describe(const Shown& s) {
    std::string out = "score " + std::to_string(s.score) + ", stage " + std::to_string(s.stage) + " at " +
                      std::to_string(s.progress) + ", pieces " + std::to_string(s.current) + " then " +
                      std::to_string(s.next) + "\n";
    for (const std::string& row : s.board) out += "  " + row + "\n";
    return out;
}

struct Turn {
    sim::ChallengeMove move;
    bool revived = false;  // the placement lost the game and the revive followed
    Shown after;
};

class ChallengeEquivalence : public challengetest::ChallengeTest {
protected:
    static Shown shownBySim(const sim::ChallengeGame& game) {
        Shown s;
        for (int r = 0; r < puzzle::kRows; ++r) {
            std::string row;
            for (int c = 0; c < puzzle::kCols; ++c) row += game.board().occupied(r, c) ? '#' : '.';
            s.board.push_back(row);
        }
        s.score = game.score();
        s.current = game.current();
        s.next = game.next();
        s.stage = game.stage();
        s.progress = game.progress();
        return s;
    }
    Shown shownByScene() const {
        BlockMode* current = scene->supply.current();
        BlockMode* next = scene->supply.next();
        Shown s{board(), scene->scores.score, current ? current->shapeIndex : -1, next ? next->shapeIndex : -1,
                scene->bar.progressInterval, scene->bar.progress};
        return s;
    }
    bool dialogOpen(const std::string& name) const {
        for (const std::string& d : openDialogs())
            if (d == name) return true;
        return false;
    }
};

TEST_F(ChallengeEquivalence, SeededGameGivesTheSamePiecesBoardsScoresAndRevive) {
    constexpr uint64_t kSeed = 20270104;
    ShapeCatalogue::load("ModesRowCol.json");
    sim::GameSettings settings;  // the defaults: a revive whenever the rule offers one
    settings.maxPlacements = 100;

    sim::ChallengeGame game(settings);
    game.start(kSeed);
    const Shown first = shownBySim(game);
    std::mt19937_64 botRandom(3);
    std::vector<Turn> turns;
    bool scoredRows = false;
    while (!game.over()) {
        const sim::BotKind bot = game.record().placements < 70 ? sim::BotKind::Greedy : sim::BotKind::Random;
        const std::optional<sim::ChallengeMove> move = sim::chooseChallengeMove(bot, game, botRandom);
        ASSERT_TRUE(move);
        const int revivesBefore = game.record().revives, rowsBefore = game.record().rows;
        game.play(*move);
        scoredRows |= game.record().rows > rowsBefore;
        turns.push_back({*move, game.record().revives > revivesBefore, shownBySim(game)});
    }
    // The game covers what is to be compared: turns, cleared rows with their
    // drop, a stage's end with its box, a loss with its revive.
    ASSERT_TRUE(scoredRows);
    ASSERT_TRUE(game.record().revived);
    ASSERT_EQ(game.record().end, sim::GameRecord::End::Cut);
    ASSERT_GE(game.record().stage, 2) << "a stage ends on the way";
    ASSERT_GE(game.record().boxes, 1);
    ASSERT_TRUE(std::any_of(turns.begin(), turns.end(), [](const Turn& t) { return t.move.angle != 0; }));

    host.rewardAd = true;
    host.interstitial = false;
    engine::Random::rules().seed(kSeed);
    startScene();
    ASSERT_EQ(shownByScene(), first) << "scene: " << describe(shownByScene()) << "sim:   " << describe(first);
    for (size_t i = 0; i < turns.size(); ++i) {
        const Turn& t = turns[i];
        for (int k = 0; k < t.move.angle / 90; ++k) tapNamed("n184");
        advance(0.5);  // the turn ends
        ASSERT_EQ(scene->pieceAngle(), t.move.angle) << "placement " << i + 1;
        shoot(t.move.col);
        if (t.revived) {
            ASSERT_TRUE(scene->round.dead) << "placement " << i + 1 << " should have lost the game";
            advance(3);  // the notice, then the offer
            ASSERT_TRUE(dialogOpen("continue")) << "no revive offer after placement " << i + 1;
            tapNamed("n4");
            host.finishLatestVideo(true);
            frames(3);
            advance(1);
            ASSERT_FALSE(scene->round.dead);
        }
        ASSERT_EQ(shownByScene(), t.after) << "after placement " << i + 1 << " of " << turns.size() << " (turn "
                                           << t.move.angle << ", column " << t.move.col
                                           << ")\nscene: " << describe(shownByScene())
                                           << "sim:   " << describe(t.after);
    }
}

}  // namespace
