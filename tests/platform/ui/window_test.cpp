// Windows: showing on the root above everything, hiding, leave listeners,
// retained windows, close buttons, full-screen layout, roots per scene.
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// Shows, hides and closes windows on the fixture's root and checks their order, their listeners
// and who keeps them alive. A window gets its content from the fixture package, goes onto the root
// of the running scene with show, and leaves it through hide, removal or its close button. Taps go
// through the platform at global points, so a window has to be showing before its buttons can be
// hit.
class UiWindowTest : public UiTest {
protected:
    // The base SetUp has to run first, because it removes all packages and would drop one added
    // before it.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    }
    // The window comes back not yet shown, and the returned reference is what keeps it alive until
    // show.
    ui::Ref<ui::Window> dialogWindow() {
        auto w = ui::Window::create();
        w->setContentPane(ui::Package::createComponent("testpkg", "dialog"));
        w->setModal(true);
        w->makeFullScreen();
        return w;
    }
};

TEST_F(UiWindowTest, ShowAddsOnTopAndHideTellsTheLeaveListeners) {
    auto main = ui::Package::createComponent("testpkg", "main");
    main->makeFullScreen();
    root->addChild(main);
    auto a = dialogWindow();
    auto b = dialogWindow();
    int leftA = 0;
    a->addLeaveListener([&] { ++leftA; });
    a->show();
    b->show();
    EXPECT_TRUE(a->isShowing());
    EXPECT_EQ(root->windows(), (std::vector<ui::Window*>{a.get(), b.get()}));
    EXPECT_EQ(root->topWindow(), b.get());
    // Later main components stay below the windows.
    auto later = ui::Component::create();
    root->addChild(later);
    // Windows stay last among the root's children even when a plain component is added after them,
    // so the last child is still the top window.
    EXPECT_EQ(root->children().back(), b.get());
    a->bringToFront();
    EXPECT_EQ(root->topWindow(), a.get());
    EXPECT_EQ(root->hitTest({360, 640})->root(), root.get());

    a->hide();
    EXPECT_EQ(leftA, 1);
    EXPECT_FALSE(a->isShowing());
    a->hide();  // not showing: no second notice
    EXPECT_EQ(leftA, 1);
    a->show();
    a->removeFromParent();  // leaving by removal counts too
    EXPECT_EQ(leftA, 2);
    EXPECT_EQ(root->windows(), (std::vector<ui::Window*>{b.get()}));
}

TEST_F(UiWindowTest, ARetainedWindowSurvivesHidingAndShowsAgain) {
    ui::Weak<ui::Window> weak;
    int clicks = 0;
    {
        // The scope ends the test's own reference. While shown, the root holds the window too;
        // hide ends that, so the weak reference finds nothing afterwards.
        auto w = dialogWindow();
        weak = w.get();
        w->contentPane()->child("n4")->addClickListener([&] { ++clicks; });
        w->show();
        w->hide();
    }
    EXPECT_TRUE(weak.expired());  // nothing held it: gone once hidden

    auto kept = dialogWindow();
    kept->contentPane()->child("n4")->addClickListener([&] { ++clicks; });
    kept->show();
    kept->hide();
    platform->advance(1);
    kept->show();
    // The button's point is converted only after the second show, when the window is back on the
    // root and the global position is the one the tap will meet.
    const ui::Vec2 at = kept->contentPane()->child("n4")->localToGlobal({60, 30});
    platform->tap(at);
    // A single click shows that the listener set before hiding still works and that the discarded
    // first window adds nothing.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiWindowTest, CloseButtonHidesAndFullScreenCentresTheContent) {
    auto w = dialogWindow();
    ui::Component* content = w->contentPane();
    const auto vs = engine::Director::instance().visibleSize();
    EXPECT_EQ(w->size(), (ui::Size{vs.width, vs.height}));
    // The 400 by 300 content is centred: a visible size of 720 by 1280, for example, would put it
    // at (160, 490).
    EXPECT_EQ(content->position(), (ui::Vec2{(vs.width - 400) / 2, (vs.height - 300) / 2}));
    int left = 0;
    w->addLeaveListener([&] { ++left; });
    w->setCloseButton(content->child("close"));
    w->show();
    ui::Object* close = content->child("close");
    platform->tap(close->localToGlobal({60, 30}));
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(left, 1);

    // A plain (not full-screen) window takes its content's size.
    auto small = ui::Window::create();
    small->setContentPane(ui::Package::createComponent("testpkg", "slot"));
    EXPECT_EQ(small->size(), (ui::Size{100, 100}));
}

TEST_F(UiWindowTest, EachSceneHasItsRootAndShowUsesTheRunningOne) {
    EXPECT_EQ(ui::Root::current(), root.get());
    EXPECT_EQ(ui::Root::of(scene.get()), root.get());
    auto next = engine::Scene::create();
    auto nextRoot = ui::Root::create(next.get(), 1000);
    // Not running yet: the running scene's root stays current.
    EXPECT_EQ(ui::Root::current(), root.get());
    EXPECT_EQ(nextRoot->sortOrder(), 1000);
    platform->director().replaceScene(next);
    // The replaced scene is running once a frame has passed, so the frame comes before the current
    // root is asked for again.
    platform->frame();
    EXPECT_EQ(ui::Root::current(), nextRoot.get());
    auto w = dialogWindow();
    ASSERT_TRUE(w->show());
    EXPECT_EQ(w->root(), nextRoot.get());
    EXPECT_EQ(ui::Root::create(nullptr), nullptr);
}

}  // namespace
