// Props: the hammer strike, rotate mode and tap-to-turn, the rewarded videos
// that grant a prop, the buttons' pages and counts, and the free-video count.
// Buttons and pieces are driven by real touches.
#include <algorithm>
#include <string>
#include <vector>

#include "classic_fixture.h"
#include "platform/ui/controller.h"

namespace classictest {
namespace {

// Fourteen rows of eight empty cells, used both as input for setBoard() and as the result expected
// from board().
const std::vector<std::string> kEmpty(14, "........");

// Starts each test from the same state: unlocked round, zero score, no hammers or rotates, both
// prop modes off, an empty board and three known pieces. Tests write the prop counts straight into
// the scene, so they call updateItems() or bindItems() themselves where the buttons must match
// before the next step.
class PropsTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        ASSERT_NE(startScene(), nullptr);
        scene->round.unlock();
        scene->scores.score = 0;
        scene->props.hammer = scene->props.rotate = 0;
        scene->props.rotateMode = scene->props.bombMode = false;
        // The board is emptied before the tray is filled because setTray() can itself arm rotate
        // mode when a piece fits only after a turn, as the automatic rotate test below relies on.
        setBoard(kEmpty);
        // Small pieces that fit anywhere on an empty board: one cell, two
        // side by side, three in an L.
        setTray({0, 1, 5});
        scene->updateItems();
        // Cleared last, so that events logged while the scene starts do not count towards a test's
        // expectations.
        host.events.clear();
    }

    // A null object, a non-component or an unknown controller gives a readable placeholder, so a
    // wrong lookup fails the comparison with a message instead of dereferencing null.
    std::string page(ui::Object* o, const char* controller) const {
        auto* c = o ? o->as<ui::Component>() : nullptr;
        ui::Controller* ctl = c ? c->controller(controller) : nullptr;
        return ctl ? ctl->selectedPage() : "<no controller>";
    }
    std::string countText(ui::Button* b) const {
        ui::Object* t = b ? b->child("n10") : nullptr;
        return t ? t->text() : "<no n10>";
    }
    std::vector<std::string> holderPages() const {
        std::vector<std::string> out;
        for (size_t k = 0; k < scene->tray.size(); ++k) out.push_back(page(scene->tray.holder(k), "three_blocks"));
        return out;
    }
    // An empty slot reads as -1, which no resting angle can equal. The cast drops the fraction, so
    // a piece still turning at 89.9 degrees reads as 89 and does not pass for 90.
    std::vector<int> rotations() const {
        std::vector<int> out;
        for (const auto& p : scene->tray) out.push_back(p ? static_cast<int>(p->rotation()) : -1);
        return out;
    }
    // A touch that begins and ends on a tray slot without lifting the piece.
    void tapSlot(int slot) {
        // Only one frame runs after the tap, so the 0.1 s turn it may start is still in progress
        // on return. Callers that need the final angle run eight more frames.
        platform->tap(slotCenter(slot));
        frames(1);
    }
    int soundCount(const std::string& file) const {
        auto s = playedSounds();
        return static_cast<int>(std::count(s.begin(), s.end(), file));
    }
};

TEST_F(PropsTest, ButtonsShowTheCountsAndTheirPages) {
    struct Case {
        int hammers, rotates;
        const char *hammerPage, *rotatePage;
    };
    // Each button's page depends only on its own count: zero gives the off page, anything above
    // gives the on page. The 12 also checks that a two-digit count is shown whole.
    for (const Case& c : {Case{0, 0, "hammerOff", "rotateOff"}, Case{3, 0, "hammerOn", "rotateOff"},
                          Case{0, 12, "hammerOff", "rotateOn"}, Case{1, 2, "hammerOn", "rotateOn"}}) {
        scene->props.hammer = c.hammers;
        scene->props.rotate = c.rotates;
        scene->updateItems();
        EXPECT_EQ(page(scene->hammerButton, "bt_main_prop"), c.hammerPage);
        EXPECT_EQ(page(scene->rotateButton, "bt_main_prop"), c.rotatePage);
        EXPECT_EQ(countText(scene->hammerButton), std::to_string(c.hammers));
        EXPECT_EQ(countText(scene->rotateButton), std::to_string(c.rotates));
    }
    ASSERT_NE(scene->bombEffect, nullptr);
    EXPECT_FALSE(scene->bombEffect->visible());
}

TEST_F(PropsTest, BindingAgainNeverDoublesAClickHandler) {
    scene->props.rotate = 1;
    scene->bindItems();
    scene->bindItems();
    // Two rotate handlers would arm and disarm in the same click.
    tapNamed("n20");
    EXPECT_TRUE(scene->props.rotateMode);
    // With three hammers in stock, a second deduction from the same click would show as 1 here
    // instead of 2.
    scene->props.hammer = 3;
    scene->bindItems();
    tapNamed("n19");
    EXPECT_EQ(scene->props.hammer, 2);
    EXPECT_EQ(host.count("tips_consumed_hammer"), 1);
}

// Follows one strike through a chain: fall, clear, fall again. Both loose blocks are in column 0,
// the only gap in row 13, so the lower one completes the row and the upper one ends up in its
// place.
TEST_F(PropsTest, HammerMakesEveryBlockFallAndClearsUntilNothingCompletes) {
    std::vector<std::string> rows = kEmpty;
    rows[3] = "#.......";   // falls to row 12, then to 13 after the first clear
    rows[5] = "#.......";   // falls to row 13 and completes it
    rows[13] = ".#######";
    setBoard(rows);
    scene->props.hammer = 2;
    scene->updateItems();
    tapNamed("n19");
    EXPECT_TRUE(scene->props.hammerMode);
    // The hammer is paid for at the click, well before the blow lands, so the count, the label and
    // the event are all checked while the strike is still running.
    EXPECT_EQ(scene->props.hammer, 1);
    EXPECT_EQ(countText(scene->hammerButton), "1");
    EXPECT_EQ(host.count("tips_consumed_hammer"), 1);
    // A second click during the strike does nothing.
    advance(0.3);
    tapNamed("n19");
    EXPECT_EQ(scene->props.hammer, 1);
    EXPECT_EQ(host.count("tips_consumed_hammer"), 1);

    advance(0.4);  // the blow lands at 0.8 s
    EXPECT_EQ(soundCount("sound/sfx_hammer.mp3"), 1);
    // Long enough for the blow, the first fall, the clear and the second fall. hammerMode stays on
    // through the whole chain and goes off only when no line completes any more.
    advance(4);
    EXPECT_FALSE(scene->props.hammerMode);
    std::vector<std::string> want = kEmpty;
    want[13] = "#.......";
    EXPECT_EQ(board(), want);
    EXPECT_EQ(soundCount("sound/sfx_1.mp3"), 1);
    // One line scores 5 * 1 * 2 = 10. The blocks that fell add nothing, unlike the cells of a
    // piece placed by hand.
    EXPECT_EQ(scene->scores.score, 10);

    // The strike is over: the hammer works again.
    tapNamed("n19");
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(page(scene->hammerButton, "bt_main_prop"), "hammerOff");
}

// One click on a prop button with none in stock. The shown event is expected whatever the outcome;
// the granted events are expected once each if the video was watched and not at all if it was
// closed early.
struct VideoCase {
    const char* button;
    bool rewarded;
    const char* shownEvent;
    std::vector<const char*> grantedEvents;
};

TEST_F(PropsTest, VideoGrantsExactlyOnePropWhenWatchedAndNothingWhenClosedEarly) {
    const VideoCase cases[] = {
        {"n19", true, "video_shown_to_hammer", {"tips_received_hammer", "video_hammer_success"}},
        {"n19", false, "video_shown_to_hammer", {"tips_received_hammer", "video_hammer_success"}},
        {"n20", true, "video_shown_to_tips", {"tips_received", "video_spin_success"}},
        {"n20", false, "video_shown_to_tips", {"tips_received", "video_spin_success"}},
    };
    // Runs across all the cases, because the free-video count is saved and grows with each offer:
    // show_1 up to show_4.
    int offers = 0;
    for (const VideoCase& vc : cases) {
        SCOPED_TRACE(std::string(vc.button) + (vc.rewarded ? " watched" : " closed early"));
        const bool hammer = std::string(vc.button) == "n19";
        // A click offers a video only when its prop has run out, so the prop granted by the
        // previous case has to be removed first.
        scene->props.hammer = scene->props.rotate = 0;
        scene->updateItems();
        host.events.clear();
        host.videos.clear();
        tapNamed(vc.button);
        ++offers;
        ASSERT_EQ(host.videos.size(), 1u);
        EXPECT_EQ(host.videos[0].method, "showRewardAd");
        EXPECT_EQ(host.videos[0].tag, "default");
        EXPECT_EQ(host.count(vc.shownEvent), 1);
        EXPECT_EQ(host.lastValue("free_video_show"), "show_" + std::to_string(offers));
        EXPECT_EQ(hammer ? scene->props.hammer : scene->props.rotate, 0);  // nothing before the result

        host.finishLatestVideo(vc.rewarded);
        frames(2);
        const int granted = vc.rewarded ? 1 : 0;
        EXPECT_EQ(hammer ? scene->props.hammer : scene->props.rotate, granted);
        EXPECT_EQ(countText(hammer ? scene->hammerButton : scene->rotateButton), std::to_string(granted));
        for (const char* e : vc.grantedEvents) EXPECT_EQ(host.count(e), granted) << e;
        // A granted prop is owned, not used.
        EXPECT_FALSE(scene->props.hammerMode);
        EXPECT_FALSE(scene->props.rotateMode);
    }
    // All four offers are counted although only two were rewarded: the count goes up when the
    // video is offered, not when it is watched.
    EXPECT_EQ(DataUtil::getInstance()->getData("freeVideo"), "4");
}

TEST_F(PropsTest, NoVideoShowsTheToastAndChangesNothing) {
    host.rewardAd = false;
    for (const char* button : {"n19", "n20"}) {
        SCOPED_TRACE(button);
        host.toasts.clear();
        tapNamed(button);
        ASSERT_EQ(host.toasts.size(), 1u);
        EXPECT_EQ(host.toasts[0], "No video, try later.");
    }
    EXPECT_TRUE(host.videos.empty());
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(scene->props.rotate, 0);
    // The key is still absent, not "0": an offer that could not be shown is not counted.
    EXPECT_FALSE(DataUtil::getInstance()->getData("freeVideo").has_value());
}

// The reward callback is still pending when its scene goes away, so it has to cope with a
// destroyed scene. The test holds its own reference, which must be dropped as well or the scene
// would stay alive and the case would not be exercised.
TEST_F(PropsTest, VideoResultAfterTheSceneIsGoneIsIgnored) {
    tapNamed("n19");
    ASSERT_EQ(host.videos.size(), 1u);
    platform->director().replaceScene(engine::Scene::create());
    frames(2);
    scene = nullptr;  // the classic scene is destroyed here
    frames(1);
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(host.count("tips_received_hammer"), 0);
}

TEST_F(PropsTest, PropButtonsAreIgnoredWhileBusyOrBeforeTheirLesson) {
    // One of each in stock, so an accepted click would spend a hammer or arm the mode, and an
    // ignored one is told apart from a click that merely had nothing to use.
    scene->props.hammer = scene->props.rotate = 1;
    scene->round.lock();
    tapNamed("n19");
    tapNamed("n20");
    EXPECT_EQ(scene->props.hammer, 1);
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_FALSE(scene->props.rotateMode);
    scene->round.unlock();

    // Step 3 is left out here and step 2 from the rotate list below. Step 2 is the rotate lesson,
    // where that button does respond, as the next test shows.
    for (int step : {-1, 0, 1, 2}) {
        SCOPED_TRACE(step);
        scene->lessons.teachStep = step;
        tapNamed("n19");
        EXPECT_EQ(scene->props.hammer, 1);
        EXPECT_FALSE(scene->props.hammerMode);
    }
    for (int step : {-1, 0, 1, 3}) {
        SCOPED_TRACE(step);
        scene->lessons.teachStep = step;
        tapNamed("n20");
        EXPECT_FALSE(scene->props.rotateMode);
    }
    EXPECT_TRUE(host.videos.empty());
    EXPECT_TRUE(host.toasts.empty());
}

TEST_F(PropsTest, RotateLessonArmsTheModeOnceWhateverTheCount) {
    setTray({-1, 5, -1});
    scene->lessons.teachStep = 2;
    // Outside the lesson a count of zero would lead to a video offer. In the lesson the mode is
    // armed for free, hence the check that no video was requested.
    scene->props.rotate = 0;
    tapNamed("n20");
    EXPECT_TRUE(scene->props.rotateMode);
    tapNamed("n20");  // a second click does not disarm the lesson
    EXPECT_TRUE(scene->props.rotateMode);
    EXPECT_TRUE(host.videos.empty());
}

TEST_F(PropsTest, TapInRotateModeTurnsThePiece) {
    scene->props.rotate = 1;
    tapNamed("n20");
    ASSERT_TRUE(scene->props.rotateMode);
    EXPECT_EQ(holderPages(), (std::vector<std::string>{"rotate", "rotate", "rotate"}));

    tapSlot(2);
    EXPECT_LT(scene->tray[2]->rotation(), 90.0f);  // a 0.1 s turn
    frames(8);
    EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 90}));
    EXPECT_EQ(soundCount("sound/sfx_rotate.mp3"), 1);
    tapSlot(2);
    frames(8);
    tapSlot(0);
    frames(8);
    // Slot 2 has had two turns and slot 0 one, which shows that each piece keeps its own angle and
    // that a tap leaves the others alone.
    EXPECT_EQ(rotations(), (std::vector<int>{90, 0, 180}));
    // Four turns come back to 0, never 360.
    for (int i = 0; i < 2; ++i) {
        tapSlot(2);
        frames(8);
    }
    EXPECT_EQ(scene->tray[2]->rotation(), 0.0f);
    // One sound per finished turn: four for slot 2 and one for slot 0.
    EXPECT_EQ(soundCount("sound/sfx_rotate.mp3"), 5);
    EXPECT_FALSE(scene->tray[2]->disabled);
    // Pieces do not move while they turn.
    EXPECT_EQ(scene->tray[2]->position(), scene->tray.home(2));
}

TEST_F(PropsTest, TapOutsideRotateModeTurnsNothing) {
    tapSlot(1);
    frames(8);
    EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(soundCount("sound/sfx_rotate.mp3"), 0);
}

// A tap during a turn must not add 90 to the angle reached so far. If the piece stood at 45, that
// would leave it at 135; instead the first turn jumps to its end at 90 and the second runs from
// there to 180.
TEST_F(PropsTest, SecondTapDuringATurnFinishesItAtOnceAndTurnsAgain) {
    scene->props.rotate = 1;
    tapNamed("n20");
    tapSlot(1);
    frames(2);
    const float midway = scene->tray[1]->rotation();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 90.0f);
    tapSlot(1);
    EXPECT_GE(scene->tray[1]->rotation(), 90.0f);
    EXPECT_EQ(soundCount("sound/sfx_rotate.mp3"), 1);  // the first turn's end
    frames(8);
    EXPECT_EQ(scene->tray[1]->rotation(), 180.0f);
    EXPECT_EQ(soundCount("sound/sfx_rotate.mp3"), 2);
}

TEST_F(PropsTest, DisarmingReturnsThePiecesWithoutUsingAProp) {
    scene->props.rotate = 1;
    tapNamed("n20");
    tapSlot(0);
    frames(8);
    tapSlot(0);
    frames(8);
    tapSlot(1);
    // Slot 1 is caught partway on purpose: its unfinished turn must be dropped, or it would carry
    // on to 90 after the mode has ended.
    frames(2);  // still turning when the mode is disarmed
    ASSERT_EQ(scene->tray[0]->rotation(), 180.0f);
    tapNamed("n20");
    EXPECT_FALSE(scene->props.rotateMode);
    frames(10);
    EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 0}));
    // A rotate is paid for when a piece is placed, not when the mode is armed or a piece is
    // turned, so backing out costs nothing.
    EXPECT_EQ(scene->props.rotate, 1);
    EXPECT_EQ(host.count("tips_consumed"), 0);
    EXPECT_EQ(holderPages(), (std::vector<std::string>{"normal", "normal", "normal"}));
}

// The price is for placing while the mode is armed, whichever piece is used. Here slot 2 is turned
// but the unturned slot 0 is placed: the count still goes from 2 to 1, the mode ends and slot 2
// loses its turn.
TEST_F(PropsTest, PlacingAPieceInRotateModeUsesOnePropEvenUnturned) {
    scene->props.rotate = 2;
    tapNamed("n20");
    tapSlot(2);
    frames(8);
    ASSERT_EQ(rotations(), (std::vector<int>{0, 0, 90}));
    dragTo(0, 6, 3);  // the single cell, not turned
    frames(10);
    EXPECT_EQ(board()[6], "...#....");
    EXPECT_EQ(scene->tray[0], nullptr);
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_EQ(scene->props.rotate, 1);
    EXPECT_EQ(countText(scene->rotateButton), "1");
    EXPECT_EQ(host.count("tips_consumed"), 1);
    EXPECT_EQ(host.lastValue("tips_consumed"), "default,default");
    EXPECT_EQ(rotations(), (std::vector<int>{-1, 0, 0}));  // the others turn back
    EXPECT_EQ(holderPages(), (std::vector<std::string>{"normal", "normal", "normal"}));
}

TEST_F(PropsTest, AnArmedModeWithNoPropLeftNeverTakesTheCountBelowZero) {
    scene->props.rotate = 1;
    tapNamed("n20");
    scene->props.rotate = 0;  // what a reset of the counts used to leave behind
    // The placement would normally take one rotate, which from zero would give -1. The mode must
    // still end, with the count held at 0.
    dragTo(0, 6, 3);
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_EQ(scene->props.rotate, 0);
}

TEST_F(PropsTest, AutomaticRotateThenATapLetsTheTurnedPieceBePlaced) {
    std::vector<std::string> rows(14, "########");
    // Column 6 is open in rows 4 to 8 and everything else is filled, so the flat bar of five fits
    // nowhere but the upright one fits exactly. With a rotate in stock, setTray() therefore arms
    // the mode by itself and marks the piece disabled until it is turned.
    for (int r = 4; r <= 8; ++r) rows[r] = "######.#";  // a vertical hole of five
    setBoard(rows);
    scene->props.rotate = 1;
    setTray({10, -1, -1});  // five in a row
    ASSERT_TRUE(scene->props.rotateMode);
    EXPECT_TRUE(scene->tray[0]->disabled);
    tapSlot(0);
    frames(8);
    EXPECT_EQ(scene->tray[0]->rotation(), 90.0f);
    EXPECT_FALSE(scene->tray[0]->disabled);  // re-examined with the turn
    dragTo(0, 4, 6);  // turned by 90 its cells go down from the first
    // Placed: the board is full, so all 14 rows and 8 columns clear at once.
    EXPECT_EQ(board(), kEmpty);
    // Five points for the cells, then 5 * 22 * 23 = 2530 for 14 rows and 8 columns counted
    // together as 22 lines, 2535 in all.
    EXPECT_EQ(scene->scores.score, 5 + 5 * 22 * 23);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_FALSE(scene->round.busy());
}

TEST_F(PropsTest, BombModeExcludesRotateMode) {
    scene->props.rotate = 1;
    tapNamed("n20");
    tapSlot(0);
    frames(8);
    scene->startUseBomb();
    EXPECT_TRUE(scene->props.bombMode);
    EXPECT_FALSE(scene->props.rotateMode);
    // No frame runs between arming the bomb and this check, so the turned piece must be back at 0
    // at once.
    EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 0}));
    setTray({0, -1, 5});
    scene->updateItems();
    // The empty middle slot keeps its normal page; only holders with a piece show the bomb.
    EXPECT_EQ(holderPages(), (std::vector<std::string>{"bomb", "normal", "bomb"}));
    scene->startUseRot();
    EXPECT_FALSE(scene->props.bombMode);
    EXPECT_TRUE(scene->props.rotateMode);
    scene->startUseRot();
    scene->startUseBomb();
    scene->props.bomb = 2;
    scene->onUseBomb();
    // Using the bomb ends the mode and takes one from the count, 2 to 1.
    EXPECT_FALSE(scene->props.bombMode);
    EXPECT_EQ(scene->props.bomb, 1);
}

TEST_F(PropsTest, FreeVideoOffersAreCounted) {
    DataUtil::getInstance()->updateData("freeVideo", "7");
    scene->trackRewardVideo();
    EXPECT_EQ(host.lastValue("free_video_show"), "show_8");
    EXPECT_EQ(DataUtil::getInstance()->getData("freeVideo"), "8");
    // The count is stored as text. A value that is not a number is treated as zero, so the next
    // offer is reported as show_1.
    DataUtil::getInstance()->updateData("freeVideo", "seven");
    scene->trackRewardVideo();
    EXPECT_EQ(host.lastValue("free_video_show"), "show_1");
}

}  // namespace
}  // namespace classictest
