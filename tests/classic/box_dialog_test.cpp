// The box opening dialog, played by taps: the one-reward and two-reward
// layouts, the free take, the video for four times the reward, the choice and
// the take-all video, the pile box, closing early, no video; then the chest
// opening and the flying icons that hand the props over.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "classic_fixture.h"
#include "platform/engine/sprite.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"

namespace classictest {
namespace {

// Drives the dialog through taps on named items and reads the outcome from the scene, the host's
// recorded events and the display nodes. The helpers put a box into a known state first, because
// dealt contents would otherwise vary.
class BoxDialogTest : public ClassicTest {
  protected:
    // The base set-up has to run before a scene can start. Both props are zeroed so that later
    // counts equal what the boxes gave, and the start's own events are dropped so that event
    // counts begin at 0.
    void SetUp() override {
        ClassicTest::SetUp();
        ASSERT_NE(startScene(), nullptr);
        scene->round.unlock();
        scene->props.hammer = scene->props.rotate = 0;
        scene->updateItems();
        host.events.clear();
    }

    // Stage 1 with its box ready and holding `amount` of `prop`.
    void readySingleBox(int prop, int amount) {
        // The contents are written last, after the reset and the added points, so neither step can
        // replace them. The prop left over is 3 - prop, which turns 1 into 2 and 2 into 1.
        scene->boxes.progressInterval = 1;
        scene->boxes.progress = 0;
        scene->boxes.firstBox.reset(false);
        scene->bindProgress();
        scene->addProgress(250);
        scene->boxes.firstBox.firstProp = prop;
        scene->boxes.firstBox.secondProp = 3 - prop;
        scene->boxes.firstBox.firstCount = amount;
    }
    // Stage 2 with its first box ready: `first` of hammers, `second` of rotates.
    void readyTwoRewardBox(int first, int second) {
        // The bar starts from 0 in stage 2, so the 350 points added below bring its first box to
        // ready. As with the single box, the rewards are set only after that.
        scene->boxes.progressInterval = 2;
        scene->boxes.progress = 0;
        scene->boxes.firstBox.reset(false);
        scene->boxes.secondBox.reset(false);
        scene->bindProgress();
        scene->addProgress(350);
        scene->boxes.firstBox.firstProp = 1;
        scene->boxes.firstBox.firstCount = first;
        scene->boxes.firstBox.secondProp = 2;
        scene->boxes.firstBox.secondCount = second;
    }
    // A pile of `boxes`, whose next box gives `amount` hammers.
    void pileOf(int boxes, int amount) {
        // bonus1 is kept one below the amount because a hammer box holds bonus1 + 1: for an amount
        // of 3 it is 2, and opening the box raises it to 3, so the next hammer box holds 4.
        scene->boxes.totalBoxes = boxes;
        scene->boxes.leftBox.firstProp = 1;
        scene->boxes.leftBox.secondProp = 2;
        scene->boxes.leftBox.bonus1 = amount - 1;
        scene->boxes.leftBox.firstCount = amount;
        scene->updateTotalBoxCount();
    }

    // Looks the window up afresh on each call, since a closed dialog may still be listed; only a
    // showing one counts. Null therefore means "no dialog open", and a pointer from an earlier
    // call should not be kept across taps or frames.
    ui::Window* dialog() const {
        for (ui::Window* w : scene->uiRoot->windows())
            if (w->name() == "open_box" && w->isShowing()) return w;
        return nullptr;
    }
    ui::Component* content() const { return dialog() ? dialog()->contentPane() : nullptr; }
    ui::Component* item(const char* name) const {
        return content() ? content()->child<ui::Component>(name) : nullptr;
    }
    // A missing component or controller gives a marker text instead of a crash, so a failed
    // comparison says what was absent.
    static std::string page(ui::Component* c, const char* controller) {
        ui::Controller* ctl = c ? c->controller(controller) : nullptr;
        return ctl ? ctl->selectedPage() : "<no controller>";
    }
    // What a reward item shows: prop page, selection, amount text.
    std::string shown(const char* name) const {
        // Joins the three parts into one text, such as "hammer yes x3", so that a single
        // comparison covers the prop, the selection and the amount.
        ui::Component* i = item(name);
        ui::Object* t = i ? i->child("n9") : nullptr;
        return page(i, "prop") + " " + page(i, "select") + " " + (t ? t->text() : "<no n9>");
    }
    // The count covers the sounds recorded so far, so tests that need only new ones take the
    // number beforehand and compare the difference.
    int soundCount(const std::string& file) const {
        auto s = playedSounds();
        return static_cast<int>(std::count(s.begin(), s.end(), file));
    }
    // The dim layers the animations put on the main view's display node.
    std::vector<engine::ColorLayer*> layers() const {
        // Both the node type and the z order 2000 must match, which keeps the view's other
        // children out of the count.
        std::vector<engine::ColorLayer*> out;
        for (const auto& n : scene->mainView->displayNode()->children())
            if (auto* l = dynamic_cast<engine::ColorLayer*>(n.get()); l && n->localZOrder() == 2000)
                out.push_back(l);
        return out;
    }
    // The length is read from the animation itself, so the waits in finishOpening() and
    // finishAll() follow the asset if it changes.
    static float openingSeconds() {
        auto skel = skeleton::SkeletonNode::create("baoxiang/tessra_box.json",
                                                   "baoxiang/tessra_box.atlas", 1.0f);
        return skel->animationDuration("show1");
    }
    // Runs the chest opening to its end (the icons then start to fly).
    void finishOpening() { advance(openingSeconds() + 0.1); }
    // Runs the opening and every icon's flight.
    void finishAll() { advance(openingSeconds() + 10 * 0.12 + 1.5); }
};

// Follows one free take through its stages: the box counts as opened at once, the chest plays, the
// icons fly, and only their landing adds to the prop. Checks between the stages catch a reward
// paid too early.
TEST_F(BoxDialogTest, AOneRewardBoxTakenFreeGivesItsAmountOnceTheIconsLand) {
    struct Case {
        bool video;
        const char *buttonsPage, *take;
        int prop, amount;
    };
    for (const Case& c :
         {Case{true, "up_gold_single", "n27", 1, 3}, Case{false, "up_silver", "n31", 2, 2}}) {
        SCOPED_TRACE(c.take);
        // Set before the dialog opens, because the page of buttons depends on whether a video is
        // there; the free take is n27 on one page and n31 on the other.
        host.rewardAd = c.video;
        scene->props.hammer = scene->props.rotate = 0;
        readySingleBox(c.prop, c.amount);
        host.events.clear();
        tapNamed("n33");
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(page(content(), "prop"), "prop_1");
        EXPECT_EQ(page(content(), "prop_button"), c.buttonsPage);
        EXPECT_EQ(shown("n14"), std::string(c.prop == 1 ? "hammer" : "rotate") + " yes x" +
                                    std::to_string(c.amount));
        EXPECT_TRUE(scene->boxes.firstBox.singleReward);

        const int openings = soundCount("sound/sfx_openBox.mp3");
        tapNamed(c.take);
        frames(1);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(host.count("get_success1"), 1);
        EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kOpened);
        EXPECT_FALSE(scene->mainView->child("n33")->visible());
        EXPECT_EQ(soundCount("sound/sfx_openBox.mp3"), openings + 1);
        EXPECT_EQ(layers().size(), 1u);

        finishOpening();
        // A reference, so the check after the flight sees the updated prop and not a copy of the
        // 0.
        int& count = c.prop == 1 ? scene->props.hammer : scene->props.rotate;
        EXPECT_EQ(count, 0) << "given before the icons landed";
        // The tips events, one per icon, are already out while the prop still stands at 0, so they
        // mark the launch and not the landing.
        EXPECT_EQ(host.count(c.prop == 1 ? "tips_received_hammer" : "tips_received"), c.amount);
        ASSERT_EQ(layers().size(), 1u);  // the opening's layer has gone, the icons' is up
        EXPECT_EQ(layers()[0]->childCount(), static_cast<size_t>(c.amount));
        advance(2);
        EXPECT_EQ(count, c.amount);
        EXPECT_EQ(c.prop == 1 ? scene->props.rotate : scene->props.hammer, 0);
        EXPECT_TRUE(layers().empty());
        ui::Object* button = scene->mainView->child(c.prop == 1 ? "n19" : "n20");
        auto* b = button->as<ui::Component>();
        EXPECT_EQ(b->child("n10")->text(), std::to_string(c.amount));
    }
    // Each delivery is counted.
    EXPECT_EQ(host.lastValue("boxgetnum_success"), "show_2");
    // Two boxes were delivered in the loop, and the running number is stored as text.
    EXPECT_EQ(DataUtil::getInstance()->getData("boxgetnum"), "2");
}

// Three hammers times four make 12, but only 10 icons fly, with 10 tips events and 10 landing
// sounds. The prop must still grow by the full 12, so the amount cannot be worked out from the
// icons.
TEST_F(BoxDialogTest, TheVideoGivesFourTimesTheRewardButFliesAtMostTenIcons) {
    readySingleBox(1, 3);
    tapNamed("n33");
    // Cleared after the dialog is open, so the events counted below come from the video button and
    // what follows it.
    host.events.clear();
    tapNamed("n28");
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].method, "showRewardAd");
    EXPECT_EQ(host.videos[0].tag, "reward");
    EXPECT_EQ(host.count("free_video_show"), 1);
    EXPECT_NE(dialog(), nullptr) << "the dialog waits for the video";

    host.finishLatestVideo(true);
    // The frames let the reported result take effect before the dialog and the box are checked.
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(host.count("get_success4"), 1);
    EXPECT_EQ(host.count("gift_ad_success"), 1);
    EXPECT_EQ(host.count("get_success1"), 0);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kOpened);

    finishOpening();
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(layers()[0]->childCount(), 10u);
    EXPECT_EQ(host.count("tips_received_hammer"), 10);
    advance(3);
    EXPECT_EQ(scene->props.hammer, 12);
    EXPECT_EQ(soundCount("sound/sfx_getprop.mp3"), 10);
    EXPECT_TRUE(layers().empty());
}

// Neither an unfinished video nor a missing one may use up the box: it stays ready, nothing flies,
// and the free take still works in the same dialog.
TEST_F(BoxDialogTest, AVideoNotWatchedToTheEndOrNotThereLeavesTheDialogOpen) {
    readySingleBox(2, 2);
    tapNamed("n33");
    tapNamed("n28");
    host.finishLatestVideo(false);
    frames(2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
    EXPECT_EQ(host.count("get_success4"), 0);
    EXPECT_TRUE(layers().empty());

    host.rewardAd = false;  // gone since the dialog opened
    // The unfinished video is already in this list, so the check is that its length does not grow.
    const size_t requests = host.videos.size();
    tapNamed("n28");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(host.videos.size(), requests);
    EXPECT_EQ(host.toasts, (std::vector<std::string>{"No video, try later."}));

    // The free reward is still there to take.
    tapNamed("n27");
    finishAll();
    EXPECT_EQ(scene->props.rotate, 2);
}

TEST_F(BoxDialogTest, ClosingTheDialogChangesNothing) {
    readySingleBox(1, 3);
    tapNamed("n33");
    tapNamed("close");
    // The limit of 300 frames ends the loop even if the dialog never closes; the check after it
    // then fails instead of hanging.
    for (int i = 0; i < 300 && dialog(); ++i) frames(1);  // the closing may play a transition
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
    EXPECT_TRUE(scene->mainView->child("n33")->visible());
    // Enough time passes for a whole opening and flight, so a reward started by mistake would have
    // arrived before the checks.
    finishAll();
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(host.count("get_success1"), 0);
    EXPECT_TRUE(layers().empty());
    // It opens again.
    tapNamed("n33");
    EXPECT_NE(dialog(), nullptr);
}

// The first reward is selected when the dialog opens, so taking without a choice gives one hammer.
// A tap on the other item moves the selection, and exactly one of the two stays marked.
TEST_F(BoxDialogTest, ATwoRewardBoxGivesTheChosenReward) {
    struct Case {
        std::vector<const char*> taps;
        int hammers, rotates;
    };
    // The last case goes to the second item and back, which shows that the latest tap decides, not
    // the first.
    for (const Case& c : {Case{{}, 1, 0}, Case{{"n16"}, 0, 3}, Case{{"n16", "n15"}, 1, 0}}) {
        SCOPED_TRACE(c.taps.size());
        scene->props.hammer = scene->props.rotate = 0;
        readyTwoRewardBox(1, 3);
        host.events.clear();
        tapNamed("n32");
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(page(content(), "prop"), "prop_2");
        EXPECT_EQ(page(content(), "prop_button"), "up_gold_double");
        EXPECT_EQ(shown("n15"), "hammer yes x1");
        EXPECT_EQ(shown("n16"), "rotate no x3");
        for (const char* t : c.taps) tapNamed(t);
        const bool firstChosen = c.hammers > 0;
        EXPECT_EQ(page(item("n15"), "select"), firstChosen ? "yes" : "no");
        EXPECT_EQ(page(item("n16"), "select"), firstChosen ? "no" : "yes");

        tapNamed("n27");
        frames(1);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(host.count("boxshow_choose1"), 1);
        EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kOpened);
        EXPECT_FALSE(scene->mainView->child("n32")->visible());
        finishAll();
        EXPECT_EQ(scene->props.hammer, c.hammers);
        EXPECT_EQ(scene->props.rotate, c.rotates);
    }
}

// Without a video the button only shows a message and sends no request. With one, both rewards are
// paid at their plain amounts, 2 and 3, not four times as in the one-reward box.
TEST_F(BoxDialogTest, TheTakeAllVideoGivesBothRewardsEachToItsProp) {
    readyTwoRewardBox(2, 3);
    tapNamed("n32");
    host.rewardAd = false;
    tapNamed("n30");
    EXPECT_TRUE(host.videos.empty());
    EXPECT_EQ(host.toasts, (std::vector<std::string>{"No video, try later."}));
    ASSERT_NE(dialog(), nullptr);

    host.rewardAd = true;
    tapNamed("n30");
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].tag, "reward");
    EXPECT_EQ(host.count("free_video_show"), 1);
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(host.count("boxshow_chooseall"), 1);
    EXPECT_EQ(host.count("gift_ad_success"), 1);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kOpened);
    finishOpening();
    EXPECT_EQ(layers().size(), 2u);  // one flight per reward
    advance(3);
    EXPECT_EQ(scene->props.hammer, 2);
    EXPECT_EQ(scene->props.rotate, 3);
    // A single box reaches show_2 here because each of the two flights counts as a delivery.
    EXPECT_EQ(host.lastValue("boxgetnum_success"), "show_2");
}

// A pile box has no free take in this test: it is paid only after a finished video, and the pile
// shrinks at that same moment, before the icons land.
TEST_F(BoxDialogTest, APileBoxOpensThroughAVideoAndGrowsTheNextOne) {
    pileOf(2, 3);
    tapNamed("n29");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(page(content(), "prop"), "prop_1");
    EXPECT_EQ(page(content(), "prop_button"), "down");
    EXPECT_EQ(shown("n14"), "hammer yes x3");

    host.rewardAd = false;
    tapNamed("n32");
    // The click and the request to show a video are recorded even though none is there;
    // free_video_show is not, as its count is still 1 after the second tap.
    EXPECT_EQ(host.count("recyclebox_get_click"), 1);
    EXPECT_EQ(host.count("video_shown_to_recycle"), 1);
    EXPECT_EQ(host.toasts, (std::vector<std::string>{"No video, try later."}));
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(scene->boxes.totalBoxes, 2);

    host.rewardAd = true;
    tapNamed("n32");
    EXPECT_EQ(host.count("free_video_show"), 1);
    ASSERT_EQ(host.videos.size(), 1u);
    EXPECT_EQ(host.videos[0].tag, "reward");
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(host.count("gift_ad_success"), 1);
    EXPECT_EQ(host.count("video_recycle_success"), 1);
    EXPECT_EQ(scene->boxes.totalBoxes, 1);
    auto* pile = scene->mainView->child<ui::Component>("n29");
    EXPECT_EQ(pile->child("n5")->text(), "1");
    // The hammer amount grew; the next box is dealt with the grown amounts.
    EXPECT_EQ(scene->boxes.leftBox.bonus1, 3);
    EXPECT_TRUE(scene->boxes.leftBox.singleReward);
    // Either prop may be dealt next, so both outcomes are allowed for: a hammer box holds bonus1 +
    // 1 = 4, a rotate box 3.
    EXPECT_EQ(scene->boxes.leftBox.firstCount, scene->boxes.leftBox.firstProp == 1 ? 4 : 3);
    finishAll();
    EXPECT_EQ(scene->props.hammer, 3);

    // The last box empties the pile, which hides.
    pileOf(1, 2);
    tapNamed("n29");
    tapNamed("n32");
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(scene->boxes.totalBoxes, 0);
    EXPECT_FALSE(pile->visible());
    EXPECT_FALSE(pile->touchable());
    finishAll();
    // The props were not reset between the two boxes, so this is the 3 from the first plus the 2
    // from the last.
    EXPECT_EQ(scene->props.hammer, 5);
}

// The button can be tapped twice before any result arrives, which leaves two requests open. Both
// then report success, and the box must pay 2 x 4 = 8 once, not 16.
TEST_F(BoxDialogTest, RewardsThatReportTwiceArePaidOnce) {
    readySingleBox(1, 2);
    tapNamed("n33");
    tapNamed("n28");
    tapNamed("n28");
    ASSERT_EQ(host.videos.size(), 2u);
    host::rr(true, host.videos[0].id);
    host::rr(true, host.videos[1].id);
    frames(2);
    EXPECT_EQ(host.count("get_success4"), 1);
    finishAll();
    EXPECT_EQ(scene->props.hammer, 8);
}

// The dialog was opened for a box that no longer stands on the bar when the reward is taken. The
// player still gets the hammer shown, but the boxes of stage 2 must stay locked and not be marked
// as opened in its place.
TEST_F(BoxDialogTest, ABarThatMovesOnWhileTheDialogIsOpenKeepsItsNewBoxes) {
    readySingleBox(1, 1);
    tapNamed("n33");
    // Points arriving meanwhile (a hammer strike clearing lines) fill the bar:
    // the ready box goes to the pile and stage 2 begins.
    scene->addProgress(500);
    ASSERT_EQ(scene->boxes.progressInterval, 2);
    EXPECT_EQ(scene->boxes.totalBoxes, 1);
    tapNamed("n27");
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kLocked);
    EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kLocked);
    finishAll();
    EXPECT_EQ(scene->props.hammer, 1);
}

// Calls the flight directly, without dialog or chest, to check the number of icons, their start
// point, where they land and the amount paid.
TEST_F(BoxDialogTest, IconsFlyFromTheMiddleToTheirPropButton) {
    struct Case {
        int prop, amount, icons;
        const char* button;
    };
    // Amounts 10 and 11 lie on either side of the icon limit, 25 goes well past it, and 0 must
    // create no layer at all.
    for (const Case& c : {Case{1, 1, 1, "n19"}, Case{2, 10, 10, "n20"}, Case{1, 11, 10, "n19"},
                          Case{2, 25, 10, "n20"}, Case{1, 0, 0, "n19"}}) {
        SCOPED_TRACE(std::to_string(c.prop) + " x " + std::to_string(c.amount));
        scene->props.hammer = scene->props.rotate = 0;
        host.events.clear();
        const int landings = soundCount("sound/sfx_getprop.mp3");
        scene->flyPropAni(c.prop, c.amount);
        EXPECT_EQ(host.count(c.prop == 1 ? "tips_received_hammer" : "tips_received"), c.icons);
        if (c.icons == 0) {
            EXPECT_TRUE(layers().empty());
            continue;
        }
        ASSERT_EQ(layers().size(), 1u);
        engine::ColorLayer* layer = layers()[0];
        ASSERT_EQ(layer->childCount(), static_cast<size_t>(c.icons));
        const engine::Size size = layer->contentSize();
        engine::Node* first = layer->children()[0].get();
        EXPECT_NEAR(first->position().x, size.width * 0.5f, 0.01);
        EXPECT_NEAR(first->position().y, size.height * 2 / 3, 0.01);
        EXPECT_TRUE(dynamic_cast<engine::Sprite*>(first));

        // Follow the first icon until it lands on its button's point (42, 42).
        engine::Weak<engine::Node> icon(first);
        engine::Vec2 last = first->convertToWorldSpace({0, 0});
        // Conversion to world space starts from the node's corner, so the offset to the anchor is
        // added to follow the point that moves along the path.
        const engine::Vec2 anchorOffset{first->contentSize().width * first->anchorPoint().x,
                                        first->contentSize().height * first->anchorPoint().y};
        for (int i = 0; i < 120 && icon.get(); ++i) {
            // Stored before the frame runs, because the icon may be gone after it; last then holds
            // the final place where it was seen.
            last = icon.get()->convertToWorldSpace(anchorOffset);
            frames(1);
        }
        EXPECT_EQ(icon.get(), nullptr) << "the icon never landed";
        const engine::Vec2 target = scene->mainView->child(c.button)->localToWorld({42, 42});
        // Within the last frame's step of the curve (a y-flipped target would
        // be the height of the screen away).
        EXPECT_LT(std::hypot(last.x - target.x, last.y - target.y), 120.0f);
        advance(2);
        // With 25 of a prop only 10 icons land, yet the prop must rise by all 25.
        EXPECT_EQ(c.prop == 1 ? scene->props.hammer : scene->props.rotate, c.amount);
        EXPECT_EQ(soundCount("sound/sfx_getprop.mp3") - landings, c.icons);
        EXPECT_TRUE(layers().empty());
    }
}

// The request outlives the scene that made it, so its late result must neither pay, nor play the
// chest sound, nor reach into the destroyed scene.
TEST_F(BoxDialogTest, NothingOfAGoneSceneRunsAfterIt) {
    // A video result that arrives after the scene has gone.
    readySingleBox(1, 2);
    tapNamed("n33");
    tapNamed("n28");
    platform->director().replaceScene(engine::Scene::create());
    // The fixture's pointer is cleared because the scene it named has been replaced; scene helpers
    // must not be used from here on.
    scene = nullptr;
    frames(2);
    const int openings = soundCount("sound/sfx_openBox.mp3");
    host.finishLatestVideo(true);
    frames(2);
    EXPECT_EQ(host.count("get_success4"), 0);
    EXPECT_EQ(soundCount("sound/sfx_openBox.mp3"), openings);
}

TEST_F(BoxDialogTest, TheSceneCanGoWhileTheIconsAreInTheAir) {
    readySingleBox(1, 5);
    tapNamed("n33");
    tapNamed("n27");
    finishOpening();
    // Half a second into the flight no icon has landed yet, which the count of 0 below confirms,
    // so the scene goes while all five are still on their way.
    advance(0.5);
    const int landings = soundCount("sound/sfx_getprop.mp3");
    EXPECT_EQ(landings, 0);
    platform->director().replaceScene(engine::Scene::create());
    scene = nullptr;
    frames(2);
    // Long enough for every icon to have landed, so a callback that survived the scene would have
    // played its sound by now.
    advance(3);
    EXPECT_EQ(soundCount("sound/sfx_getprop.mp3"), landings);
}

}  // namespace
}  // namespace classictest
