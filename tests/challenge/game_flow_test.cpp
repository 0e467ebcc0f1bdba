// A challenge game's end: the loss and its notice, the revive rule, the revive
// dialog's single choice and its ways out, the dying sweep and game over,
// play again, pause, and the first visit's lesson.
#include "tests/challenge/challenge_fixture.h"

#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"

namespace challengetest {
namespace {

using GameFlow = ChallengeTest;

constexpr int kSingle = 0, kBarAcross2 = 1;

// A board where the single goes into the bottom of column 0 and the bar of two
// that follows fits nowhere.
const std::vector<std::string> kLastMove = {"........", "........", "........", "........", "........",
                                            "........", "........", "........", "........", "........",
                                            "........", "........", "#.#.####", ".#.#####"};

class Loss : public ChallengeTest {
protected:
    // Plays the last move with the given score and best; returns after the notice.
    void lose(int score, int best) {
        scene->scores.score = score;
        scene->scores.bestScore = best;
        setBoard(kLastMove);
        setPieces(kSingle, kBarAcross2);
        shoot(0);
        ASSERT_TRUE(scene->round.dead);
        advance(3);  // the notice and the wait after it
    }
    bool gameOverShown() const {
        for (const std::string& d : openDialogs())
            if (d == "game_over") return true;
        return false;
    }
    bool reviveShown() const {
        for (const std::string& d : openDialogs())
            if (d == "continue") return true;
        return false;
    }
    // Whether the countdown's plate is on the revive dialog's "n10".
    bool countdownShown() const {
        for (ui::Window* w : scene->uiRoot->windows()) {
            ui::Object* holder = w->contentPane() && w->contentPane()->itemName() == "continue"
                                     ? w->contentPane()->child("n10")
                                     : nullptr;
            if (!holder) continue;
            for (const auto& n : holder->displayNode()->children())
                if (auto* skel = dynamic_cast<skeleton::SkeletonNode*>(n.get());
                    skel && skel->jsonFile() == "daojishi/daojishipan.json")
                    return true;
        }
        return false;
    }
};

TEST_F(Loss, AReviveIsOfferedFromHalfTheBestUp) {
    struct Case {
        const char* what;
        int score, best;
        bool offered;
    };
    // The loss itself adds 1 point (the single).
    const Case cases[] = {
        {"0 of 0 never", -1, 0, false},
        {"half the best", 49, 100, true},
        {"below half", 40, 100, false},
    };
    for (const Case& c : cases) {
        startOver();
        lose(c.score, c.best);
        EXPECT_EQ(scene->round.reviveAvailable, c.offered) << c.what;
        EXPECT_EQ(reviveShown(), c.offered) << c.what;
        if (!c.offered) {
            advance(4.5);  // the dying sweep, then the game-over screen
            EXPECT_TRUE(gameOverShown()) << c.what;
        }
    }
}

TEST_F(Loss, AReviveEmptiesTheBoardAndTheNextLossIsJudgedAgain) {
    startScene();
    lose(99, 200);
    ASSERT_TRUE(reviveShown());
    tapNamed("n4");
    ASSERT_FALSE(host.videos.empty());
    host.finishLatestVideo(true);
    frames(3);
    EXPECT_FALSE(scene->round.dead);
    EXPECT_FALSE(reviveShown());
    advance(1);
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
    EXPECT_EQ(scene->scores.score, 100);
    // Another loss at half the best: offered again.
    lose(99, 200);
    EXPECT_TRUE(reviveShown());
}

TEST_F(Loss, TheDialogTakesOneChoiceAndALateRewardChangesNothing) {
    startScene();
    lose(99, 200);
    ASSERT_TRUE(reviveShown());
    host.videos.clear();
    tapNamed("n4");
    tapNamed("n4");
    EXPECT_EQ(host.videos.size(), 1u);
    // Every click is counted, the one that chose and the one that came late.
    int clicks = 0;
    for (const auto& e : host.events) clicks += e.name == "revived_click";
    EXPECT_EQ(clicks, 2);
    // The video never answers: the countdown runs out without effect and the
    // dialog's close button still leads out.
    advance(6);
    EXPECT_TRUE(reviveShown());
    EXPECT_TRUE(countdownShown()) << "the run-down plate stays until the dialog goes";
    tapNamed("close");
    advance(1);
    EXPECT_FALSE(reviveShown());
    advance(5);
    EXPECT_TRUE(gameOverShown());
    host.finishLatestVideo(true);
    frames(3);
    EXPECT_TRUE(scene->round.dead);
}

TEST_F(Loss, AVideoClosedEarlyOrTheCountdownsEndLeadToGameOver) {
    for (bool viaCountdown : {false, true}) {
        startOver();
        lose(99, 200);
        ASSERT_TRUE(reviveShown());
        if (viaCountdown) {
            advance(8);
        } else {
            tapNamed("n4");
            host.finishLatestVideo(false);
            frames(2);
        }
        EXPECT_FALSE(reviveShown()) << viaCountdown;
        advance(5);
        EXPECT_TRUE(gameOverShown()) << viaCountdown;
        EXPECT_TRUE(scene->round.dead) << viaCountdown;
    }
}

TEST_F(Loss, PlayAgainClearsTheGameAndKeepsTheBestThePiecesAndTheReviveRule) {
    startScene();
    scene->props.bombCount = 3;
    scene->props.coloredBallCount = 2;
    scene->bar.progress = 120;
    lose(40, 100);  // below half: no revive in this game
    EXPECT_FALSE(scene->round.reviveAvailable);
    advance(5);
    ASSERT_TRUE(gameOverShown());
    EXPECT_EQ(platform->store().getInt("challengeBestScorre", 0), 100);
    const int current = scene->supply.current()->shapeIndex;
    tapNamed("n9");
    advance(1);
    EXPECT_FALSE(gameOverShown());
    EXPECT_FALSE(scene->round.dead);
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->scores.bestScore, 100);
    EXPECT_EQ(scene->props.bombCount, 0);
    EXPECT_EQ(scene->props.coloredBallCount, 0);
    EXPECT_EQ(scene->bar.progress, 0);
    EXPECT_EQ(scene->supply.current()->shapeIndex, current);
    // A new game leaves the revive as the last loss set it: with "has_revive"
    // on, a game that lost its revive offers none until the scene starts anew.
    EXPECT_FALSE(scene->round.reviveAvailable);
    lose(49, 100);
    EXPECT_FALSE(reviveShown());
    EXPECT_FALSE(scene->round.reviveAvailable);
}

TEST_F(GameFlow, PauseOpensUnlessTheGameIsLostAndItsRestartStartsAgain) {
    startScene();
    scene->round.dead = true;
    tapNamed("n17");
    EXPECT_TRUE(openDialogs().empty());
    scene->round.dead = false;
    scene->scores.score = 30;
    tapNamed("n17");
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"pause"});
    // The dialog lists this mode's keys.
    ui::Component* pause = scene->popupWindows.windows().back()->contentPane();
    EXPECT_EQ(pause->controller("keys")->selectedPage(), "challenge");
    EXPECT_TRUE(pause->child("keys_challenge")->visible());
    EXPECT_FALSE(pause->child("keys")->visible());
    tapNamed("n13");
    advance(1);
    EXPECT_TRUE(openDialogs().empty());
    EXPECT_EQ(scene->scores.score, 0);
}

TEST_F(GameFlow, TheFirstVisitsLessonClearsTwoRowsAndGivesTwoOfEachProp) {
    fresh();
    scene = ChallengeScene::create();
    ASSERT_TRUE(scene);
    platform->director().runScene(scene);
    frames(1);
    // The lesson piece waits for the lesson: no drag during the splash.
    EXPECT_TRUE(scene->round.teaching);
    ASSERT_TRUE(scene->supply.current());
    EXPECT_EQ(scene->supply.current()->shapeIndex, 16);
    const engine::Vec2 start = slotCenter();
    platform->touchDown(0, start);
    platform->touchMove(0, start + engine::Vec2{0, -60});
    frames(1);
    EXPECT_FALSE(scene->drag.dragging());
    platform->touchUp(0, start + engine::Vec2{0, -60});
    advance(2.0);  // the splash ends, the lesson prepares its rows
    EXPECT_EQ(platform->store().getInt("challengeTeachIndex", 0), 1);
    EXPECT_EQ(board()[0], "####.###");
    EXPECT_EQ(board()[1], "###...##");
    // The lesson says what it shows, and its words go a moment after it.
    ui::Object* caption = scene->mainView->child("lesson_caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->as<ui::Component>()->child("caption")->text(), "Slide the piece under a column\nand let go");
    advance(4);
    EXPECT_FALSE(scene->round.teaching);
    advance(2.5);
    EXPECT_EQ(scene->mainView->child("lesson_caption"), nullptr);
    EXPECT_EQ(board(), std::vector<std::string>(14, "........"));
    EXPECT_EQ(scene->scores.score, 34);
    EXPECT_EQ(scene->props.coloredBallCount, 2);
    EXPECT_EQ(scene->props.bombCount, 2);
    EXPECT_TRUE(scene->supply.current());
}

}  // namespace
}  // namespace challengetest
