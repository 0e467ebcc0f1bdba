// The director: resolution policies, screen/world conversion, scene switching
// and the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/actions.h"
#include "platform/engine/sprite.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

struct PolicyCase {
    const char* name;
    // In screen pixels.
    Size frame;
    ResolutionPolicy policy;
    // In design units: the frame divided by the scale.
    Size visible;
    float scale;
};

TEST(DirectorResolution, VisibleSizeFollowsTheFrameAndThePolicy) {
    // Fixed width takes the scale from the width: 1080 / 720 is 1.5, and 2340 / 1.5 gives 1560
    // units of height. Fixed height takes it from the height: 2048 / 1280 is 1.6, and 1536 / 1.6
    // gives 960 units of width. The visible size can thus be smaller than the design on the free
    // axis, as the 900 of the 4:5 screen shows.
    const PolicyCase cases[] = {
        {"design-sized frame", {720, 1280}, ResolutionPolicy::FixedWidth, {720, 1280}, 1},
        {"9:16 phone", {1080, 1920}, ResolutionPolicy::FixedWidth, {720, 1280}, 1.5f},
        {"tall phone, width fixed", {1080, 2340}, ResolutionPolicy::FixedWidth, {720, 1560}, 1.5f},
        {"tall phone, height fixed", {1080, 2340}, ResolutionPolicy::FixedHeight, {1080 / (2340.0f / 1280), 1280}, 2340.0f / 1280},
        {"3:4 tablet, height fixed", {1536, 2048}, ResolutionPolicy::FixedHeight, {960, 1280}, 1.6f},
        {"4:5 screen, width fixed", {1024, 1280}, ResolutionPolicy::FixedWidth, {720, 900}, 1024.0f / 720},
        {"landscape window, height fixed", {1280, 720}, ResolutionPolicy::FixedHeight, {1280 * 1280.0f / 720, 1280}, 720.0f / 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::HeadlessPlatform::Options o;
        o.frameSize = c.frame;
        headless::HeadlessPlatform platform(std::move(o));
        Director& d = platform.director();
        d.setDesignResolution({720, 1280}, c.policy);
        EXPECT_NEAR(d.visibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(d.visibleSize().height, c.visible.height, 1e-2);
        EXPECT_NEAR(d.contentScale(), c.scale, 1e-5);
        EXPECT_EQ(d.resolutionPolicy(), c.policy);
        // A scene made now covers the visible area.
        auto scene = Scene::create();
        // Compared exactly, unlike the sizes above: the scene takes the director's size as it is
        // and no arithmetic lies between.
        EXPECT_EQ(scene->contentSize(), d.visibleSize());
    }
}

TEST(DirectorResolution, RunningSceneFollowsAChangeOfFrameSize) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    auto scene = Scene::create();
    d.runScene(scene);
    auto view = std::make_unique<FixedView>("resized", Size{1080, 2400});
    // Setting a view is enough to resize the running scene: 1080 / 720 is 1.5, and 2400 / 1.5
    // gives 1600. The local pointer is empty after the move, so the view is reached through the
    // director from here on.
    d.setView(std::move(view));
    EXPECT_EQ(d.view()->name(), "resized");
    EXPECT_NEAR(scene->contentSize().height, 1600, 1e-3);
    // The cast holds because the view set above is a FixedView. Changing its size tells the
    // director nothing; the scene follows at updateResolution(), to 1920 / 1.5 = 1280.
    static_cast<FixedView*>(d.view())->setFrameSize({1080, 1920});
    d.updateResolution();
    EXPECT_NEAR(scene->contentSize().height, 1280, 1e-3);
}

// A page that starts 3:4 (fixed height) and becomes a tall phone: with the
// game's rule the policy follows, so the whole design width stays on screen.
TEST(DirectorResolution, TheRulePicksThePolicyAgainForANewShape) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    d.setView(std::make_unique<FixedView>("page", Size{600, 800}));
    // Taken as height over width, 800 / 600 is 1.33 and lies in the range, while 844 / 390 is 2.16
    // and lies above it.
    d.setResolutionRule([](float ratio) {
        return ratio >= 1.3f && ratio < 1.7f ? ResolutionPolicy::FixedHeight : ResolutionPolicy::FixedWidth;
    });
    d.setDesignResolution({720, 1280}, ResolutionPolicy::FixedHeight);
    EXPECT_EQ(d.resolutionPolicy(), ResolutionPolicy::FixedHeight);
    // The scale is 800 / 1280 = 0.625, and 600 / 0.625 gives 960.
    EXPECT_NEAR(d.visibleSize().width, 960, 1e-3);
    static_cast<FixedView*>(d.view())->setFrameSize({390, 844});
    // No policy is passed here, so the change to fixed width can come only from the rule.
    d.updateResolution();
    EXPECT_EQ(d.resolutionPolicy(), ResolutionPolicy::FixedWidth);
    EXPECT_NEAR(d.visibleSize().width, 720, 1e-3);
    EXPECT_NEAR(d.visibleSize().height, 844 * 720 / 390.0, 1e-2);
}

TEST(DirectorResolution, ScreenAndWorldConvertWithTheYAxisFlipped) {
    headless::HeadlessPlatform::Options o;
    o.frameSize = {1080, 2340};
    headless::HeadlessPlatform platform(std::move(o));
    Director& d = platform.director();
    d.setDesignResolution({720, 1280}, ResolutionPolicy::FixedWidth);
    // 2340 pixels at a scale of 1.5 give 1560. Screen points below are in these units, not in
    // pixels, with their origin at the top left.
    const float h = d.visibleSize().height;
    EXPECT_EQ(d.screenToWorld({0, 0}), (Vec2{0, h}));
    EXPECT_EQ(d.screenToWorld({720, h}), (Vec2{720, 0}));
    // There and back must give the same point, outside the visible area too: y = 2000 becomes -440
    // and returns. Whole numbers of this size are exact in a float, so plain equality will do.
    for (Vec2 p : {Vec2{10, 20}, Vec2{360, 780}, Vec2{-5, 2000}})
        EXPECT_EQ(d.worldToScreen(d.screenToWorld(p)), p);
}

// A scene that reports when it goes.
class WatchedScene : public Scene {
public:
    static Ref<WatchedScene> create(std::vector<std::string>* log, std::string name) {
        Ref<WatchedScene> s(new WatchedScene);
        // Set before the scene is handed out, since onEnter(), onExit() and the destructor use
        // log_ without a check.
        s->log_ = log;
        s->name_ = std::move(name);
        s->init();
        return s;
    }
    // A scene may live as long as the platform does, so the vector behind log_ has to be declared
    // before the platform.
    ~WatchedScene() override { log_->push_back(name_ + " destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " entered");
    }
    // The hook runs last, when the scene has left completely, so a switch asked for in it falls in
    // the middle of the director's own switch.
    void onExit() override {
        log_->push_back(name_ + " exited");
        Scene::onExit();
        if (onExitDo) onExitDo();
    }
    std::function<void()> onExitDo;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST(DirectorScenes, ReplaceInsideAFrameSwitchesAfterTheFramesUpdates) {
    std::vector<std::string> log;  // outlives the platform, which destroys the last scene
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    {
        auto first = WatchedScene::create(&log, "first");
        // The local reference ends with this block and leaves the scene to the director. Otherwise
        // "first destroyed" would not appear at the switch.
        d.runScene(first);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first entered"}));
    // A plain pointer that keeps nothing alive. After the switch it is only compared, not
    // followed.
    Scene* first = d.runningScene();
    auto owner = Node::create();
    first->addChild(owner);
    Scene* seenLaterInFrame = nullptr;
    // Both calls have the same delay and come due in the same frame. The second shows what the
    // rest of a frame sees once a switch has been asked for.
    owner->scheduleOnce([&] { d.replaceScene(WatchedScene::create(&log, "second")); }, 0.1f);
    owner->scheduleOnce([&] {
        seenLaterInFrame = d.runningScene();
        log.push_back("later in the frame");
    }, 0.1f);
    // The scene is now the node's only owner, so the node goes when the scene goes.
    owner = nullptr;
    platform.advance(0.1);
    EXPECT_EQ(seenLaterInFrame, first);
    // The old scene leaves and is destroyed before the new one enters, so the two are never
    // entered together.
    EXPECT_EQ(log, (std::vector<std::string>{"first entered", "later in the frame", "first exited",
                                             "first destroyed", "second entered"}));
    ASSERT_NE(d.runningScene(), nullptr);
    EXPECT_NE(d.runningScene(), first);
}

TEST(DirectorScenes, ReplaceOutsideAFrameSwitchesAtOnceAndTheFrameDrawsTheNewScene) {
    std::vector<std::string> log;  // outlives the platform, which destroys the last scene
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    d.runScene(WatchedScene::create(&log, "first"));
    auto second = Scene::create();
    second->addChild(ColorLayer::create(Color4B{1, 2, 3, 255}, Size{5, 5}));
    d.replaceScene(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first entered", "first exited", "first destroyed"}));
    EXPECT_EQ(d.runningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    platform.frame();
    EXPECT_EQ(platform.renderer().frames, 1);
    // One colour layer is one quad, which is two triangles. The first scene had nothing to draw,
    // so the 2 shows that the new scene was drawn.
    EXPECT_EQ(platform.renderer().lastTriangles, 2u);
    d.replaceScene(nullptr);  // ignored
    EXPECT_EQ(d.runningScene(), second.get());
}

TEST(DirectorScenes, SceneAskedForDuringASwitchFollowsOnceItIsDone) {
    std::vector<std::string> log;
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    auto first = WatchedScene::create(&log, "first");
    // Called while the switch to "second" is under way. That switch is finished first, so "second"
    // enters and leaves again before "third" enters.
    first->onExitDo = [&] { d.replaceScene(WatchedScene::create(&log, "third")); };
    d.runScene(first);
    // With the test's own reference gone, the director's switch is what destroys the scene.
    first = nullptr;
    d.replaceScene(WatchedScene::create(&log, "second"));
    EXPECT_EQ(log, (std::vector<std::string>{"first entered", "first exited", "first destroyed",
                                             "second entered", "second exited", "second destroyed",
                                             "third entered"}));
}

TEST(DirectorScenes, ReplacedScenesActionsAndCallsNeverRun) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    int calls = 0;
    {
        auto first = Scene::create();
        auto n = Node::create();
        first->addChild(n);
        // Three ways of waiting 0.2 s: an action on a child, a call scheduled on the child and one
        // scheduled on the scene. Each has to end with the scene.
        n->runAction(seq({Delay::create(0.2f), Call::create([&] { ++calls; })}));
        n->scheduleOnce([&] { ++calls; }, 0.2f);
        first->scheduleOnce([&] { ++calls; }, 0.2f);
        d.runScene(first);
    }
    // Half of the delay: everything is under way and nothing has fired. The full second after the
    // switch would be ample for all three.
    platform.advance(0.1);
    d.replaceScene(Scene::create());
    platform.advance(1);
    EXPECT_EQ(calls, 0);
    // Checked besides the calls, because an action that was merely paused would make no call
    // either and yet stay in the list.
    EXPECT_EQ(d.actions().totalRunning(), 0);
}

TEST(DirectorFrameLoop, CountsFramesAndTime) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    d.runScene(Scene::create());
    platform.advance(0.5);
    // Half a second at 60 frames a second.
    EXPECT_EQ(d.frameCount(), 30u);
    EXPECT_NEAR(d.totalTime(), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(d.frameInterval(), 1.0f / 60);
    int after = 0;
    // Set after the first 30 frames, so it counts only those of the next 0.1 s: six.
    d.setAfterFrame([&] { ++after; });
    platform.advance(0.1);
    EXPECT_EQ(after, 6);
}

}  // namespace
