// The progress bar and the reward boxes: the marks at which boxes become
// ready in each stage, the full bar that sends ready boxes to the pile and
// starts the next stage, the pile's count, the flying chest, the hand guide,
// the click rules, and the bar and boxes across a restart.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "classic_fixture.h"
#include "platform/engine/sprite.h"
#include "platform/ui/controller.h"

namespace classictest {
namespace {

// Drives a running classic scene through addProgress, simulated taps and app restarts, and
// compares two things after each step: the values in scene->boxes and what the buttons, bar, pile
// and sprites show. Many tests begin with atStage, which writes the stage and points directly and
// then rebinds the views. From there addProgress carries the points past the marks and over a full
// bar. The helpers find views by child name and sprites by z-order, so they depend on the layout's
// names and the scene's layer numbers.
class BoxesTest : public ClassicTest {
  protected:
    // The base set-up has to run first because it creates the platform and the host that
    // startScene needs. The round is unlocked since a locked one ignores box clicks, and the log
    // is emptied so that event counts leave out what the start itself sent.
    void SetUp() override {
        ClassicTest::SetUp();
        ASSERT_NE(startScene(), nullptr);
        scene->round.unlock();
        host.events.clear();
    }

    // The bar at stage `stage` holding `points`, with two fresh locked boxes.
    void atStage(int stage, int points = 0) {
        // These writes bypass addProgress, so no mark is passed and no box becomes ready, even if
        // the points given are beyond one. bindProgress comes last so that the views are bound to
        // the finished values.
        scene->boxes.progressInterval = stage;
        scene->boxes.progress = points;
        scene->boxes.firstBox.reset(false);
        scene->boxes.secondBox.reset(false);
        scene->bindProgress();
    }

    // A missing object, a non-component or an unknown controller gives a text that matches no page
    // name, so the comparison fails with a readable message instead of a null access.
    static std::string page(ui::Object* o, const char* controller) {
        auto* c = o ? o->as<ui::Component>() : nullptr;
        ui::Controller* ctl = c ? c->controller(controller) : nullptr;
        return ctl ? ctl->selectedPage() : "<no controller>";
    }
    // Counts over the list of played files, which a test may have added to earlier; a test that
    // loops takes a count first and compares the difference.
    int soundCount(const std::string& file) const {
        auto s = playedSounds();
        return static_cast<int>(std::count(s.begin(), s.end(), file));
    }
    ui::Object* main(const char* name) const { return scene->mainView->child(name); }
    ui::Object* pile() const { return main("n29"); }
    std::string pileCount() const {
        auto* c = pile() ? pile()->as<ui::Component>() : nullptr;
        ui::Object* t = c ? c->child("n5") : nullptr;
        return t ? t->text() : "<no n5>";
    }
    // Sprites the scene put on the main view's display node at z-order z.
    std::vector<engine::Sprite*> spritesAt(int z) const {
        // Only direct children of the display node are looked at. The pointers are borrowed from
        // the scene graph, so one kept across frames may dangle once its sprite is removed.
        std::vector<engine::Sprite*> out;
        for (const auto& n : scene->mainView->displayNode()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(n.get()); s && n->localZOrder() == z)
                out.push_back(s);
        return out;
    }
    // The world position of a node's anchor point.
    static engine::Vec2 worldAnchor(const engine::Node* n) {
        // An anchor point is a fraction of the node's size, so it is scaled first: a 60 by 40 node
        // anchored at (0.5, 0.5) gives the local point (30, 20).
        const engine::Size s = n->contentSize();
        return n->convertToWorldSpace(
            {s.width * n->anchorPoint().x, s.height * n->anchorPoint().y});
    }
    bool dialogOpen() const {
        // Being in the window list is not enough: a window counts as open only if it is also
        // showing.
        for (ui::Window* w : scene->uiRoot->windows())
            if (w->name() == "open_box" && w->isShowing()) return true;
        return false;
    }
};

TEST_F(BoxesTest, BoxesBecomeReadyAtTheirMarksInEachStage) {
    // Marks in points: one box at half the bar; two boxes at 0.35 and 0.65.
    struct Case {
        // The maximum grows by 500 a stage, and the marks follow from it: stage 3 has 1500 points,
        // so 0.35 and 0.65 of it are 525 and 975. A secondMark of 0 stands for no second box and
        // is not read.
        int stage;
        bool two;
        int max, firstMark, secondMark;
    };
    for (const Case& c : {Case{1, false, 500, 250, 0}, Case{2, true, 1000, 350, 650},
                          Case{3, true, 1500, 525, 975}, Case{4, false, 2000, 1000, 0},
                          Case{5, true, 2500, 875, 1625}, Case{7, false, 3500, 1750, 0}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        atStage(c.stage);
        host.events.clear();
        // The event log is cleared for each case but the played sounds are not, so the chimes of
        // earlier stages are subtracted below.
        const int chimes = soundCount("sound/sfx_chestOn.mp3");
        EXPECT_EQ(scene->boxes.twoBoxes, c.two);
        EXPECT_EQ(page(scene->mainView.get(), "progressbar_box"), c.two ? "two_box" : "one_box");
        EXPECT_EQ(scene->getMaxProgress(), c.max);
        ASSERT_NE(scene->boxBar.progressBar, nullptr);
        EXPECT_EQ(scene->boxBar.progressBar->max(), static_cast<float>(c.max));
        // A one-box stage shows its box on n33, while a two-box stage uses n32 and n34; firstBox
        // is therefore behind a different button depending on the stage.
        ui::Object* first = c.two ? main("n32") : main("n33");

        // Stops one point short, so the single point added next shows that the mark itself already
        // counts. In stage 2 this is 349 and then 350.
        scene->addProgress(c.firstMark - 1);
        EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kLocked);
        EXPECT_EQ(page(first, "bt_main_barBox"), "barBox_off");
        scene->addProgress(1);
        EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
        EXPECT_EQ(page(first, "bt_main_barBox"), "barBox_on");
        EXPECT_TRUE(first->visible());
        if (c.two) {
            EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kLocked);
            // The bar already stands at the first mark, so only the difference is added: in stage
            // 2, 650 - 350 - 1 = 299 brings it to 649, still one short.
            scene->addProgress(c.secondMark - c.firstMark - 1);
            EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kLocked);
            EXPECT_EQ(page(main("n34"), "bt_main_barBox"), "barBox_off");
            scene->addProgress(1);
            EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kReady);
            EXPECT_EQ(page(main("n34"), "bt_main_barBox"), "barBox_on");
        }
        const int boxes = c.two ? 2 : 1;
        EXPECT_EQ(host.count("boxgetnum"), boxes);
        EXPECT_EQ(host.lastValue("boxgetnum"), "default,default");
        EXPECT_EQ(soundCount("sound/sfx_chestOn.mp3") - chimes, boxes);
        EXPECT_EQ(scene->boxBar.progressBar->value(), static_cast<float>(scene->boxes.progress));
        // A ready box is not made ready again by more points.
        scene->addProgress(1);
        // The event count would rise to boxes + 1 if readiness were tested only by the points and
        // not also by the box's state.
        EXPECT_EQ(host.count("boxgetnum"), boxes);
    }
}

TEST_F(BoxesTest, ButtonsShowEachBoxState) {
    struct Case {
        int state;
        const char* page;
        bool visible;
    };
    ui::Object* button = main("n33");
    ASSERT_NE(button, nullptr);
    // All cases act on one button, so their order is part of the test: the last one expects the
    // hidden button that kOpened left behind and would fail if it came first.
    for (const Case& c :
         {Case{BoxImpl::kLocked, "barBox_off", true}, Case{BoxImpl::kReady, "barBox_on", true},
          Case{BoxImpl::kOpened, "barBox_on", false},
          // Not a state: the button is left as the last one showed it.
          Case{7, "barBox_on", false}}) {
        SCOPED_TRACE(c.state);
        BoxImpl box;
        box.state = c.state;
        // The box passed in is a local one, so the scene's own boxes and their saved state stay as
        // they were.
        scene->updateBoxStatus(button, box);
        EXPECT_EQ(page(button, "bt_main_barBox"), c.page);
        EXPECT_EQ(button->visible(), c.visible);
    }
}

TEST_F(BoxesTest, OneGainToAFullBarSendsBothBoxesToThePileAndStartsTheNextStage) {
    // 300 points lie below the first mark of 350, and 300 + 800 = 1100 passes both marks and the
    // maximum of 1000 in a single call.
    atStage(2, 300);
    const engine::Vec2 from32 =
        main("n32")->localToWorld({main("n32")->width() / 2, main("n32")->height() / 2});
    scene->addProgress(800);  // from below 0.35 to beyond the full bar

    EXPECT_EQ(host.count("boxgetnum"), 2);  // both became ready on the way
    EXPECT_EQ(scene->boxes.totalBoxes, 2);
    EXPECT_EQ(scene->boxes.progressInterval, 3);
    EXPECT_EQ(scene->boxes.progress, 0);
    EXPECT_EQ(scene->boxBar.progressBar->max(), 1500.0f);
    EXPECT_EQ(scene->boxBar.progressBar->value(), 0.0f);
    EXPECT_TRUE(scene->boxes.twoBoxes);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kLocked);
    EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kLocked);
    EXPECT_EQ(page(main("n32"), "bt_main_barBox"), "barBox_off");
    EXPECT_EQ(page(main("n34"), "bt_main_barBox"), "barBox_off");
    EXPECT_FALSE(scene->boxes.firstBoxGuide);
    EXPECT_FALSE(platform->store().getBool("firstBox", true));

    // Two chests fly from the boxes to the pile; the pile shows them when
    // they land.
    auto chests = spritesAt(2000);
    ASSERT_EQ(chests.size(), 2u);
    const engine::Vec2 start = worldAnchor(chests[0]);
    EXPECT_NEAR(start.x, from32.x, 0.5);
    EXPECT_NEAR(start.y, from32.y, 0.5);
    EXPECT_FALSE(pile()->visible());
    // The scene removes the sprite when the flight ends, so a weak reference is needed to notice
    // this without touching a destroyed node.
    engine::Weak<engine::Node> chest(chests[0]);
    engine::Vec2 last = start;
    // The position is read before each frame, so after the loop last holds where the chest was
    // just before it disappeared. The limit of 200 frames ends the test if it never lands.
    for (int i = 0; i < 200 && chest.get(); ++i) {
        last = worldAnchor(chest.get());
        frames(1);
    }
    EXPECT_EQ(chest.get(), nullptr) << "the chest never landed";
    // The flight ends 60 units right of and below the pile's position in the main view. The
    // tolerance of 5 allows for the last reading being taken before the frame that removes the
    // chest.
    const engine::Vec2 landing =
        scene->mainView->localToWorld(pile()->position() + engine::Vec2{60, 60});
    EXPECT_NEAR(last.x, landing.x, 5);
    EXPECT_NEAR(last.y, landing.y, 5);
    frames(2);
    EXPECT_TRUE(spritesAt(2000).empty());
    EXPECT_TRUE(pile()->visible());
    EXPECT_TRUE(pile()->touchable());
    EXPECT_EQ(pileCount(), "2");
    EXPECT_EQ(soundCount("sound/sfx_chestDrop.mp3"), 2);
}

TEST_F(BoxesTest, AFullBarKeepsOnlyReadyUnopenedBoxesAndOnlyWhileTheSwitchIsOn) {
    struct Case {
        bool boxSwitch;
        bool openFirst;
        int pile;
    };
    for (const Case& c : {Case{true, false, 2}, Case{true, true, 1}, Case{false, false, 0}}) {
        SCOPED_TRACE(std::string(c.boxSwitch ? "box on" : "box off") +
                     (c.openFirst ? ", first opened" : ""));
        // The scene gets this switch through the fake host's boolean config, so changing the map
        // is enough and no restart is needed.
        host.bools["box"] = c.boxSwitch;
        // The scene is shared by the cases, so the pile of the previous one is emptied, and its
        // view updated, before the bar fills again.
        scene->boxes.totalBoxes = 0;
        scene->updateTotalBoxCount();
        atStage(2);
        // 700 is beyond both marks of stage 2, 350 and 650, but below its maximum of 1000, which
        // leaves room to open a box before the bar is full.
        scene->addProgress(700);
        if (c.openFirst) {
            scene->boxes.firstBox.reward();
            // reward was called on the box directly and not through its dialog, so the buttons are
            // refreshed by hand.
            scene->updateProgressBox();
        }
        // 700 + 300 reaches exactly 1000. With the first box opened only the second is still
        // ready, so one chest flies and the pile becomes 1.
        scene->addProgress(300);
        EXPECT_EQ(scene->boxes.totalBoxes, c.pile);
        EXPECT_EQ(spritesAt(2000).size(), static_cast<size_t>(c.pile));
        EXPECT_EQ(scene->boxes.progressInterval, 3);
        // The chests were counted in flight above; the pile's view is checked only after they have
        // had time to land.
        advance(2);
        EXPECT_EQ(pile()->visible(), c.pile > 0);
        EXPECT_EQ(pile()->touchable(), c.pile > 0);
    }
}

TEST_F(BoxesTest, PointsBeyondAFullBarAreDropped) {
    atStage(1, 490);
    scene->addProgress(60);  // 50 beyond the 500 of stage 1
    EXPECT_EQ(scene->boxes.progressInterval, 2);
    EXPECT_EQ(scene->boxes.progress, 0);
    // With the 50 carried over, 340 more would reach the 350 mark.
    scene->addProgress(340);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kLocked);
    // 340 + 10 is exactly the mark of 350, so the box turns ready here only if the new stage
    // really began at 0.
    scene->addProgress(10);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
}

TEST_F(BoxesTest, PlacedCellsAndClearsFillTheBar) {
    std::vector<std::string> rows(14, "........");
    // Row 13 lacks only column 7, so one single cell dropped there completes it.
    rows[13] = "#######.";
    setBoard(rows);
    setTray({0, 0, 0});  // single cells
    atStage(1);
    // A lone cell in row 5 completes nothing and so brings one point; the second drop adds 1 + 10
    // = 11, for 12 in total.
    dragTo(0, 5, 2);
    EXPECT_EQ(scene->boxes.progress, 1);
    dragTo(1, 13, 7);  // one cell, completing a row: 1 + 10
    EXPECT_EQ(scene->boxes.progress, 12);
    EXPECT_EQ(scene->boxBar.progressBar->value(), 12.0f);
}

TEST_F(BoxesTest, TheHandPointsAtTheFirstReadyBoxForFiveSeconds) {
    atStage(1);
    ASSERT_TRUE(scene->boxes.firstBoxGuide);
    scene->addProgress(250);
    auto hands = spritesAt(9999);
    ASSERT_EQ(hands.size(), 1u);
    engine::Sprite* hand = hands[0];
    // Its top-left corner on the box's top-left corner.
    EXPECT_EQ(hand->anchorPoint(), (engine::Vec2{0, 1}));
    const engine::Vec2 corner = main("n33")->localToWorld({0, 0});
    const engine::Vec2 at = worldAnchor(hand);
    EXPECT_NEAR(at.x, corner.x, 0.5);
    EXPECT_NEAR(at.y, corner.y, 0.5);
    // It swings up to the left and back.
    const engine::Vec2 home = hand->position();
    // The hand is at the far end of its swing after 0.3 s and home again after 0.6 s, so these two
    // moments catch both ends.
    advance(0.3);
    EXPECT_NEAR(hand->position().x, home.x - 30, 2.5);
    EXPECT_NEAR(hand->position().y, home.y + 30, 2.5);
    advance(0.3);
    EXPECT_NEAR(hand->position().x, home.x, 2.5);
    EXPECT_NEAR(hand->position().y, home.y, 2.5);
    // 0.3 + 0.3 + 4.5 makes 5.1 s since the hand appeared, just beyond its five seconds.
    advance(4.5);
    EXPECT_TRUE(spritesAt(9999).empty());

    // Once a bar has been full the guide is never shown again.
    scene->addProgress(250);
    atStage(4);
    scene->addProgress(1000);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
    EXPECT_TRUE(spritesAt(9999).empty());
}

TEST_F(BoxesTest, ClicksOnLockedBoxesOrWhileBusyOpenNothing) {
    atStage(1);
    tapNamed("n33");  // locked
    EXPECT_FALSE(dialogOpen());
    // The box is ready from here on, so the lock is the only thing left that can keep the next tap
    // from opening it.
    scene->addProgress(250);
    scene->round.lock();
    tapNamed("n33");
    EXPECT_FALSE(dialogOpen());
    // A count above 0 makes the pile clickable, so this tap too is stopped by the lock and not by
    // an empty pile.
    scene->boxes.totalBoxes = 2;
    scene->updateTotalBoxCount();
    tapNamed("n29");
    EXPECT_FALSE(dialogOpen());
    scene->round.unlock();
    scene->boxes.totalBoxes = 0;
    // An empty pile is not touchable, so a tap would never reach the handler; calling it directly
    // tests the handler's own check.
    scene->boxBar.pileClicked();  // an empty pile
    EXPECT_FALSE(dialogOpen());
    // A ready box of a one-box stage is not opened as a two-box stage's box.
    scene->boxes.twoBoxes = true;
    scene->boxBar.boxClicked(1);
    EXPECT_FALSE(dialogOpen());
    scene->boxes.twoBoxes = false;
    // The reverse mismatch: 2 is refused while twoBoxes is false, although the round is unlocked
    // and firstBox is ready.
    scene->boxBar.boxClicked(2);
    EXPECT_FALSE(dialogOpen());

    atStage(2);
    tapNamed("n32");
    tapNamed("n34");
    EXPECT_FALSE(dialogOpen());
    // 650 makes both boxes ready, and the dialog that opens next shows that taps do arrive, so the
    // refusals above were not just missed taps.
    scene->addProgress(650);
    tapNamed("n34");
    EXPECT_TRUE(dialogOpen());
}

// The views are bound again on each stage change, so a handler that piled up would answer one tap
// several times.
TEST_F(BoxesTest, BindingAgainNeverDoublesAClickHandler) {
    atStage(1);
    scene->bindProgress();
    scene->bindProgress();
    scene->updateTotalBoxCount();
    EXPECT_EQ(main("n33")->clickListenerCount(), 1u);
    EXPECT_EQ(main("n32")->clickListenerCount(), 1u);
    EXPECT_EQ(main("n34")->clickListenerCount(), 1u);
    EXPECT_EQ(pile()->clickListenerCount(), 1u);
}

TEST_F(BoxesTest, TheBarTheBoxesAndThePileSurviveARestart) {
    atStage(1);
    scene->addProgress(500);  // a full bar: the guide is done with
    // 700 is beyond 650, so both boxes are ready, and below 1000, so the bar is saved partly
    // filled.
    scene->addProgress(700);  // stage 2, both boxes ready
    scene->boxes.firstBox.reward();
    // These fields are set by hand so that a newly dealt box would not pass for the saved one: a
    // classic deal has singleReward false, here it is true.
    scene->boxes.secondBox.firstProp = 2;
    scene->boxes.secondBox.secondProp = 1;
    scene->boxes.secondBox.firstCount = 1;
    scene->boxes.secondBox.secondCount = 3;
    scene->boxes.secondBox.singleReward = true;
    scene->boxes.leftBox.bonus1 = 5;
    scene->boxes.leftBox.reset(false);
    scene->boxes.totalBoxes = 3;
    // The texts are taken now because the restart destroys this scene and its boxes.
    const std::string first = scene->boxes.firstBox.getFormatData();
    const std::string second = scene->boxes.secondBox.getFormatData();
    const std::string left = scene->boxes.leftBox.getFormatData();

    // The app goes to the background (a save point) and is killed there.
    platform->director().events().dispatchCustom("backup");
    ASSERT_NE(restartApp(), nullptr);
    EXPECT_EQ(scene->boxes.progressInterval, 2);
    EXPECT_EQ(scene->boxes.progress, 700);
    EXPECT_EQ(scene->boxes.totalBoxes, 3);
    EXPECT_EQ(scene->boxes.firstBox.getFormatData(), first);
    EXPECT_EQ(scene->boxes.secondBox.getFormatData(), second);
    EXPECT_EQ(scene->boxes.leftBox.getFormatData(), left);
    EXPECT_TRUE(scene->boxes.leftBox.accumulating);
    // The key "firstBox" holds the first box's text and the guide's flag.
    EXPECT_FALSE(scene->boxes.firstBoxGuide);
    EXPECT_EQ(scene->boxBar.progressBar->value(), 700.0f);
    EXPECT_EQ(scene->boxBar.progressBar->max(), 1000.0f);
    EXPECT_FALSE(main("n32")->visible());  // opened
    EXPECT_EQ(page(main("n34"), "bt_main_barBox"), "barBox_on");
    EXPECT_TRUE(pile()->visible());
    EXPECT_EQ(pileCount(), "3");
}

TEST_F(BoxesTest, ASavedBoxTextThatIsNotTenFieldsDealsAFreshBox) {
    struct Case {
        const char* text;
        bool valid;
    };
    // One valid text of ten comma-ended fields, then eleven, nine and none. In the valid one 3
    // becomes secondCount, 4 and 5 become bonus1 and bonus2, and 6 and 7 become bonus3 and bonus4.
    for (const Case& c : {Case{"2,2,1,1,3,4,5,1,6,7,", true}, Case{"2,2,1,1,3,4,5,1,6,7,8,", false},
                          Case{"2,2,1,1,3,4,5,1,6,", false}, Case{"", false}}) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        ASSERT_NE(restartApp([&](engine::KeyValueStore& s) {
                      s.setString("firstBox", c.text);
                      s.setString("leftBox", c.text);
                  }),
                  nullptr);
        const BoxImpl& b = scene->boxes.firstBox;
        const BoxImpl& l = scene->boxes.leftBox;
        if (c.valid) {
            EXPECT_EQ(b.state, BoxImpl::kReady);
            EXPECT_EQ(b.firstProp, 2);
            EXPECT_EQ(b.secondProp, 1);
            EXPECT_EQ(b.firstCount, 1);
            EXPECT_EQ(b.secondCount, 3);
            EXPECT_EQ(b.bonus1, 4);
            EXPECT_EQ(b.bonus2, 5);
            EXPECT_TRUE(b.singleReward);
            EXPECT_EQ(b.bonus3, 6);
            EXPECT_EQ(b.bonus4, 7);
            EXPECT_EQ(page(main("n33"), "bt_main_barBox"), "barBox_on");
            // Writing the box out again must give the same text, which covers the fields in both
            // directions.
            EXPECT_EQ(l.getFormatData(), c.text);
        } else {
            // A fresh classic box: locked, hammer and rotate, one of each
            // side's amounts 1.
            EXPECT_EQ(b.state, BoxImpl::kLocked);
            // Either prop may be dealt to either side, so the amounts below are looked up by prop
            // and not by position.
            EXPECT_TRUE((b.firstProp == 1 && b.secondProp == 2) ||
                        (b.firstProp == 2 && b.secondProp == 1));
            EXPECT_FALSE(b.singleReward);
            const int hammerAmount = b.firstProp == 1 ? b.firstCount : b.secondCount;
            const int rotateAmount = b.firstProp == 1 ? b.secondCount : b.firstCount;
            EXPECT_EQ(hammerAmount, 1);
            EXPECT_GE(rotateAmount, 1);
            EXPECT_LE(rotateAmount, 3);
            EXPECT_EQ(page(main("n33"), "bt_main_barBox"), "barBox_off");
            // The pile's box is dealt as a growing one-reward box.
            EXPECT_TRUE(l.accumulating);
            EXPECT_TRUE(l.singleReward);
            EXPECT_EQ(l.firstCount, 3);
        }
    }
}

TEST_F(BoxesTest, ABarRestoredBelowStageOneStartsAtStageOne) {
    ASSERT_NE(restartApp([](engine::KeyValueStore& s) {
                  s.setInt("proInterval", -2);
                  s.setInt("pro", -40);
              }),
              nullptr);
    EXPECT_EQ(scene->boxes.progressInterval, 1);
    EXPECT_EQ(scene->boxes.progress, 0);
    EXPECT_EQ(scene->boxBar.progressBar->max(), 500.0f);
    // Half of stage 1's 500 points still makes the box ready, so the corrected bar works and does
    // not merely display well.
    scene->addProgress(250);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kReady);
}

}  // namespace
}  // namespace classictest
