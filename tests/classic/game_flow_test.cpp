// Game start and reset, the loss and its notice, the revive offer with both
// video kinds and its countdown, the revive fill, dying and the way to the
// game-over screen, and the popup windows' lifetime.
#include <algorithm>
#include <limits>

#include "flow_test_support.h"

namespace classictest {
namespace {

using Flow = FlowTest;

// ---------------------------------------------------------------- start

TEST_F(Flow, StartGameClearsTheBoardAndDealsAFreshTray) {
    // This first scene start already begins a game of its own, so the explicit startGame() below
    // is the second one, and the start event is expected twice.
    startScene();
    setBoard(checkerBoard());
    // The overlay colour, the lock, the revive flag and the stored score are all moved off their
    // starting values, so each expectation below shows that startGame() really wrote or read that
    // value.
    scene->overlayAt(3, 3)->setColor(1);
    scene->round.lock();
    scene->round.reviveAvailable = false;
    // Entry 3 of the stored scores feeds scoreAtRevive: the 77 written here is what a game start
    // must read back.
    DataUtil::getInstance()->setScore(3, 77);
    BlockMode* oldPiece = scene->tray[0].get();
    const int roundsBefore = scene->round.roundsPlayed;
    const int playsBefore = DataUtil::getInstance()->getTotalPlayTimes();
    // Sounds of the scene's own start are dropped, so that the front of the list is the first
    // sound of the explicit start.
    platform->audio().clear();

    scene->startGame();

    for (const std::string& row : board()) EXPECT_EQ(row, "........");
    EXPECT_EQ(scene->overlayAt(3, 3)->colour, 0);
    for (const auto& piece : scene->tray) ASSERT_NE(piece, nullptr);
    EXPECT_NE(scene->tray[0].get(), oldPiece);
    EXPECT_FALSE(scene->round.busy());
    EXPECT_TRUE(scene->round.reviveAvailable);
    EXPECT_EQ(scene->round.scoreAtRevive, 77);
    EXPECT_EQ(scene->round.roundsPlayed, roundsBefore + 1);
    EXPECT_EQ(DataUtil::getInstance()->getTotalPlayTimes(), playsBefore + 1);
    EXPECT_EQ(std::count(host.tracks.begin(), host.tracks.end(), "round_all_start_today"), 2);
    const auto sounds = playedSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "sound/sfx_start.mp3");
}

TEST_F(Flow, DailyStartCountsTheGamesOfEachLocalDay) {
    std::time_t clock = 1767787200;  // a fixed noon, whatever the time zone
    // The lambda holds the local by reference, so adding to the variable later moves the game's
    // time. It is installed before the scene starts because that start already records the day.
    Tools::setClock([&clock] { return clock; });
    startScene();
    DataUtil* data = DataUtil::getInstance();
    EXPECT_EQ(host.lastValue("daily_start"), "show_1");
    EXPECT_EQ(data->getData("dailyStartTime"), std::to_string(Tools::getMorningTime()));
    EXPECT_EQ(data->getData("dailyStart"), "1");
    EXPECT_EQ(data->getData("simpleStrategy"), "0");

    scene->restartGame();
    EXPECT_EQ(host.lastValue("daily_start"), "show_2");
    scene->restartGame();
    EXPECT_EQ(host.lastValue("daily_start"), "show_3");
    EXPECT_EQ(data->getData("dailyStart"), "3");
    // Later starts of the day leave the generation counter to count on.
    EXPECT_EQ(data->getData("simpleStrategy"), "2");

    // One day of seconds leads to the next noon. The morning time then differs from the stored
    // one, so the day's count begins again at 1 and the generation counter at 0.
    clock += 86400;
    scene->restartGame();
    EXPECT_EQ(host.lastValue("daily_start"), "show_1");
    EXPECT_EQ(data->getData("dailyStart"), "1");
    EXPECT_EQ(data->getData("simpleStrategy"), "0");
    EXPECT_EQ(data->getData("dailyStartTime"), std::to_string(Tools::getMorningTime()));
    // Four starts in all: the scene's own and three restarts, each reported once.
    EXPECT_EQ(host.count("daily_start"), 4);
}

// The text can match no morning time, so the stored 9 belongs to another day and the next start
// counts 1, not 10.
TEST_F(Flow, DailyStartTreatsAStoredDayThatIsNotANumberAsAnotherDay) {
    startScene();
    DataUtil::getInstance()->updateData("dailyStartTime", "yesterday");
    DataUtil::getInstance()->updateData("dailyStart", "9");
    scene->restartGame();
    EXPECT_EQ(host.lastValue("daily_start"), "show_1");
    EXPECT_EQ(DataUtil::getInstance()->getData("dailyStart"), "1");
}

TEST_F(Flow, RestartResetsTheGameAndDisarmsTheRotateProp) {
    startScene();
    // Everything a restart should reset is given a value that differs from its starting one; a
    // field left untouched by the reset would show up below.
    scene->scores.score = 321;
    scene->props.hammer = 2;
    scene->props.rotate = 1;
    scene->props.bomb = 3;
    scene->boxes.progress = 250;
    scene->boxes.progressInterval = 3;
    scene->boxes.totalBoxes = 2;
    scene->boxes.firstBoxGuide = false;
    scene->dealing.grandScore = 9;
    scene->dealing.sliceCount = 4;
    scene->dealing.lastStarScore = 40;
    // Prop counts live twice, in the scene and in the data store, with 1 for the hammer and 2 for
    // the rotate prop. The stored copies are set to match, because the restart must empty both.
    DataUtil::getInstance()->setProp(1, 2);
    DataUtil::getInstance()->setProp(2, 1);
    platform->store().setBool("firstBox", false);
    scene->startUseRot();
    ASSERT_TRUE(scene->props.rotateMode);
    // A turned piece is left in the tray, so the check for rotation 0 proves that no turn carries
    // over into the new game.
    scene->tray[1]->setRotation(90);
    platform->audio().clear();

    scene->restartGame();

    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_FALSE(scene->props.bombMode);
    // The bomb count outlives a restart, unlike the hammer and rotate counts; it is the bomb mode
    // that must be off.
    EXPECT_EQ(scene->props.bomb, 3);
    EXPECT_EQ(DataUtil::getInstance()->getProp(1), 0);
    EXPECT_EQ(DataUtil::getInstance()->getProp(2), 0);
    EXPECT_EQ(scene->boxes.progress, 0);
    // The stage starts from 1, not 0: the bar's length is 500 times the stage, so stage 1 gives
    // 500 while stage 0 would give a bar of no length.
    EXPECT_EQ(scene->boxes.progressInterval, 1);
    EXPECT_EQ(scene->boxes.totalBoxes, 0);
    EXPECT_TRUE(scene->boxes.firstBoxGuide);
    EXPECT_TRUE(platform->store().getBool("firstBox", false));
    EXPECT_EQ(scene->dealing.grandScore, 0);
    EXPECT_EQ(scene->dealing.sliceCount, 0);
    EXPECT_EQ(scene->dealing.lastStarScore, 0);
    for (const auto& piece : scene->tray) {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->rotation(), 0);
    }
    // The start sound, then the ready sound.
    const auto sounds = playedSounds();
    // The ready sound is searched for from the start sound onwards, which checks their order while
    // allowing other sounds in between.
    const auto start = std::find(sounds.begin(), sounds.end(), "sound/sfx_start.mp3");
    ASSERT_NE(start, sounds.end());
    EXPECT_NE(std::find(start, sounds.end(), "sound/sfx_ready.mp3"), sounds.end());

    // A placement in the new game uses no rotate prop.
    frames(10);
    // If the rotate mode had survived the restart, this placement would count as using the prop:
    // the count would leave 0 and the event would be sent.
    dragTo(0, 0, 3);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_EQ(host.count("tips_consumed"), 0);
}

// Counters kept in the store may hold the largest int (an old, edited or
// damaged store; the data store clamps what it reads to it). Counting on
// from there stops at it: no overflow, no score wrapped negative and saved.
TEST_F(Flow, StoredCountersAtTheLimitStopThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    engine::KeyValueStore& store = platform->store();
    store.setInt("total_play_imes", kMax);
    // The score text is a row of "entry_value," pairs. Entry 1 is the running score, placed one
    // below the limit so that a single point fills it.
    store.setString("score", "1_" + std::to_string(kMax - 1) + ",2_" + std::to_string(kMax - 1) + ",");
    store.setInt("totalBox", kMax);
    store.setInt("proInterval", kMax);
    // The bar's length is stopped at the limit, so progress one below it is a single point short
    // of full. The first placement therefore also moves the stage and the box count, both of which
    // are at the limit already.
    store.setInt("pro", kMax - 1);
    startScene();
    EXPECT_EQ(scene->round.roundsPlayed, kMax);          // a game start counts one more
    EXPECT_EQ(scene->scores.score, kMax - 1);
    EXPECT_EQ(scene->getMaxProgress(), kMax);      // 500 x the stage, stopped

    // Shape 0 is one cell and earns one point: the first piece takes the score from kMax - 1 to
    // kMax, and the second would overflow it if the addition did not stop.
    setTray({0, 0, 0});
    frames(10);
    dragTo(0, 0, 0);                               // one point: the score is full
    frames(60);
    EXPECT_EQ(scene->scores.score, kMax);
    EXPECT_EQ(scene->scores.bestScore, kMax);
    dragTo(1, 5, 5);                               // and stays full
    frames(60);
    EXPECT_EQ(scene->scores.score, kMax);
    EXPECT_EQ(scene->boxes.progressInterval, kMax);      // the full bar's next stage stops too
    EXPECT_EQ(scene->boxes.totalBoxes, kMax);
    // The "backup" event makes the scene save, so the last two checks look at what reaches the
    // store rather than at the values in memory.
    platform->director().events().dispatchCustom("backup");
    EXPECT_EQ(DataUtil::getInstance()->getScore(1), kMax);
    EXPECT_EQ(store.getInt("totalBox", 0), kMax);
}

// ---------------------------------------------------------------- loss and offer

struct OfferCase {
    const char* name;
    int score, best;
    // The share is the part of the best score that the lost game must reach, served as the remote
    // value "score_revive".
    double share;
    bool interstitial, rewardAd;
    // Eligible means that the score earned a revive; offered means that the dialog also opens,
    // which needs a video of either kind. A game can be eligible and still get no offer.
    bool eligible, offered;
};

class ReviveOffer : public FlowTest, public ::testing::WithParamInterface<OfferCase> {};

// The result is checked at three moments: at the loss, when the game is locked and the notice is
// up; at the notice's end, when eligibility is settled and stored; and a second later, when the
// dialog opens or does not.
TEST_P(ReviveOffer, FollowsTheShareOfTheBestAndTheVideosAtHand) {
    const OfferCase& k = GetParam();
    host.doubles["score_revive"] = k.share;
    host.interstitial = k.interstitial;
    host.rewardAd = k.rewardAd;
    startScene();
    lose(k.score, k.best);
    EXPECT_TRUE(scene->round.busy());
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->touchable());
    endNotice();

    EXPECT_EQ(scene->round.reviveAvailable, k.eligible);
    // The score is kept for the revive, in the scene and in entry 3 of the store, only when the
    // game is eligible; otherwise both read 0.
    EXPECT_EQ(scene->round.scoreAtRevive, k.eligible ? k.score : 0);
    EXPECT_EQ(DataUtil::getInstance()->getScore(3), k.eligible ? k.score : 0);

    advance(0.9);
    EXPECT_EQ(dialog("continue"), nullptr) << "the offer waits a second";
    advance(0.2);
    EXPECT_EQ(dialog("continue") != nullptr, k.offered);
    EXPECT_EQ(host.count("round_revived"), k.offered ? 1 : 0);
    if (!k.offered) {
        // With the 1.1 s already run this makes 4.6 s since the notice, past the 4.3 s that an
        // unrevived game takes to reach its last dialog.
        advance(3.5);
        EXPECT_NE(dialog("game_over"), nullptr);
    }
}

// The share is inclusive: with a best of 100 and a share of 0.5, a score of 50 is eligible and 49
// is not. A share of 0 lets a score of 0 through against a best of 100, but 0 against a best of 0
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Flow, ReviveOffer,
    ::testing::Values(OfferCase{"HalfTheBestWithAVideo", 50, 100, 0.5, false, true, true, true},
                      OfferCase{"JustBelowTheShare", 49, 100, 0.5, false, true, false, false},
                      OfferCase{"InterstitialOnly", 80, 100, 0.5, true, false, true, true},
                      OfferCase{"NoVideoAtAll", 100, 100, 0.5, false, false, true, false},
                      OfferCase{"ZeroShareOffersAtAnyScore", 0, 100, 0.0, false, true, true, true},
                      OfferCase{"NothingScoredWithNoBest", 0, 0, 0.0, false, true, false, false}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(Flow, LostGameGreysTheRowsFromTheTopAndShowsGameOverAfterFourPointThreeSeconds) {
    startScene();
    // A score of 10 against a best of 100 earns no offer here, so dying starts as soon as the
    // notice ends.
    lose(10, 100);
    endNotice();

    // The overlay cells take the board's colour and grey out row by row.
    EXPECT_EQ(scene->overlayAt(0, 1)->colour, 1);
    EXPECT_EQ(scene->overlayAt(5, 0)->colour, 1);
    EXPECT_EQ(scene->overlayAt(0, 0)->colour, 0) << "an empty cell has nothing to grey";
    // Seconds since the notice ended.
    double now = 0;
    // Takes a point in time, not a length: until(0.9) after until(0.05) advances by 0.85 s. The
    // expectations can thus all be read on one time line.
    auto until = [&](double t) {
        advance(t - now);
        now = t;
    };
    until(0.05);
    EXPECT_TRUE(scene->overlayAt(0, 1)->view->grayed());
    // The checks fit a step of 0.2 s a row: row 5 turns grey at about 1.0 s, between 0.9 and 1.1,
    // and row 13 at about 2.6 s, before 2.7.
    until(0.9);
    EXPECT_FALSE(scene->overlayAt(5, 0)->view->grayed());
    until(1.1);
    EXPECT_TRUE(scene->overlayAt(5, 0)->view->grayed());
    EXPECT_FALSE(scene->overlayAt(13, 0)->view->grayed());
    until(2.7);
    EXPECT_TRUE(scene->overlayAt(13, 0)->view->grayed());

    // 2.8 s of dying, 1 s, then 0.5 s when no rating is offered.
    until(4.2);
    EXPECT_EQ(dialog("game_over"), nullptr);
    // The sum is 2.8 + 1 + 0.5 = 4.3 s, so 4.2 and 4.4 enclose the moment when the dialog opens.
    until(4.4);
    EXPECT_NE(dialog("game_over"), nullptr);
    EXPECT_EQ(host.count("round_revived"), 0);
}

// A placement with the rotate prop armed disarms it, which turns the other
// pieces back and re-checks the tray, and then its clearing pass checks the
// tray again: both find the game lost. The game is lost once: one notice,
// one offer, one dialog.
TEST_F(Flow, ALossFoundTwiceByOnePlacementOffersOneRevive) {
    startScene();
    std::vector<std::string> rows = checkerBoard();
    rows[0] = ".....#.#";  // room for the first bar only
    // Despite the helper's name nothing is lost yet: the five empty cells at the left of row 0
    // take a bar of four. Once it lies there the row reads "####.#.#" and neither remaining bar
    // fits, turned or not.
    loseOn(rows, 100, 100);
    scene->props.rotate = 1;
    DataUtil::getInstance()->setProp(2, 1);
    scene->startUseRot();
    // The second piece is turned so that disarming the prop has something to turn back, which is
    // what sets off the extra check of the tray.
    scene->tray[1]->setRotation(90);
    ASSERT_TRUE(scene->props.rotateMode);

    dragTo(0, 0, 0);
    ASSERT_TRUE(scene->round.busy()) << "the placement lost the game";
    endNotice();
    // The offer opens one second after the notice; the further half second gives a second offer
    // time to show itself.
    advance(1.5);
    EXPECT_EQ(host.count("round_revived"), 1);
    int offers = 0;
    // The windows are counted one by one because dialog() stops at the first match and would hide
    // a duplicate.
    for (ui::Window* w : scene->uiRoot->windows())
        offers += w->contentPane() && w->contentPane()->itemName() == "continue";
    EXPECT_EQ(offers, 1);
}

// ---------------------------------------------------------------- the two video kinds

TEST_F(Flow, RewardedVideoIsAskedForByTheWatchButtonAndRevives) {
    startScene();
    // On a full board the fill that follows a revive finds nothing to place, so it clears
    // everything on its first tick. That is why two frames after the reward are enough for an
    // empty, unlocked board.
    reachReviveOffer(fullBoard());
    ASSERT_NE(scene->tray[0], nullptr);
    tapNamed("n4");
    EXPECT_EQ(host.count("revived_click"), 1);
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].method, "showRewardAd");
    EXPECT_EQ(host.videos[0].tag, "default");
    EXPECT_NE(dialog("continue"), nullptr) << "the dialog stays while the video plays";

    // The end of the countdown after the choice changes nothing.
    advance(countdownSeconds() + 0.5);
    // Had no choice been made, the countdown's end would have closed the dialog as a refusal. The
    // earlier tap on the watch button is what makes it count for nothing.
    EXPECT_EQ(host.videos.size(), 1u);

    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(dialog("continue"), nullptr);
    EXPECT_EQ(host.count("video_shown_to_revive"), 1);
    for (const std::string& row : board()) EXPECT_EQ(row, "........");
    EXPECT_FALSE(scene->round.busy());
    EXPECT_FALSE(scene->round.reviveAvailable);
    // Six seconds is longer than the 4.3 s from giving up to the last dialog, so a dying sequence
    // left running would be seen.
    advance(6);
    EXPECT_EQ(dialog("game_over"), nullptr);
}

// With the rewarded video the player has to ask for it: letting the time run out starts no video,
// closes the offer and sends the game on to its end.
TEST_F(Flow, RewardedVideoCountdownEndingCountsAsDeclining) {
    startScene();
    reachReviveOffer(checkerBoard());
    advance(countdownSeconds() + 0.1);
    EXPECT_EQ(dialog("continue"), nullptr);
    EXPECT_TRUE(host.videos.empty());
    advance(4.4);
    EXPECT_NE(dialog("game_over"), nullptr);
}

TEST_F(Flow, InterstitialStartsWithTheCountdownsEndAndASecondChoiceIsIgnored) {
    // The rewarded video stays available as well, so the test also shows that the interstitial is
    // preferred when the host has both.
    host.interstitial = true;
    startScene();
    reachReviveOffer(fullBoard());
    EXPECT_TRUE(countdownShown());
    // The wait is taken from the length of the countdown's own animation, so it follows the asset
    // if that is changed.
    advance(countdownSeconds() + 0.1);
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].method, "showRewardVideo");
    EXPECT_EQ(host.videos[0].tag, "default");
    EXPECT_NE(dialog("continue"), nullptr);
    EXPECT_FALSE(countdownShown()) << "the plate goes once it has run down";

    // Watch after the countdown: the click is reported, no second video.
    tapNamed("n4");
    EXPECT_EQ(host.count("revived_click"), 1);
    EXPECT_EQ(host.videos.size(), 1u);

    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(host.count("video_shown_to_revive"), 1);
    EXPECT_FALSE(scene->round.busy());
}

// The kind of video depends on what the host has, not on how the choice was made: the button leads
// to the same request as the countdown's end.
TEST_F(Flow, InterstitialIsAlsoWhatTheWatchButtonShows) {
    host.interstitial = true;
    startScene();
    reachReviveOffer(checkerBoard());
    tapNamed("n4");
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].method, "showRewardVideo");
}

TEST_F(Flow, NoVideoLeftWhenChoosingEndsTheGame) {
    startScene();
    reachReviveOffer(checkerBoard());
    // The video disappears after the offer has opened, so availability must be asked for again at
    // the moment of the choice. With none left the tap acts as a refusal.
    host.rewardAd = false;
    tapNamed("n4");
    EXPECT_TRUE(host.videos.empty());
    EXPECT_EQ(dialog("continue"), nullptr);
    advance(4.4);
    EXPECT_NE(dialog("game_over"), nullptr);
}

TEST_F(Flow, VideoClosedBeforeItsRewardLeadsToDyingAndGameOver) {
    startScene();
    reachReviveOffer(checkerBoard());
    tapNamed("n4");
    host.finishLatestVideo(false);
    frames(1);
    EXPECT_EQ(dialog("continue"), nullptr);
    EXPECT_TRUE(scene->round.busy());
    EXPECT_EQ(host.count("video_shown_to_revive"), 0);
    // The 4.3 s of dying and waiting count from the video's failed end here; 4.2 s and then 0.2 s
    // more enclose it.
    advance(4.2);
    EXPECT_EQ(dialog("game_over"), nullptr);
    advance(0.2);
    EXPECT_NE(dialog("game_over"), nullptr);
}

TEST_F(Flow, ClosingTheOfferEndsTheGameAndTheCountdownAddsNothing) {
    startScene();
    reachReviveOffer(checkerBoard());
    tapNamed("close");
    advance(1.0);  // the dialog's closing animation
    EXPECT_EQ(dialog("continue"), nullptr);
    ASSERT_NE(scene->revivePrompt, nullptr);
    // The prompt outlives its dialog, and its chosen flag records that the player has decided. The
    // countdown's end, reached in the next wait, must then neither start a video nor end the game
    // again.
    EXPECT_TRUE(scene->revivePrompt->chosen);
    advance(countdownSeconds() + 4.5);
    EXPECT_NE(dialog("game_over"), nullptr);
    EXPECT_TRUE(host.videos.empty());
}

TEST_F(Flow, ClosingWhileTheVideoIsPendingEndsTheGameAndALateRewardIsIgnored) {
    // A host may never answer: the close button is the way out, and the game
    // ends. A reward that still arrives afterwards changes nothing.
    host.interstitial = true;
    startScene();
    reachReviveOffer(fullBoard());
    advance(countdownSeconds() + 0.1);
    ASSERT_EQ(host.videos.size(), 1u);
    tapNamed("close");
    advance(1.0);
    EXPECT_EQ(dialog("continue"), nullptr);
    advance(4.5);
    EXPECT_NE(dialog("game_over"), nullptr);
    host.finishLatestVideo(true);
    frames(2);
    // A revive on this full board would have cleared it and lifted the lock within these two
    // frames, so a lock still in place shows that the late reward was ignored.
    EXPECT_TRUE(scene->round.busy()) << "an ended game is not also revived";
}

TEST_F(Flow, ResultsArrivingAfterTheSceneIsGoneAreDropped) {
    startScene();
    reachReviveOffer(fullBoard());
    tapNamed("n4");
    ASSERT_EQ(host.videos.size(), 1u);
    engine::Weak<GameScene> gone(scene.get());
    // The fixture and the director both hold the scene. Both must let go, and the director needs a
    // frame to swap scenes, before the weak reference can expire.
    scene = nullptr;
    platform->director().replaceScene(engine::Scene::create());
    frames(2);
    ASSERT_TRUE(gone.expired());
    // The answer arrives for a request whose scene no longer exists, and the wait after it
    // outlasts both the countdown and the way to the last dialog, so any leftover callback or
    // timer would run now.
    host.finishLatestVideo(true);
    advance(countdownSeconds() + 6);
    EXPECT_EQ(host.count("video_shown_to_revive"), 0);
}

// ---------------------------------------------------------------- second loss

class SecondLoss : public FlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondLoss, OffersAReviveAgainOnlyWhenHasReviveIsOff) {
    const bool hasRevive = GetParam();
    host.bools["has_revive"] = hasRevive;
    startScene();
    reachReviveOffer(fullBoard());
    tapNamed("n4");
    host.finishLatestVideo(true);
    frames(2);
    ASSERT_FALSE(scene->round.busy());
    ASSERT_FALSE(scene->round.reviveAvailable);

    // The score equals the best, so the share of the best is reached whatever the first revive's
    // clearing added. Only "has_revive" is left to decide.
    lose(scene->scores.bestScore, scene->scores.bestScore);
    endNotice();
    // With the switch on, the revive spent on the first loss stays spent; with it off, the second
    // loss earns a new one.
    EXPECT_EQ(scene->round.reviveAvailable, !hasRevive);
    advance(1.1);
    EXPECT_EQ(dialog("continue") != nullptr, !hasRevive);
}

INSTANTIATE_TEST_SUITE_P(Flow, SecondLoss, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HasReviveOn" : "HasReviveOff");
                         });

// ---------------------------------------------------------------- revive fill

// A 2 x 2 hole and a 1 x 3 hole in the two top rows, isolated holes below.
std::vector<std::string> fillBoard() {
    // No gap here is four cells long, so the bars of the default tray fit nowhere and the game is
    // lost, while smaller shapes still find room in the top rows.
    std::vector<std::string> rows = {"..##...#", "..######", "#######."};
    for (int r = 3; r < GameScene::kRows; ++r) {
        std::string row;
        // The holes lie on the odd cells, the reverse of checkerBoard(). Cell (3, 7) is then
        // occupied, since 3 + 7 is even, and the hole at (2, 7) stays alone; with the other
        // pattern the two would join and take a domino.
        for (int c = 0; c < GameScene::kCols; ++c) row += (r + c) % 2 == 1 ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The fill works in ticks: each places the largest shape that still fits, and the tick that finds
// none clears the full lines and unlocks the game. The first tick comes within the two frames
// after the reward.
TEST_F(Flow, ReviveFillDropsTheLargestFittingShapeEachTickAndClearsAtTheEnd) {
    startScene();
    reachReviveOffer(fillBoard());
    tapNamed("n4");
    const int scoreBefore = scene->scores.score;
    host.finishLatestVideo(true);
    frames(2);

    // Tick 1: shape 17, the square, fills the 2 x 2 hole.
    std::vector<std::string> b = board();
    EXPECT_EQ(b[0], "####...#");
    EXPECT_EQ(b[1], "########");
    // The fill runs as an action with tag 1 on the main view, so finding that tag tells whether it
    // is still going; it must be gone after the last tick.
    EXPECT_NE(scene->mainView->displayNode()->actionByTag(1), nullptr);
    EXPECT_TRUE(scene->round.busy());
    EXPECT_EQ(scene->cellAt(0, 0)->colour, 1);

    // Tick 2, 0.32 s later: shape 3 fills the bar; nothing is cleared yet.
    advance(0.34);
    b = board();
    // Rows 0 and 1 are both complete now, yet they stay until the fill has nothing more to place.
    EXPECT_EQ(b[0], "########");
    EXPECT_EQ(b[2], "#######.") << "a lone hole takes no shape";
    EXPECT_TRUE(scene->round.busy());

    // Tick 3: the dominoes fit nowhere; the two full rows clear at once.
    advance(0.34);
    b = board();
    EXPECT_EQ(b[0], "........");
    EXPECT_EQ(b[1], "........");
    EXPECT_EQ(b[2], "#######.");
    // Both rows are scored together as one clear of two lines, and the placed shapes themselves
    // earn nothing.
    EXPECT_EQ(scene->scores.score, scoreBefore + GameScene::calScore(2));
    EXPECT_FALSE(scene->round.busy());
    EXPECT_FALSE(scene->round.reviveAvailable);
    EXPECT_EQ(scene->mainView->displayNode()->actionByTag(1), nullptr);
    const auto sounds = playedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/sfx_2.mp3"), sounds.end());

    // The game goes on: the bars fit in the cleared rows.
    advance(6);
    EXPECT_EQ(dialog("game_over"), nullptr);
    EXPECT_FALSE(scene->tray[0]->disabled);
}

TEST_F(Flow, ReviveFillOnAFullBoardClearsEveryLineOnTheFirstTick) {
    startScene();
    reachReviveOffer(fullBoard());
    tapNamed("n4");
    const int scoreBefore = scene->scores.score;
    host.finishLatestVideo(true);
    frames(2);
    for (const std::string& row : board()) EXPECT_EQ(row, "........");
    // All 14 rows and 8 columns are complete, so the single pass counts 22 lines.
    EXPECT_EQ(scene->scores.score, scoreBefore + GameScene::calScore(GameScene::kRows + GameScene::kCols));
    EXPECT_FALSE(scene->round.busy());
    EXPECT_EQ(scene->mainView->displayNode()->actionByTag(1), nullptr);
}

TEST_F(Flow, FillStopsWhenTheSceneGoesMidway) {
    startScene();
    reachReviveOffer(fillBoard());
    tapNamed("n4");
    host.finishLatestVideo(true);
    frames(2);
    // Confirms that the fill is midway: the square is in, and the three-cell gap still waits for
    // the next tick.
    ASSERT_EQ(board()[0], "####...#");
    // The main view's node is watched apart from the scene because the fill's action runs on it;
    // an action that held on to either would keep it alive.
    engine::Weak<engine::Node> main(scene->mainView->displayNode());
    engine::Weak<GameScene> gone(scene.get());
    scene = nullptr;
    platform->director().replaceScene(engine::Scene::create());
    advance(1.5);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(main.expired()) << "nothing keeps the old screen running";
}

TEST_F(Flow, LossFoundRightAfterTheFillIsASecondLossWithNoRevive) {
    startScene();
    // The 3 x 3 piece fits in neither the holes nor the two rows the fill clears.
    reachReviveOffer(fillBoard(), 29);
    tapNamed("n4");
    host.finishLatestVideo(true);
    frames(2);
    // Covers the two later ticks, at about 0.32 s and 0.64 s; the last one clears the rows and
    // then finds that the 3 x 3 pieces still fit nowhere.
    advance(0.7);
    EXPECT_EQ(board()[0], "........");
    EXPECT_TRUE(scene->round.busy()) << "the new loss keeps the game locked";
    EXPECT_FALSE(scene->round.reviveAvailable);
    endNotice();
    advance(1.1);
    EXPECT_EQ(dialog("continue"), nullptr);
    // Together with the 1.1 s above this is 4.4 s after the second notice, just past the 4.3 s of
    // an ordinary end.
    advance(3.3);
    EXPECT_NE(dialog("game_over"), nullptr);
}

// ---------------------------------------------------------------- popup windows

TEST_F(Flow, PopupWindowsAreLetGoOnceTheyHaveLeftTheScreen) {
    startScene();
    DataUtil::getInstance()->updateRateStar(5);  // never asked to rate: no dialog in between
    std::vector<engine::Weak<ui::Window>> gone;
    // Several games in a row would let windows pile up if closed ones were kept. Each new game
    // makes the revive available again, so every round passes through both dialogs.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        reachReviveOffer(checkerBoard());
        gone.emplace_back(dialog("continue"));
        tapNamed("close");
        // Long enough for the offer's closing animation and the 4.3 s that follow it.
        advance(6);
        ui::Window* over = dialog("game_over");
        ASSERT_NE(over, nullptr);
        gone.emplace_back(over);
        EXPECT_EQ(scene->popupWindows.windows().size(), 1u) << "only the window on screen is held";
        tapNamed("n9");
        frames(2);
        EXPECT_TRUE(scene->popupWindows.windows().empty());
    }
    for (const auto& w : gone) EXPECT_TRUE(w.expired());
}

TEST_F(Flow, PopupWithoutAComponentIsNotMade) {
    startScene();
    // The package has no such component, so the call gives back null and must not leave an empty
    // entry in the list of held windows.
    EXPECT_EQ(scene->createPopupWindow("tessra", "no_such_dialog", {}), nullptr);
    EXPECT_TRUE(scene->popupWindows.windows().empty());
}

TEST_F(Flow, PopupCloseButtonPlaysAppearBackwardsThenCallsOnClose) {
    startScene();
    int closed = 0;
    auto w = scene->createPopupWindow("tessra", "continue", [&closed] { ++closed; });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->modal());
    EXPECT_TRUE(w->fullScreen());
    ui::Transition* appear = w->contentPane()->transition("appear");
    ASSERT_NE(appear, nullptr);
    w->show(scene->uiRoot.get());
    // The opening must be over before the tap, since closing runs the same transition in reverse
    // and therefore takes the same time again.
    advance(appear->duration() + 0.1);
    tapNamed("close");
    EXPECT_TRUE(w->isShowing()) << "still closing";
    // The callback waits for the end of the closing animation: it has not run while the window is
    // still showing, and has run exactly once after the window is gone.
    EXPECT_EQ(closed, 0);
    advance(appear->duration() + 0.1);
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace classictest
