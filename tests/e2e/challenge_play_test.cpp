// A whole seeded challenge game through the script runner, as an outside
// program would play it: the loading screen opening the challenge mode, the
// first visit's lesson, placements to a ready box and its dialog, a loss, the
// revive through the (simulated) video, a second loss, the game-over screen
// and a new game, then over to the classic mode and back into the challenge
// with its game where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/loading_scene.h"
#include "challenge/challenge_scene.h"
#include "challenge/rules/board_rules.h"
#include "classic/game_scene.h"
#include "tests/e2e/scripted_game.h"

namespace {

using engine::Vec2;

class ChallengePlay : public e2e::ScriptedGame<ChallengeScene> {
protected:
    ChallengePlay() {
        start({.seed = 20261225, .hostConfig = "challenge_host.json", .sourceName = "challenger", .clock = {}});
        // As the desktop program's --mode challenge starts the game.
        AppLifecycle::setFirstScene([] { return LoadingScene::create(LoadingScene::Mode::Challenge); });
    }
    ~ChallengePlay() override { AppLifecycle::setFirstScene({}); }

    // One turn of a player who completes rows when it can and otherwise lays
    // cells into well-filled rows (or, to lose, does the opposite): the turns
    // of the rotate button, then the drag that brings the first cell over the
    // chosen column.
    bool playOneMove(bool toLose = false) {
        ChallengeScene* g = game();
        if (!g || !g->supply.current() || g->round.dead || g->drag.lifted()) return false;
        const puzzle::Board board = g->boardState();
        const RowColShape& shape = BlockMode::modes[g->supply.current()->shapeIndex];
        const int now = g->pieceAngle();
        int bestTurns = -1, bestCol = 0;
        long bestRating = 0;
        for (int turns = 0; turns < 4; ++turns)
            for (int col = 0; col < 8; ++col) {
                const auto cells = challenge::landing(board, shape, (now + 90 * turns) % 360, col);
                if (cells.empty()) continue;
                int full = 0, fill = 0;
                std::map<int, int> rows;
                for (const auto& c : cells) rows[c.row] += 1;
                for (auto [r, n] : rows) {
                    int had = 0;
                    for (int c = 0; c < 8; ++c) had += board.occupied(r, c) ? 1 : 0;
                    if (had + n == 8) ++full;
                    fill += had * n;
                }
                const long rating = (toLose ? -1 : 1) * (full * 10000L + fill * 10L) - turns;
                if (bestTurns < 0 || rating > bestRating) {
                    bestTurns = turns;
                    bestCol = col;
                    bestRating = rating;
                }
            }
        if (bestTurns < 0) return false;
        for (int t = 0; t < bestTurns; ++t) play({"tap @n184", "wait 0.15"});
        g = game();
        const Vec2 local = g->supply.current()->cells[0]->position();
        const float a = engine::degToRad(static_cast<float>(g->pieceAngle()));
        const float firstX = local.x * std::cos(a) - local.y * std::sin(a);
        const Vec2 home = g->mainView->localToGlobal(g->supply.home());
        const float want = g->mainView->localToGlobal(g->cellCenter(0, bestCol)).x;
        const Vec2 end{want - firstX, home.y - 60};
        play({"drag " + pt(home) + " " + pt(end) + " 0.4", "wait 2.2"});
        return true;
    }
};

TEST_F(ChallengePlay, FromTheLessonThroughABoxTwoLossesAndGameOverToClassicAndBack) {
    ASSERT_TRUE(platform->start(AppLifecycle::install()));
    play({"wait 3.3"});
    ASSERT_NE(game(), nullptr) << "the loading screen opens the challenge scene";
    EXPECT_TRUE(game()->round.teaching);
    play({"wait 6"});
    ASSERT_FALSE(game()->round.teaching);
    EXPECT_EQ(game()->scores.score, 34);
    EXPECT_EQ(game()->props.bombCount, 2);
    EXPECT_EQ(game()->props.coloredBallCount, 2);

    bool boxOpened = false;
    int losses = 0;
    for (int turn = 0; turn < 600 && losses < 2; ++turn) {
        ChallengeScene* g = game();
        ASSERT_NE(g, nullptr);
        if (g->round.dead) {
            play({"wait 3"});
            ASSERT_TRUE(windowOpen("continue")) << "every loss offers a revive at a threshold of 0";
            ++losses;
            if (losses == 1) {
                play({"tap @n4", "wait 1", "wait 3.2"});  // the video plays to its end (3 s)
                waitForVideoResult([this] { return !game()->round.dead; });
                ASSERT_FALSE(game()->round.dead) << "the video revives";
                EXPECT_EQ(game()->boardState(), puzzle::Board{}) << "a revive empties the board";
                play({"wait 1"});
            } else {
                play({"tap @close", "wait 6"});
            }
            continue;
        }
        if (!boxOpened && g->bar.firstBox.state == BoxImpl::kReady) {
            const int bombs = g->props.bombCount, balls = g->props.coloredBallCount;
            const int prop = g->bar.firstBox.firstProp;
            play({"tap @n33", "wait 0.5"});
            ASSERT_TRUE(windowOpen("open_box"));
            play({"tap @n31", "wait 4"});  // the first-box offer: two of the first prop
            EXPECT_FALSE(windowOpen("open_box"));
            EXPECT_EQ(game()->props.bombCount, bombs + (prop == 3 ? 2 : 0));
            EXPECT_EQ(game()->props.coloredBallCount, balls + (prop == 3 ? 0 : 2));
            EXPECT_EQ(game()->bar.firstBox.state, BoxImpl::kOpened);
            boxOpened = true;
            continue;
        }
        // Good play to the box, then play to lose, so the game ends soon.
        if (!playOneMove(boxOpened)) play({"wait 0.5"});
    }
    EXPECT_TRUE(boxOpened) << "the bar made a box ready";
    ASSERT_EQ(losses, 2);
    ASSERT_TRUE(windowOpen("game_over"));
    const int best = game()->scores.bestScore;
    EXPECT_GT(best, 34);
    EXPECT_EQ(platform->store().getInt("challengeBestScorre", 0), best);
    play({"tap @n9", "wait 1"});
    EXPECT_FALSE(windowOpen("game_over"));
    EXPECT_FALSE(game()->round.dead);
    EXPECT_EQ(game()->scores.score, 0);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(playOneMove());
    const puzzle::Board board = game()->boardState();
    const int current = game()->supply.current()->shapeIndex, next = game()->supply.next()->shapeIndex;
    const int score = game()->scores.score;

    // Over to the classic mode and back through its mode switch.
    play({"tap @n187", "wait 0.5"});
    ASSERT_NE(GameScene::current(), nullptr);
    EXPECT_EQ(game(), nullptr);
    play({"wait 1", "tap @n181", "wait 2.5"});
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->boardState(), board);
    EXPECT_EQ(game()->supply.current()->shapeIndex, current);
    EXPECT_EQ(game()->supply.next()->shapeIndex, next);
    EXPECT_EQ(game()->scores.score, score);
    EXPECT_EQ(game()->scores.bestScore, best);
}

}  // namespace
