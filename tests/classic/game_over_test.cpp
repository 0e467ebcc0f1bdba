// The game-over bookkeeping and screen, play again, the pause dialog with
// abandon, and the sound toggle of both dialogs.
#include <algorithm>
#include <optional>

#include "flow_test_support.h"

namespace classictest {
namespace {

// Plays a scene to its end and checks what the game-over screen and the pause dialog do with the
// result. A test calls start() first, then sets the scores by hand and either goes through a whole
// loss with reachGameOver() or opens the screen directly with showGameOver() or showGameOver_().
// Results are read in three places: the events and shares the host recorded, the values DataUtil
// stored, and the parts of the open dialogs, which are tapped and read by child name. The
// parameterised suites derive from the same fixture and run one body over a table of cases.
class GameOver : public FlowTest {
protected:
    // Starts the scene with the rating dialog out of the way unless asked.
    void start(bool mayRate = false) {
        startScene();
        if (!mayRate) DataUtil::getInstance()->updateRateStar(5);
    }
    // Loses with no revive and runs on to the game-over screen.
    void reachGameOver(int score, int best) {
        lose(score, best);
        endNotice();
        advance(4.4);
        // An ASSERT in a helper returns from the helper only, so the calling test still runs on
        // after a failure here.
        ASSERT_NE(dialog("game_over"), nullptr);
    }
    std::string text(const std::string& component, const std::string& child) const {
        ui::Object* o = part(component, child);
        // The placeholder makes a comparison fail with a readable message instead of a null
        // access. Where a caller passes the text to std::stoi, it throws.
        return o ? o->text() : "<missing>";
    }
};

// ---------------------------------------------------------------- bookkeeping

struct RoundCase {
    // Empty means that nothing is written to the store, as before a first game, which is not the
    // same as a stored text that is no number.
    std::optional<std::string> stored;
    std::string event, next;
};

class RoundCount : public GameOver, public ::testing::WithParamInterface<RoundCase> {};

// The stored count goes up by one and the new number picks the event: "49" becomes 50 and sends
// round_50, while "50" becomes 51 and sends round_max. The count itself keeps growing past fifty.
// Text that is no number, such as "lots", counts as nothing stored and gives 1.
TEST_P(RoundCount, NamesTheFirstFiftyAndThenSendsRoundMax) {
    const RoundCase& k = GetParam();
    start();
    if (k.stored) DataUtil::getInstance()->updateData("round", *k.stored);
    scene->showGameOver();
    EXPECT_EQ(host.count(k.event), 1);
    EXPECT_EQ(host.lastValue(k.event), "default,default");
    EXPECT_EQ(DataUtil::getInstance()->getData("round"), k.next);
    EXPECT_EQ(std::count(host.tracks.begin(), host.tracks.end(), "round_all_over_today"), 1);
    if (k.event == "round_max") {
        // Past the limit the numbered event must be absent as well: with "50" stored, round_51 is
        // not sent alongside round_max.
        EXPECT_EQ(host.count("round_" + k.next), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(GameOver, RoundCount,
                         ::testing::Values(RoundCase{std::nullopt, "round_1", "1"},
                                           RoundCase{"49", "round_50", "50"},
                                           RoundCase{"50", "round_max", "51"},
                                           RoundCase{"51", "round_max", "52"},
                                           RoundCase{"lots", "round_1", "1"}));

// The play count picks the event name here and the score is its value, unlike the plain default
// value that showGameOver() sends. Only counts 1 and 6 are tried, so the exact cut-off between
// them is not pinned down.
TEST_F(GameOver, EarlyGamesReportTheirScoreUnderThePlayCount) {
    start();
    scene->scores.score = 42;
    scene->showGameOver_(false);
    EXPECT_EQ(host.lastValue("round_1"), "42");

    DataUtil::getInstance()->addTotalPlayTimes(5);  // six games played
    scene->scores.score = 7;
    scene->showGameOver_(false);
    EXPECT_EQ(host.count("round_6"), 0);
}

class RatingDue : public GameOver, public ::testing::WithParamInterface<bool> {};

// With a rating due, the screen is there after one frame and the rating dialog follows between
// about 0.9 and 1.1 seconds. With none due, the screen needs up to half a second and no rating
// dialog comes. The scene is started with true because a stored five-star rating would keep that
// dialog away in both cases.
TEST_P(RatingDue, ScreenOpensAtOnceWithTheRatingAndHalfASecondLaterWithout) {
    const bool rate = GetParam();
    start(true);
    // The rating becomes due on the second game of the day.
    if (rate) scene->restartGame();
    scene->showGameOver();
    frames(1);
    EXPECT_EQ(dialog("game_over") != nullptr, rate);
    advance(0.5);
    EXPECT_NE(dialog("game_over"), nullptr);
    advance(0.4);
    EXPECT_EQ(dialog("rate"), nullptr);
    advance(0.2);
    EXPECT_EQ(dialog("rate") != nullptr, rate);
}

INSTANTIATE_TEST_SUITE_P(GameOver, RatingDue, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SecondGameOfTheDay" : "FirstGameOfTheDay");
                         });

struct CountCase {
    // The best shown is the larger of the other two: 120 against 100 shows 120, and 30 against 100
    // stays at 100.
    int score, best, shownBest;
};

class CountUp : public GameOver, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountUp, ScoresCountUpAndANewBestIsStored) {
    const CountCase& k = GetParam();
    start();
    scene->scores.score = k.score;
    scene->scores.bestScore = k.best;
    platform->audio().clear();
    scene->showGameOver_(false);
    EXPECT_EQ(scene->scores.bestScore, k.shownBest);
    // The running score is already zero while the label still counts up to the lost game's score,
    // so the screen must work from its own copy.
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(DataUtil::getInstance()->getScore(2), k.shownBest);
    EXPECT_EQ(playedSounds(), std::vector<std::string>{"sound/sfx_score.mp3"});

    // Halfway through, both labels must lie strictly between zero and their targets, so the scores
    // in the table have to be well above 1. By 1.1 seconds the count has finished.
    advance(0.5);
    const int midScore = std::stoi(text("game_over", "n11"));
    const int midBest = std::stoi(text("game_over", "n12"));
    EXPECT_GT(midScore, 0);
    EXPECT_LT(midScore, k.score);
    EXPECT_GT(midBest, 0);
    EXPECT_LT(midBest, k.shownBest);
    advance(0.6);
    EXPECT_EQ(text("game_over", "n11"), std::to_string(k.score));
    EXPECT_EQ(text("game_over", "n12"), std::to_string(k.shownBest));
}

INSTANTIATE_TEST_SUITE_P(GameOver, CountUp,
                         ::testing::Values(CountCase{120, 100, 120}, CountCase{30, 100, 100}));

TEST_F(GameOver, TheChallengeInvitationShowsAndOpensOnlyWhenThereIsAWayIn) {
    struct Case {
        const char* what;
        bool finished, opener, entry;
        bool invited;
    };
    // The finished day stays in the store: it comes last.
    const Case cases[] = {
        {"not done today, a way in", false, true, true, true},
        {"the remote switch off", false, true, false, false},
        {"no opener installed", false, false, true, false},
        {"done today", true, true, true, false},
    };
    const std::time_t noon = 1767787200;
    // The clock is fixed so that the day marked as finished below is the same day the scene takes
    // for today.
    Tools::setClock([noon] { return noon; });
    std::tm local{};
    localtime_r(&noon, &local);
    bool first = true;
    for (const Case& c : cases) {
        int opened = 0;
        // The opener holds a reference to this pass's counter, so it is cleared at the end of the
        // pass, before the counter goes away. An empty function stands for no opener.
        GameScene::setChallengeOpener(c.opener ? std::function<void()>([&opened] { ++opened; })
                                               : std::function<void()>());
        host.bools["challenge_entry"] = c.entry;
        if (first) start();
        else restartApp();
        first = false;
        DataUtil::getInstance()->updateRateStar(5);
        // A std::tm counts years from 1900 and months from 0, hence the two additions.
        if (c.finished) DataUtil::getInstance()->setFinish(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        scene->showGameOver_(false);
        ui::Window* w = dialog("game_over");
        ASSERT_NE(w, nullptr) << c.what;
        ui::Controller* page = w->contentPane()->controller("gameover");
        ASSERT_NE(page, nullptr) << c.what;
        // Comparing the two truth values checks both directions: the plain page shows exactly when
        // there is no invitation.
        EXPECT_EQ(page->selectedPage() == "normal", !c.invited) << c.what;
        advance(0.5);  // the dialog's entrance
        // A tap where the invitation is (hidden on the plain page).
        ui::Object* daily = w->contentPane()->child("daily");
        ASSERT_NE(daily, nullptr);
        // The tap goes to a screen position and not to a named child, so that the hidden
        // invitation is tried too and must not react.
        platform->tap(daily->localToGlobal({daily->width() / 2, daily->height() / 2}));
        frames(1);
        EXPECT_EQ(opened, c.invited ? 1 : 0) << c.what;
        GameScene::setChallengeOpener({});
    }
}

// ---------------------------------------------------------------- play again, share

TEST_F(GameOver, PlayAgainStartsAFreshGameKeepingTheNewBest) {
    start();
    // The round starts from a best of 100 and is lost with 150. Playing again must carry 150 into
    // both fields, since roundStartBest is what an abandoned game falls back to.
    scene->scores.roundStartBest = 100;
    reachGameOver(10, 150);
    EXPECT_EQ(scene->scores.bestScore, 150);
    platform->audio().clear();
    tapNamed("n9");
    EXPECT_EQ(host.count("game_over_play"), 1);
    EXPECT_EQ(dialog("game_over"), nullptr);
    EXPECT_EQ(scene->scores.roundStartBest, 150);
    EXPECT_EQ(scene->scores.bestScore, 150);
    EXPECT_FALSE(scene->round.busy());
    EXPECT_EQ(scene->scores.score, 0);
    for (const std::string& row : board()) EXPECT_EQ(row, "........");
    const auto sounds = playedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/sfx_ready.mp3"), sounds.end());
}

// Both share buttons ask the host to share, with a line that holds the
// score: the lost game's on the game-over screen, the running game's in the
// pause dialog.
TEST_F(GameOver, ShareButtonsAskTheHostToShareALineWithTheScore) {
    start();
    scene->scores.score = 120;
    scene->showGameOver_(false);
    tapNamed("n4");
    EXPECT_EQ(host.shares, 1);
    EXPECT_EQ(host::shareLine(), "I scored 120 in TESSRA. Can you beat it?");
    tapNamed("n9");
    // Set only after play again, because the restart puts the score back to zero.
    scene->scores.score = 37;
    tapNamed("n17");
    tapNamed("n2");
    EXPECT_EQ(host.shares, 2);
    EXPECT_EQ(host::shareLine(), "I scored 37 in TESSRA. Can you beat it?");
}

// ---------------------------------------------------------------- pause

TEST_F(GameOver, PauseOpensOnlyOnceTheTutorialIsOver) {
    struct Case {
        int teachStep;
        bool opens;
    };
    start();
    for (const Case& k : {Case{1, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(k.teachStep);
        scene->lessons.teachStep = k.teachStep;
        const size_t clicks = host.tracks.size();
        tapNamed("n17");
        EXPECT_EQ(dialog("pause") != nullptr, k.opens);
        // A refused tap must send no event at all, and an accepted one exactly one.
        EXPECT_EQ(host.tracks.size() - clicks, k.opens ? 1u : 0u);
        if (k.opens) {
            EXPECT_EQ(host.tracks.back(), "pause_click");
            tapNamed("n8");
            EXPECT_EQ(dialog("pause"), nullptr);
        }
    }
}

TEST_F(GameOver, PauseDoesNothingAfterTheLoss) {
    start();
    lose(10, 100);
    tapNamed("n17");
    EXPECT_EQ(dialog("pause"), nullptr);
    endNotice();
    // The first tap falls while the loss notice is still up, this one after it has ended but
    // before the game-over screen opens. Neither may open the dialog.
    tapNamed("n17");
    EXPECT_EQ(dialog("pause"), nullptr);
    EXPECT_EQ(std::count(host.tracks.begin(), host.tracks.end(), "pause_click"), 0);
}

TEST_F(GameOver, ResumeLeavesTheGameAsItWas) {
    start();
    setBoard({"##......"});
    scene->scores.score = 55;
    tapNamed("n17");
    ASSERT_NE(dialog("pause"), nullptr);
    tapNamed("n8");
    EXPECT_EQ(dialog("pause"), nullptr);
    EXPECT_EQ(board()[0], "##......");
    EXPECT_EQ(scene->scores.score, 55);
}

TEST_F(GameOver, AbandonUndoesABestReachedInTheAbandonedGame) {
    start();
    scene->scores.bestScore = 100;
    scene->scores.roundStartBest = 100;
    scene->scores.pendingScore = 150;
    // Adds the pending 150 points to the score, which lifts the best from 100 to 150. The
    // assertion below makes sure there is a new best for the abandon to undo.
    scene->updateScore();
    scene->scores.pendingScore = 0;
    ASSERT_EQ(scene->scores.bestScore, 150);
    setBoard({"###....."});
    tapNamed("n17");
    ASSERT_NE(dialog("pause"), nullptr);
    tapNamed("n13");
    EXPECT_EQ(dialog("pause"), nullptr);
    EXPECT_EQ(scene->scores.bestScore, 100);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(board()[0], "........");
    EXPECT_FALSE(scene->round.busy());
}

TEST_F(GameOver, LosingTheGameKeepsTheBestItReached) {
    host.rewardAd = false;  // no revive on the way to the game-over screen
    start();
    scene->scores.bestScore = 100;
    scene->scores.roundStartBest = 100;
    scene->scores.pendingScore = 150;
    scene->updateScore();
    scene->scores.pendingScore = 0;
    // The counterpart of abandoning: the round also began at 100, but a lost game keeps its 150,
    // both in the scene and in the store.
    reachGameOver(150, 150);
    tapNamed("n9");
    EXPECT_EQ(scene->scores.bestScore, 150);
    EXPECT_EQ(DataUtil::getInstance()->getScore(2), 150);
}

// ---------------------------------------------------------------- sound toggle

struct ToggleCase {
    const char* name;
    const char* component;
    const char* toggle;
};

class SoundToggle : public GameOver, public ::testing::WithParamInterface<ToggleCase> {
protected:
    void open() {
        if (std::string(GetParam().component) == "pause") tapNamed("n17");
        else scene->showGameOver_(false);
        ASSERT_NE(dialog(GetParam().component), nullptr);
    }
    // Looked up afresh on each call, because the test closes the dialog and opens it again.
    ui::Button* button() const {
        ui::Object* o = part(GetParam().component, GetParam().toggle);
        return o ? o->as<ui::Button>() : nullptr;
    }
};

TEST_P(SoundToggle, FlipsMusicAndEffectsTogetherAndShowsEffectsOffAsSelected) {
    start();
    open();
    ASSERT_NE(button(), nullptr);
    SlotAudio* audio = SlotAudio::shared();
    ASSERT_TRUE(audio->effectsOn);
    EXPECT_FALSE(button()->selected());

    tapNamed(GetParam().toggle);
    EXPECT_FALSE(audio->effectsOn);
    EXPECT_FALSE(audio->musicOn);
    // The default passed is true, so reading false proves that the setting was really written.
    EXPECT_FALSE(platform->store().getBool("m_bPlayEffect", true));
    EXPECT_FALSE(platform->store().getBool("m_bPlayMusic", true));
    EXPECT_TRUE(button()->selected());

    tapNamed(GetParam().toggle);
    EXPECT_TRUE(audio->effectsOn);
    EXPECT_TRUE(audio->musicOn);
    EXPECT_FALSE(button()->selected());

    // A dialog opened while the sound is off starts selected.
    tapNamed(GetParam().toggle);
    if (ui::Window* w = dialog(GetParam().component)) w->hide();
    frames(1);
    open();
    ASSERT_NE(button(), nullptr);
    EXPECT_TRUE(button()->selected());
}

INSTANTIATE_TEST_SUITE_P(GameOver, SoundToggle,
                         ::testing::Values(ToggleCase{"GameOver", "game_over", "n7"},
                                           ToggleCase{"Pause", "pause", "n4"}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace classictest
