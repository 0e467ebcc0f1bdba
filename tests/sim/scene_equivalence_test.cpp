// The simulator plays the real game: one seeded game played by the
// simulator's driver, then the same placements made by touch in the classic
// scene (headless) with the same remote values and the same clock, gives the
// same trays, board and score after every placement, the same revive, and
// the same end.
#include <gtest/gtest.h>

#include "../classic/flow_test_support.h"
#include "platform/engine/random.h"
#include "puzzle/shape_catalogue.h"
#include "sim/bots.h"
#include "sim/classic_driver.h"

namespace {

using classictest::FlowTest;

// What the game shows after a placement (or at the start).
struct Shown {
    std::array<int, 3> tray{};
    sim::Board board;
    int score = 0;
    bool operator==(const Shown&) const = default;
};

std::string describe(const Shown& s) {
    std::string out = "score " + std::to_string(s.score) + ", tray";
    for (int shape : s.tray) out += " " + std::to_string(shape);
    for (int r = 0; r < sim::Board::kRows; ++r) {
        out += "\n  ";
        for (int c = 0; c < sim::Board::kCols; ++c) out += s.board.taken(r, c) ? '#' : '.';
    }
    return out;
}

struct Turn {
    sim::Move move;
    double clock = 0;      // the simulated clock when the move is made
    bool revived = false;  // the move lost the game and the revive filled the board
    Shown after;
};

class SceneEquivalence : public FlowTest {
protected:
    // The remote values of both games: the desktop host's defaults, but a
    // star every 40 points so the star slot's draw is in play too.
    static constexpr const char* kConfig = R"({"create_star_score": 40})";

    Shown shownBySim(const sim::GameDriver& d) {
        Shown s;
        for (int k = 0; k < 3; ++k) s.tray[static_cast<size_t>(k)] = d.pieceIn(k);
        s.board = d.board();
        s.score = d.score();
        return s;
    }
    Shown shownByScene() {
        Shown s;
        for (int k = 0; k < 3; ++k)
            s.tray[static_cast<size_t>(k)] = scene->tray[static_cast<size_t>(k)] ? scene->tray[static_cast<size_t>(k)]->shapeIndex : -1;
        for (int r = 0; r < sim::Board::kRows; ++r)
            for (int c = 0; c < sim::Board::kCols; ++c)
                if (scene->cellAt(r, c)->isDropped()) s.board.take(r, c);
        s.score = scene->scores.score;
        return s;
    }
};

TEST_F(SceneEquivalence, SeededGameGivesTheSameTraysScoresAndEnd) {
    constexpr uint64_t kSeed = 20261225;
    ShapeCatalogue::load("ModesRowCol.json");
    sim::GameSettings settings;
    auto remote = std::make_shared<puzzle::RemoteConfig>();
    ASSERT_TRUE(remote->loadText(kConfig, "test"));
    settings.remote = remote;
    settings.moveSeconds = 3;
    settings.reviveSeconds = 20;

    // The simulator's game, greedy: every placement and what followed it.
    auto driver = sim::makeClassicDriver(settings);
    auto bot = sim::makeBot(sim::BotKind::Greedy);
    std::mt19937_64 botRandom(1);
    driver->start(kSeed);
    const Shown first = shownBySim(*driver);
    std::vector<Turn> turns;
    double clock = 0;
    while (!driver->over()) {
        const std::optional<sim::Move> move = bot->choose(*driver, botRandom);
        ASSERT_TRUE(move);
        const bool revivedBefore = driver->record().revived;
        clock += settings.moveSeconds;
        driver->play(*move);
        Turn t{*move, clock, driver->record().revived && !revivedBefore, shownBySim(*driver)};
        if (t.revived) clock += settings.reviveSeconds;
        turns.push_back(t);
    }
    const sim::GameRecord& record = driver->record();
    // The game covers what is to be compared: helped and random trays, a
    // star slot, the revive and its fill, and a loss at the end.
    ASSERT_EQ(record.end, sim::GameRecord::End::Lost);
    ASSERT_TRUE(record.revived);
    ASSERT_GT(record.helpedTrays, 0);
    ASSERT_LT(record.helpedTrays, record.trays);
    ASSERT_GT(record.score, 2 * 40);

    // The scene: the same values through the host, the same seed, the same clock.
    for (const auto& d : puzzle::RemoteConfig::defaults()) {
        const auto kind = puzzle::RemoteConfig::kindOf(d);
        if (kind == puzzle::RemoteConfig::Kind::Number) {
            host.ints[d.key] = remote->getInt(d.key);
            host.doubles[d.key] = remote->getDouble(d.key);
        } else if (kind == puzzle::RemoteConfig::Kind::Bool) {
            host.bools[d.key] = remote->getBool(d.key);
        }
    }
    host.rewardAd = true;
    host.interstitial = false;
    const std::time_t base = 1'800'000'000;
    double sceneClock = 0;
    Tools::setClock([&] { return base + static_cast<std::time_t>(sceneClock); });
    engine::Random::rules().seed(kSeed);
    startScene();
    frames(10);
    ASSERT_EQ(shownByScene(), first) << "first tray\nscene: " << describe(shownByScene()) << "\nsim:   "
                                     << describe(first);

    for (size_t i = 0; i < turns.size(); ++i) {
        const Turn& t = turns[i];
        sceneClock = t.clock;
        dragTo(t.move.slot, t.move.row, t.move.col);
        frames(10);
        const bool last = i + 1 == turns.size();
        if (t.revived) {
            // The loss, its notice, the offer a second later, the video, the fill.
            ASSERT_TRUE(scene->round.busy()) << "placement " << i + 1 << " should have lost the game";
            endNotice();
            advance(1.1);
            ASSERT_NE(dialog("continue"), nullptr) << "no revive offer after placement " << i + 1;
            tapNamed("n4");
            host.finishLatestVideo(true);
            for (int k = 0; k < 60 * 12 && scene->round.busy(); ++k) frames(1);
            ASSERT_FALSE(scene->round.busy()) << "the revive fill never ended";
        } else {
            ASSERT_EQ(scene->round.busy(), last) << "placement " << i + 1 << " of " << turns.size();
        }
        ASSERT_EQ(shownByScene(), t.after) << "after placement " << i + 1 << " of " << turns.size() << " ("
                                           << t.move.slot << " at " << t.move.row << "," << t.move.col
                                           << ")\nscene: " << describe(shownByScene())
                                           << "\nsim:   " << describe(t.after);
        if (last) {
            // The second loss of the game: no offer, the game-over screen.
            endNotice();
            advance(1.1);
            EXPECT_EQ(dialog("continue"), nullptr) << "a second revive was offered";
            advance(4);
            EXPECT_NE(dialog("game_over"), nullptr);
        }
    }
}

}  // namespace
