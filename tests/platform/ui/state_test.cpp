// Controllers (pages switching gears) and transitions (keyframes, labels,
// completion, reverse play, stopping, owner removal).
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// Controllers and transitions both change children from outside, one by switching pages and the
// other over time. The controller tests select a page, directly or by touching a button, and read
// the children afterwards. The transition tests start a play, move the clock with advance(), and
// compare the recorded hooks and completions with what was due by then. Pages and the start of a
// play take effect within the call itself, so no frame is needed before checking them.
class UiControllerTest : public UiTest {};

TEST_F(UiControllerTest, APageSwitchesTheGearsOfTheChildren) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    ui::Controller* mode = main->controller("mode");
    ASSERT_NE(mode, nullptr);
    ui::Object* label = main->child("label");
    ui::Object* star = main->child("star");
    auto* cell = main->child<ui::MovieClip>("cell");

    struct State {
        const char* page;
        const char* text;
        ui::Color3B color;
        ui::Vec2 labelPos;
        bool starVisible;
        int frame;
    };
    // Back to "a" restores the loaded values (the gears' defaults).
    const State states[] = {
        {"a", "Hi", {255, 255, 255}, {10, 10}, true, 0},
        {"b", "Bye", {255, 0, 0}, {50, 60}, false, 2},
        {"a", "Hi", {255, 255, 255}, {10, 10}, true, 0},
    };
    // The last row can pass only if leaving "b" undoes every gear, as page "a" shows the loaded
    // values again.
    for (const auto& s : states) {
        SCOPED_TRACE(s.page);
        mode->setSelectedPage(s.page);
        EXPECT_EQ(mode->selectedPage(), s.page);
        EXPECT_EQ(label->text(), s.text);
        EXPECT_EQ(label->color(), s.color);
        EXPECT_EQ(label->position(), s.labelPos);
        EXPECT_EQ(star->visible(), s.starVisible);
        EXPECT_EQ(cell->frame(), s.frame);
    }
}

TEST_F(UiControllerTest, ListenersRunOnlyOnARealChangeAndOnlyWhenAsked) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    ui::Controller* mode = main->controller("mode");
    std::vector<std::string> seen;
    // The 7 is the listener's tag, by which the second listener below takes this one's place.
    mode->addChangeListener([&](ui::Controller& c) { seen.push_back(c.selectedPage()); }, 7);
    mode->setSelectedPage("b", /*notify*/ false);
    EXPECT_EQ(main->child("label")->text(), "Bye");  // gears apply either way
    mode->setSelectedPage("a");
    mode->setSelectedPage("a");  // no change: no event
    // Index 1 is page "b", so selecting by index reports the same way as selecting by name.
    mode->setSelectedIndex(1);
    // A listener with the same tag replaces the first.
    mode->addChangeListener([&](ui::Controller&) { seen.push_back("second"); }, 7);
    mode->setSelectedIndex(0);
    // The silent change to "b" and the repeated "a" leave no entry. What remains is "a", then "b"
    // by index, then the replacing listener once for the return to index 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "second"}));
    EXPECT_EQ(mode->previousIndex(), 1);

    // An unknown page or an index outside the two pages is ignored and the selection stays.
    mode->setSelectedPage("nosuchpage");
    mode->setSelectedIndex(5);
    mode->setSelectedIndex(-1);
    EXPECT_EQ(mode->selectedPage(), "a");
}

TEST_F(UiControllerTest, AButtonShowsItsStatesThroughItsController) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    auto* ok = main->child<ui::Button>("ok");
    ui::Object* up = ok->child("upbg");
    ui::Object* down = ok->child("downbg");
    EXPECT_TRUE(up->visible());
    EXPECT_FALSE(down->visible());
    // The button covers 100 to 220 across and 600 to 660 down, so this point is inside and the
    // next one, at 600 across, is well outside.
    platform->touchDown(1, {150, 620});
    EXPECT_TRUE(ok->pressed());
    EXPECT_EQ(ok->stateController()->selectedPage(), "down");
    EXPECT_FALSE(up->visible());
    EXPECT_TRUE(down->visible());
    platform->touchMove(1, {600, 620});  // finger off the button: up look
    EXPECT_EQ(ok->stateController()->selectedPage(), "up");
    // Lifting the finger outside still has to end the press.
    platform->touchUp(1, {600, 620});
    EXPECT_FALSE(ok->pressed());

    auto* toggle = main->child<ui::Button>("toggle");
    // A selected check button rests on the page "down", which a plain button shows only while it
    // is held.
    toggle->setSelected(true);
    EXPECT_EQ(toggle->stateController()->selectedPage(), "down");
    // Pressing it while selected uses a page of its own, so the press can be seen although it
    // already looks pushed in.
    platform->touchDown(2, {340, 640});
    EXPECT_EQ(toggle->stateController()->selectedPage(), "selectedOver");
    platform->touchUp(2, {340, 640});
    EXPECT_FALSE(toggle->selected());  // a click flips a check button
    EXPECT_EQ(toggle->stateController()->selectedPage(), "up");
}

// Loads the component and records each label of "t0" in events as it is passed, so a test can
// compare the whole order at once.
class UiTransitionTest : public UiTest {
protected:
    ui::Component* main = nullptr;
    ui::Transition* t0 = nullptr;
    std::vector<std::string> events;
    void SetUp() override {
        // The base sets up what loadMain() needs, so it has to run first.
        UiTest::SetUp();
        main = loadMain();
        ASSERT_NE(main, nullptr);
        t0 = main->transition("t0");
        ASSERT_NE(t0, nullptr);
        for (const char* l : {"start", "mid", "end"})
            t0->setHook(l, [this, l] { events.push_back(l); });
    }
};

TEST_F(UiTransitionTest, ForwardPlayRunsKeysLabelsAndCompletionInOrder) {
    ui::Object* area = main->child("area");
    EXPECT_FLOAT_EQ(t0->duration(), 1.0f);
    t0->play([this] { events.push_back("done"); });
    // The start is applied at once.
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_EQ(area->alpha(), 0.0f);
    EXPECT_FALSE(main->child("star")->visible());
    // Alpha runs from 0 to 1 over the one second, so it is about 0.25 here. The tolerance allows
    // for time moving in whole frames.
    platform->advance(0.25);
    EXPECT_NEAR(area->alpha(), 0.25f, 0.02f);
    EXPECT_EQ(events.size(), 1u);
    // The clock is now at 0.55, past "mid", where the star appears.
    platform->advance(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "mid"}));
    EXPECT_TRUE(main->child("star")->visible());
    EXPECT_TRUE(t0->isPlaying());
    // At 1.05 the play is over. "end" comes before the completion, which is called last.
    platform->advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "mid", "end", "done"}));
    EXPECT_FALSE(t0->isPlaying());
    EXPECT_FLOAT_EQ(area->alpha(), 1.0f);
    EXPECT_EQ(area->position(), (ui::Vec2{200, 300}));
    platform->advance(1.0);
    EXPECT_EQ(events.size(), 4u);  // completion runs once
}

TEST_F(UiTransitionTest, ReversePlayPassesTheLabelsBackwardsAndEndsAtTheStart) {
    ui::Object* area = main->child("area");
    t0->playReverse([this] { events.push_back("done"); });
    // Playing in reverse starts by applying the final values, so "end" is reported within the
    // call.
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    EXPECT_FLOAT_EQ(area->alpha(), 1.0f);
    EXPECT_EQ(area->position(), (ui::Vec2{200, 300}));
    // After 0.6 the play has gone back to 0.4 on the time line, so "mid" was passed and the star
    // is hidden again.
    platform->advance(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"end", "mid"}));
    EXPECT_FALSE(main->child("star")->visible());
    platform->advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"end", "mid", "start", "done"}));
    EXPECT_FLOAT_EQ(area->alpha(), 0.0f);
    EXPECT_EQ(area->position(), (ui::Vec2{100, 200}));
    // The direction is kept after the play has ended.
    EXPECT_TRUE(t0->isReversed());
}

TEST_F(UiTransitionTest, StopAndReplayDropTheEarlierCompletion) {
    int done = 0;
    t0->play([&] { ++done; });
    platform->advance(0.2);
    // Stopping with setToEnd puts the area at its final alpha, though only 0.2 had been played.
    // The completion is dropped for good, as the long advance shows.
    t0->stop(/*setToEnd*/ true, /*callComplete*/ false);
    EXPECT_FALSE(t0->isPlaying());
    EXPECT_FLOAT_EQ(main->child("area")->alpha(), 1.0f);
    platform->advance(2);
    EXPECT_EQ(done, 0);

    t0->play([&] { done += 10; });
    platform->advance(0.2);
    t0->play([&] { done += 100; });  // restart: only the newer callback stays
    platform->advance(2);
    // Only the second play's callback ran: the first would have added 10.
    EXPECT_EQ(done, 100);

    t0->play([&] { done += 1000; });
    t0->stop(false, /*callComplete*/ true);
    // The completion runs inside stop() itself, without an advance: 100 from before plus 1000.
    EXPECT_EQ(done, 1100);
}

TEST_F(UiTransitionTest, AHookMayStopOrReplayTheTransition) {
    int done = 0;
    // The hook runs while the transition is being advanced, so stopping from there must end that
    // play at once, with neither later labels nor the completion.
    t0->setHook("mid", [&] { t0->stop(false, false); });
    t0->play([&] { ++done; });
    platform->advance(2);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(t0->isPlaying());

    t0->setHook("mid", [&] {
        // The hook is removed first because the reverse play passes "mid" again and would
        // otherwise start itself over without end.
        t0->setHook("mid", nullptr);
        t0->playReverse([&] { done += 10; });
    });
    t0->play([&] { ++done; });
    platform->advance(3);
    // The reverse play replaced the forward one, so its 10 is there and the forward play's 1
    // isn't.
    EXPECT_EQ(done, 10);
}

TEST_F(UiTransitionTest, ARemovedOwnerNeverCallsBack) {
    int done = 0;
    // This reference keeps the component alive after it leaves its parent, so the first part tests
    // removal alone and not destruction.
    ui::Ref<ui::Component> keep(main);
    t0->play([&] { ++done; });
    // Starting the play has already recorded "start", which must not be taken for a call after the
    // removal.
    events.clear();
    main->removeFromParent();
    platform->advance(2);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(events.empty());

    // Destroyed while playing: nothing runs either.
    auto other = ui::Package::createComponent("testpkg", "main");
    ASSERT_NE(other, nullptr);
    root->addChild(other);
    other->transition("t0")->play([&] { ++done; });
    // Leaving the parent and then clearing the variable gives up both references held here, while
    // the play is still running.
    other->removeFromParent();
    other = nullptr;
    platform->advance(2);
    EXPECT_EQ(done, 0);
}

TEST_F(UiTransitionTest, DelayAndRepeatCount) {
    std::vector<std::string> order;
    // The hooks from SetUp() are removed so that only "end" and the completion are recorded.
    t0->clearHooks();
    t0->setHook("end", [&] { order.push_back("end"); });
    t0->play([&] { order.push_back("done"); }, /*times*/ 2, /*delay*/ 0.5f);
    platform->advance(0.4);
    EXPECT_FLOAT_EQ(main->child("area")->alpha(), 1.0f);  // untouched during the delay
    // The delay lasts to 0.5, the first run to 1.5 and the second to 2.5. The clock is at 1.6
    // here, so one "end" has passed.
    platform->advance(1.2);
    EXPECT_EQ(order, (std::vector<std::string>{"end"}));
    // At 2.6 both runs are over. The delay came only before the first, or the second would still
    // be playing, and the completion follows the last run once.
    platform->advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"end", "end", "done"}));
}

}  // namespace
