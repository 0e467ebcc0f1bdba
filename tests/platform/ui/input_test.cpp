// Touch input through real injected touches: hit testing, bubbling, clicks
// with tags, capture, modal windows, click sounds, input positions.
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// Loads the main component for each test. The touches go in through the platform at screen
// positions, so hit testing, bubbling and clicks run as they would for a player.
class UiInputTest : public UiTest {
protected:
    ui::Component* main = nullptr;
    void SetUp() override {
        // The base set-up has to run first, since loadMain() works with what it prepares. A failed
        // assertion in SetUp keeps the test body from running, so the tests use main without
        // checking it.
        UiTest::SetUp();
        main = loadMain();
        ASSERT_NE(main, nullptr);
    }
    // Centre of an object in screen design units.
    ui::Vec2 centre(ui::Object* o) { return o->localToGlobal({o->width() / 2, o->height() / 2}); }
};

TEST_F(UiInputTest, ASecondClickHandlerWithTheSameTagReplacesTheFirst) {
    auto* ok = main->child<ui::Button>("ok");
    std::vector<std::string> calls;
    ok->addClickListener([&] { calls.push_back("first"); }, 101);
    ok->addClickListener([&] { calls.push_back("second"); }, 101);
    ok->addClickListener([&] { calls.push_back("other tag"); }, 102);
    ok->addClickListener([&] { calls.push_back("untagged"); });
    ok->addClickListener([&] { calls.push_back("untagged too"); });
    // Five calls leave four listeners. Tag 101 was used twice and counts once, while listeners
    // without a tag do not replace each other.
    EXPECT_EQ(ok->clickListenerCount(), 4u);
    platform->tap(centre(ok));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "other tag", "untagged", "untagged too"}));
    calls.clear();
    // Removal by tag touches that one listener only; the others still run, and in the same order.
    ok->removeClickListener(102);
    platform->tap(centre(ok));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "untagged", "untagged too"}));
}

TEST_F(UiInputTest, ClicksNeedTheTouchToBeginAndEndOnTheObject) {
    auto* ok = main->child<ui::Button>("ok");
    int clicks = 0;
    ok->addClickListener([&] { ++clicks; });
    platform->tap(centre(ok));
    EXPECT_EQ(clicks, 1);
    // The point (600, 50) is off the button. This drag and the one back cover both halves of the
    // rule: a right start and a right end are each not enough.
    platform->drag(centre(ok), {600, 50}, 0.2);  // ends elsewhere
    EXPECT_EQ(clicks, 1);
    platform->drag({600, 50}, centre(ok), 0.2);  // began elsewhere
    EXPECT_EQ(clicks, 1);
    // Movement alone does not cancel a click, as long as the touch is lifted over the same object.
    platform->drag(centre(ok), centre(ok) + ui::Vec2{20, 5}, 0.2);  // moved but stayed on it
    EXPECT_EQ(clicks, 2);
    // The first round makes the button untouchable, the second hides it. Both settings are
    // restored after each tap, so the second round tests hiding on its own.
    for (auto hide : {0, 1}) {
        if (hide) ok->setVisible(false);
        else ok->setTouchable(false);
        platform->tap(centre(ok));
        ok->setVisible(true);
        ok->setTouchable(true);
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiInputTest, EventsBubbleToParentsUntilStopped) {
    auto* slot = main->child<ui::Component>("slot");
    auto box = ui::Object::create();
    box->setName("box");
    box->setSize(40, 40);
    box->setPosition(10, 10);
    slot->addChild(box);
    ui::Object* label = box.get();
    std::vector<std::string> seen;
    auto record = [&](const char* who, bool stop) {
        // who and stop are copied because the returned listener outlives this call; seen is a
        // reference to the test's own list.
        return [&seen, who, stop](ui::TouchEvent& e) {
            seen.push_back(std::string(who) + ":" + e.target->name());
            if (stop) e.stopPropagation();
        };
    };
    label->addTouchListener(ui::TouchPhase::Begin, record("box", false));
    slot->addTouchListener(ui::TouchPhase::Begin, record("slot", false));
    main->addTouchListener(ui::TouchPhase::Begin, record("main", false));
    platform->touchDown(1, centre(label));
    platform->touchUp(1, centre(label));
    // The handlers run from the innermost object outward, and the target stays the box that was
    // hit all the way up.
    EXPECT_EQ(seen, (std::vector<std::string>{"box:box", "slot:box", "main:box"}));

    seen.clear();
    // Tagged so that the removal on the next line, which takes off the untagged listener, leaves
    // this one. The slot is then seen once, and stops the event before it gets to main.
    slot->addTouchListener(ui::TouchPhase::Begin, record("slot", true), 1);
    slot->removeTouchListener(ui::TouchPhase::Begin, ui::kNoTag);
    platform->touchDown(1, centre(label));
    platform->touchUp(1, centre(label));
    EXPECT_EQ(seen, (std::vector<std::string>{"box:box", "slot:box"}));
}

TEST_F(UiInputTest, UntouchableObjectsLetTouchesThroughAndEllipsesHitByShape) {
    auto* area = main->child("area");
    auto* dot = main->child("dot");
    int areaTouches = 0, dotTouches = 0, mainTouches = 0;
    area->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent&) { ++areaTouches; });
    dot->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent&) { ++dotTouches; });
    main->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent& e) {
        // Touches on the dot and the area bubble up to main too; the target check counts only
        // those that hit main itself.
        if (e.target == main) ++mainTouches;
    });
    // "bg" covers the screen but is not touchable: main itself is hit.
    platform->tap({700, 1200});
    EXPECT_EQ(mainTouches, 1);
    platform->tap({550, 550});  // centre of the ellipse
    // This point is 48 left of and 48 above the centre, in the corner of the box that the ellipse
    // leaves empty, so the touch falls through to main.
    platform->tap({502, 502});  // inside its box, outside the ellipse
    EXPECT_EQ(dotTouches, 1);
    EXPECT_EQ(mainTouches, 2);
    platform->tap({150, 250});
    EXPECT_EQ(areaTouches, 1);
}

TEST_F(UiInputTest, PicturesAndCodeMadeComponentsLetTouchesThroughToWhatIsBelow) {
    ui::Object* area = main->child("area");  // 100,200 .. 400,300
    std::vector<std::string> targets;
    // The two listeners write different forms, so a hit on the area shows up as a pair: its own
    // entry, then main's with the area as target.
    area->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent& e) { targets.push_back(e.target->name()); });
    main->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent& e) { targets.push_back("main<-" + e.target->name()); });
    // A piece made in code over the area: its cells are movie clips.
    auto piece = ui::Component::create();
    piece->setName("piece");
    piece->setPosition(150, 220);
    for (int i = 0; i < 3; ++i) {
        auto cell = ui::MovieClip::createFromUrl("ui://testpkg/block");
        ASSERT_NE(cell, nullptr);
        cell->setPosition(20.0f * i, 0);
        piece->addChild(cell);
    }
    main->addChild(piece);
    // The first cell starts at (150, 220), so this point lies on it and also within the area
    // below. Neither the movie clip nor the piece holding it may take the touch.
    platform->tap({160, 225});  // on a cell
    platform->tap(centre(main->child("star")));  // an image over the main component
    platform->tap(centre(main->child("label")));  // a text field
    EXPECT_EQ(targets, (std::vector<std::string>{"area", "main<-area", "main<-main", "main<-main"}));
    // A button made in code is a target of its own.
    auto b = ui::Button::create();
    b->setSize(50, 50);
    b->setPosition(600, 1100);
    main->addChild(b);
    // The button has no artwork or children, yet it is hit within its 50 by 50 box, unlike the
    // plain component above.
    EXPECT_EQ(root->hitTest({620, 1120}), b.get());
}

TEST_F(UiInputTest, ACapturedTouchSendsMovesAndEndToTheCapturingObject) {
    ui::Object* area = main->child("area");  // 100,200 .. 400,300
    ui::Object* dot = main->child("dot");
    std::vector<std::string> seen;
    area->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent& e) {
        seen.push_back("begin");
        e.stopPropagation();
        // From here on the touch belongs to the area wherever it goes. Without this call the moves
        // over the dot would not be the area's to hear.
        e.captureTouch();
    });
    area->addTouchListener(ui::TouchPhase::Move, [&](ui::TouchEvent& e) {
        seen.push_back("move " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
    });
    area->addTouchListener(ui::TouchPhase::End, [&](ui::TouchEvent& e) {
        seen.push_back("end " + std::to_string(int(e.position.x)));
    });
    int dotEvents = 0;
    for (auto phase : {ui::TouchPhase::Move, ui::TouchPhase::End})
        dot->addTouchListener(phase, [&](ui::TouchEvent&) { ++dotEvents; });
    int areaClicks = 0, dotClicks = 0;
    area->addClickListener([&] { ++areaClicks; });
    dot->addClickListener([&] { ++dotClicks; });

    // Uses touch id 3, so that capture and position are shown to be kept by id and not for the
    // first touch only.
    platform->touchDown(3, {150, 250});
    EXPECT_EQ(root->captureOf(3), area);
    platform->touchMove(3, {550, 550});  // far off the area, over the dot
    platform->touchMove(3, {10, 1200});
    EXPECT_EQ(root->touchPosition(3), (ui::Vec2{10, 1200}));
    platform->touchUp(3, {550, 550});
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "move 550,550", "move 10,1200", "end 550"}));
    // The touch passes over the dot and is even lifted there, but a captured touch is not offered
    // to the objects below it.
    EXPECT_EQ(dotEvents, 0);
    EXPECT_EQ(dotClicks, 0);
    EXPECT_EQ(areaClicks, 0);  // it ended off the area
    // The capture ends with the touch, so a later touch with the same id starts without an owner.
    EXPECT_EQ(root->captureOf(3), nullptr);
    EXPECT_FALSE(root->isTouchDown(3));
}

TEST_F(UiInputTest, AModalWindowBlocksTouchesBehindIt) {
    ui::Object* area = main->child("area");  // under the window, outside its content
    int behind = 0;
    area->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent&) { ++behind; });

    auto w = ui::Window::create();
    w->setContentPane(ui::Package::createComponent("testpkg", "dialog"));
    w->setModal(true);
    // The window itself covers the screen while its content pane does not, which leaves the area
    // under the window but outside the content.
    w->makeFullScreen();
    ASSERT_TRUE(w->show());
    int go = 0;
    w->contentPane()->child("n4")->addClickListener([&] { ++go; });

    platform->tap(centre(area));
    EXPECT_EQ(behind, 0);
    platform->tap(centre(w->contentPane()->child("n4")));
    // The modal window swallows only what misses its content; its own button works as usual.
    EXPECT_EQ(go, 1);

    // Not modal: outside its content, touches reach what is behind.
    w->setModal(false);
    platform->tap(centre(area));
    EXPECT_EQ(behind, 1);
    // Made modal again before hiding, to show that a hidden window blocks nothing even with the
    // flag on.
    w->setModal(true);
    w->hide();
    platform->tap(centre(area));
    EXPECT_EQ(behind, 2);
}

TEST_F(UiInputTest, ButtonClicksPlayTheClickSoundWhileInterfaceSoundsAreOn) {
    auto* ok = main->child<ui::Button>("ok");
    platform->tap(centre(ok));
    EXPECT_EQ(platform->audio().playedFiles(), (std::vector<std::string>{"sound/click.mp3"}));
    ui::setInterfaceSoundsEnabled(false);
    platform->tap(centre(ok));
    // The list of played files only grows, so a size of 1 means that the second tap added nothing.
    EXPECT_EQ(platform->audio().playedFiles().size(), 1u);
    ui::setInterfaceSoundsEnabled(true);
    ui::setDefaultClickSound("sound/other.mp3");
    platform->tap(centre(ok));
    // Silences this one button while interface sounds as a whole stay on; the last tap on it adds
    // no entry.
    ok->setSoundEnabled(false);
    platform->tap(centre(ok));
    EXPECT_EQ(platform->audio().playedFiles(),
              (std::vector<std::string>{"sound/click.mp3", "sound/other.mp3"}));
    // Touches on other kinds play nothing.
    platform->tap(centre(main->child("area")));
    EXPECT_EQ(platform->audio().playedFiles().size(), 2u);
}

TEST_F(UiInputTest, AHandlerMayRemoveItsObjectWhileTheTouchIsDelivered) {
    auto* ok = main->child<ui::Button>("ok");
    int clicks = 0;
    // Removes the button in the middle of its own event, at the first of the three steps of a tap.
    ok->addTouchListener(ui::TouchPhase::Begin, [&](ui::TouchEvent& e) { e.current->removeFromParent(); });
    ok->addClickListener([&] { ++clicks; });
    // Worked out beforehand, because the button may not outlive the first touch event. The checks
    // at the end go through main for the same reason.
    const ui::Vec2 at = centre(ok);
    platform->touchDown(1, at);
    platform->touchMove(1, at);
    platform->touchUp(1, at);
    EXPECT_EQ(main->child("ok"), nullptr);
    // The touch ends where the button used to be, but it is no longer in the tree, so begin and
    // end do not add up to a click.
    EXPECT_EQ(clicks, 0);
}

}  // namespace
