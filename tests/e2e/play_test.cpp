// A whole seeded game through the script runner, as an outside program would
// play it turn by turn: the loading screen, the three tutorial lessons, normal
// play to a loss, the revive through the (simulated) video, a second loss, the
// game-over screen and a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "classic/drag_tuning.h"
#include "classic/game_scene.h"
#include "platform/hosts/desktop/desktop_host.h"
#include "tests/e2e/scripted_game.h"
#include "tests/support/json_replay.h"

namespace {

using engine::Vec2;

class PlayTest : public e2e::ScriptedGame<GameScene> {
protected:
    PlayTest() {
        // A fixed clock: the early help depends on the time since the game
        // started, and the replay below must not depend on how fast the
        // machine runs the test.
        start({.seed = 4,
               .hostConfig = "host.json",
               .sourceName = "player",
               .clock = [] { return std::time_t{1'766'500'000}; }});
    }

    // The drag that lands slot k's first cell on board cell (r, c).
    std::string dragLine(int slot, int r, int c) {
        GameScene* g = game();
        BlockMode* piece = g->tray[slot].get();
        const RowColData& cell = BlockMode::modes[piece->shapeIndex][0];
        // The first cell's offset from the piece's origin, turned like the piece.
        float ox = (cell.col + cell.colShift) * 63, oy = (cell.row - cell.rowCentre) * 63;
        const float a = engine::degToRad(static_cast<float>(GameScene::pieceAngle(piece)));
        const float rx = ox * std::cos(a) - oy * std::sin(a), ry = ox * std::sin(a) + oy * std::cos(a);
        const Vec2 home = g->tray.home(slot);
        const Vec2 want = g->cellCenter(r, c);
        const Vec2 end = home + Vec2{(want.x - rx - home.x) / classic::drag::kFollow, (want.y - ry - home.y + classic::drag::kClassicLift) / classic::drag::kFollow};
        return "drag " + pt(home) + " " + pt(end) + " 0.4";
    }
    // A placement the greedy player makes: the first fitting target of the
    // first piece that fits, scanning the board from the top.
    bool nextMove(int& slot, int& r, int& c) {
        GameScene* g = game();
        for (int k = 0; k < 3; ++k) {
            BlockMode* p = g->tray[k].get();
            if (!p) continue;
            for (int R = 0; R < 14; ++R)
                for (int C = 0; C < 8; ++C)
                    if (g->fitsAt(p, GameScene::pieceAngle(p), R, C)) {
                        slot = k;
                        r = R;
                        c = C;
                        return true;
                    }
        }
        return false;
    }
    // Plays placements until the game is lost (or a move limit).
    void playUntilLost() {
        for (int move = 0; move < 400 && !game()->round.busy(); ++move) {
            int slot, r, c;
            if (!nextMove(slot, r, c)) {
                play({"wait 0.5"});
                continue;
            }
            play({dragLine(slot, r, c), "wait 0.3"});
            record();
        }
        ASSERT_TRUE(game()->round.busy()) << "the greedy player never lost";
    }
    // The scene's state now, for the replay check.
    void record() { dumps.push_back(game()->dumpState()); }

    std::vector<std::string> dumps;
};

TEST_F(PlayTest, FromFirstLaunchThroughTheTutorialToAGameOverAndBack) {
    ASSERT_TRUE(platform->start(AppLifecycle::install()));
    play({"wait 3.2"});
    ASSERT_NE(game(), nullptr) << "the loading screen opens the classic scene";
    EXPECT_EQ(game()->lessons.teachStep, 1);

    // Lesson 1: the square into the gap of rows 6 and 7.
    record();
    play({"wait 0.3", dragLine(1, 6, 3), "wait 0.5"});
    record();
    ASSERT_EQ(game()->lessons.teachStep, 2);
    // Lesson 2: arm the rotate prop, turn the piece once, place it.
    play({"tap @n20", "wait 0.2", "tap " + pt(game()->tray.home(1)), "wait 0.3"});
    ASSERT_EQ(GameScene::pieceAngle(game()->tray[1].get()), 180);
    play({dragLine(1, 7, 4), "wait 0.5"});
    record();
    ASSERT_EQ(game()->lessons.teachStep, 3);
    // Lesson 3: the hammer.
    play({"tap @n19", "wait 3"});
    record();
    EXPECT_EQ(game()->lessons.teachStep, 5);
    EXPECT_EQ(game()->props.hammer, 2);
    EXPECT_EQ(game()->props.rotate, 2);

    // Normal play to the first loss; the revive through the video.
    playUntilLost();
    const int rounds = game()->round.roundsPlayed;
    play({"wait 3"});
    ASSERT_TRUE(windowOpen("continue")) << "a revive is offered";
    record();
    play({"tap @n4", "wait 1", "wait 3.2"});  // the video plays to its end (3 s)
    // The video's result comes from the host's own thread: it is in before
    // the next frame (so the replay is exact), then the fill takes its ticks.
    desktop_host::waitForResults();
    waitForVideoResult([this] { return !game()->round.busy(); });
    EXPECT_FALSE(game()->round.busy()) << "the revive fill gives the game back";
    EXPECT_FALSE(game()->round.reviveAvailable);
    record();

    // The second loss offers no revive: dying, then the game-over screen.
    playUntilLost();
    play({"wait 8"});
    record();
    ASSERT_TRUE(windowOpen("game_over"));
    const int best = game()->scores.bestScore;
    EXPECT_GT(best, 0);
    play({"tap @n9", "wait 0.5"});
    EXPECT_FALSE(windowOpen("game_over"));
    EXPECT_FALSE(game()->round.busy());
    EXPECT_EQ(game()->scores.score, 0);
    EXPECT_EQ(game()->scores.bestScore, best);
    EXPECT_EQ(game()->round.roundsPlayed, rounds + 1);
    record();

    // The same seed and moves give the same game, dump for dump: the board,
    // tray, scores, props, bar, boxes and dialogs after every move.
    EXPECT_EQ(testsupport::checkReplay(std::string(PT_FIXTURES_DIR) + "/play_replay.json", dumps), "");
}

}  // namespace

namespace {

// The revive offer with the desktop host as it ships: the video is one the
// player asks for (the countdown's end declines, nothing starts by itself),
// and with rewarded interstitials turned on in the host's config the end of
// the countdown starts the video, as a phone's operator may choose.
class ReviveDefaultTest : public e2e::ScriptedGame<GameScene> {
protected:
    // A game past its tutorial, lost on a full board; runs until the offer.
    void loseWith(const std::string& hostConfig) {
        start({.seed = 2, .hostConfig = hostConfig, .sourceName = "player", .clock = {}});
        platform->store().setInt("teachIndex", 5);
        ASSERT_TRUE(platform->start(AppLifecycle::install()));
        play({"wait 3.5"});
        ASSERT_NE(game(), nullptr);
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) game()->cellAt(r, c)->setDroppable(false, 1);
        game()->scores.score = 100;  // a score worth a revive
        game()->scores.bestScore = 100;
        game()->checkModes();
        ASSERT_TRUE(game()->round.busy());
        play({"wait 3"});  // the notice, then the offer after 1 s
        ASSERT_TRUE(windowOpen("continue"));
    }
};

TEST_F(ReviveDefaultTest, TheHostsDefaultWaitsForThePlayerAndTheCountdownsEndDeclines) {
    loseWith("revive_host_defaults.json");
    for (int step = 0; step < 100; ++step) {  // past the countdown's end
        play({"wait 0.1"});
        ASSERT_FALSE(desktop_host::videoOpen()) << "no video the player did not ask for";
    }
    EXPECT_FALSE(windowOpen("continue"));
    play({"wait 5"});
    EXPECT_TRUE(windowOpen("game_over"));
}

TEST_F(ReviveDefaultTest, InterstitialsTurnedOnStartTheVideoWhenTheCountdownEnds) {
    loseWith("revive_interstitial_on.json");
    bool opened = false;
    for (int step = 0; step < 100 && !opened; ++step) {
        play({"wait 0.1"});
        opened = desktop_host::videoOpen();
    }
    EXPECT_TRUE(opened) << "the countdown's end starts the video";
}

}  // namespace
