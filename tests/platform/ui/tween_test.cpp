// Tweens and delayed calls: values over time, eases, completion exactly
// once, kill with and without completing, and binding to a target.
#include <cmath>

#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// Runs tweens and delayed calls on the fixture's headless platform, where a test moves time on
// itself with advance and frame. Callbacks write into local variables, and the test compares what
// they recorded after each step. A tween can be bound to an object attached under root, and that
// object then serves as the key for isTweening, kill and getTween. The callbacks capture locals by
// reference, so a tween must be finished or dead before those locals go out of scope.
class UiTweenTest : public UiTest {};

TEST_F(UiTweenTest, ValuesFollowTheEaseAndEndExactly) {
    struct Case {
        const char* what;
        engine::Ease ease;
        bool useDefault;
        float atQuarter;
    };
    // Quadratic out at t = 0.25: 1 - 0.75^2 = 0.4375.
    const Case cases[] = {
        {"default is quadratic out", engine::Ease::None, true, 0.4375f},
        {"linear", engine::Ease::None, false, 0.25f},
        {"cubic in", engine::Ease::CubicIn, false, 0.015625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> values;
        bool completed = false;
        auto t = ui::Tweens::to(0, 1, 1);
        // The default row leaves setEase out, so its 0.4375 comes from the ease a new tween starts
        // with; the ease in that row is not used.
        if (!c.useDefault) t->setEase(c.ease);
        t->onUpdate([&](ui::Tween& tw) { values.push_back(tw.value()); })->onComplete([&] { completed = true; });
        platform->advance(0.25);
        ASSERT_FALSE(values.empty());
        // Cubic in gives 0.25^3 = 0.015625 after a quarter of the one-second tween.
        EXPECT_NEAR(values.back(), c.atQuarter, 1e-3f);
        EXPECT_TRUE(t->running());
        // This step overshoots, 0.25 + 1 against a duration of 1, so the last value must be
        // clamped to exactly 1.
        platform->advance(1);
        EXPECT_TRUE(completed);
        EXPECT_EQ(values.back(), 1.0f);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_FALSE(t->running());
    }
}

TEST_F(UiTweenTest, PointTweensAndDelays) {
    ui::Vec2 last;
    int updates = 0;
    auto t = ui::Tweens::to(ui::Vec2{0, 100}, ui::Vec2{100, 0}, 0.5f);
    t->setEase(engine::Ease::None)->setDelay(0.5f)->onUpdate([&](ui::Tween& tw) {
        ++updates;
        last = tw.point();
    });
    // At 0.4 s the tween is still inside its 0.5 s delay: no update runs and point() reports the
    // start.
    platform->advance(0.4);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(t->point(), (ui::Vec2{0, 100}));
    // Now 0.75 s have passed; less the delay that is 0.25 s of 0.5 s, half way on a linear ease,
    // so both axes are near 50.
    platform->advance(0.35);
    EXPECT_NEAR(last.x, 50, 2);
    EXPECT_NEAR(last.y, 50, 2);
    platform->advance(0.3);
    EXPECT_EQ(last, (ui::Vec2{100, 0}));

    std::vector<double> firedAt;
    ui::Tweens::delayedCall(0.5f)->onComplete([&] { firedAt.push_back(platform->director().totalTime()); });
    platform->advance(1);
    ASSERT_EQ(firedAt.size(), 1u);
    // The three steps above add up to 1.05 s when the call is made, and its own 0.5 s follow. This
    // relies on the director's total time starting from zero.
    EXPECT_NEAR(firedAt[0], 1.05 + 0.5, 0.02);
}

TEST_F(UiTweenTest, FinishingAtOnceCallsTheCompletionOnce) {
    auto piece = ui::Component::create();
    root->addChild(piece);
    int completes = 0;
    std::vector<float> values;
    ui::Tweens::to(0, 90, 0.1f)
        ->setTarget(piece.get())
        ->onUpdate([&](ui::Tween& t) { values.push_back(t.value()); })
        ->onComplete([&] { ++completes; });
    ui::Tweens::to(1, 0.4f, 0.1f)->setTarget(piece.get())->onComplete([&] { completes += 10; });
    EXPECT_TRUE(ui::Tweens::isTweening(piece.get()));
    platform->frame();
    ui::Tweens::kill(piece.get(), /*complete*/ true);
    // The completions add 1 and 10, so 11 shows that both ran, once each.
    EXPECT_EQ(completes, 11);
    EXPECT_EQ(values.back(), 90.0f);
    EXPECT_FALSE(ui::Tweens::isTweening(piece.get()));
    platform->advance(1);
    ui::Tweens::kill(piece.get(), true);
    EXPECT_EQ(completes, 11);
}

TEST_F(UiTweenTest, KillWithoutCompletingAndKillingOneTween) {
    auto obj = ui::Object::create();
    root->addChild(obj);
    int completes = 0;
    auto a = ui::Tweens::to(0, 1, 1);
    a->setTarget(obj.get())->onComplete([&] { ++completes; });
    auto b = ui::Tweens::to(0, 1, 1);
    b->onComplete([&] { completes += 10; });
    // This reaches only the tween bound to obj. The other has no target and has to be killed
    // through its own handle.
    ui::Tweens::kill(obj.get());
    b->kill(false);
    b->kill(true);  // already dead: nothing
    platform->advance(2);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(ui::Tweens::getTween(obj.get()), nullptr);
}

TEST_F(UiTweenTest, ATweenBoundToARemovedOrDestroyedObjectNeverCallsBack) {
    struct Case {
        const char* what;
        bool destroy;
        bool removeParent;
    };
    const Case cases[] = {
        {"removed", false, false},
        {"destroyed", true, false},
        {"its parent removed", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = ui::Component::create();
        root->addChild(parent);
        auto target = ui::Object::create();
        parent->addChild(target);
        int calls = 0;
        ui::Tweens::to(0, 1, 0.5f)
            ->setTarget(target.get())
            ->onUpdate([&](ui::Tween&) { ++calls; })
            ->onComplete([&] { calls += 100; });
        // The callbacks add 1, 100 and 1000, so a wrong total tells which of them ran.
        ui::Tweens::delayedCall(0.2f)->setTarget(target.get())->onComplete([&] { calls += 1000; });
        platform->frame();
        const int before = calls;
        EXPECT_EQ(before, 1);
        if (c.removeParent) {
            parent->removeFromParent();
        } else {
            target->removeFromParent();
        }
        // Gives up the test's own reference after the removal; from here target.get() is null.
        if (c.destroy) target = nullptr;
        EXPECT_EQ(ui::Tweens::isTweening(target.get()), false);
        platform->advance(1);
        EXPECT_EQ(calls, before);
        // Finishing "at once" does not wake it either.
        if (target) ui::Tweens::kill(target.get(), true);
        EXPECT_EQ(calls, before);
    }
}

TEST_F(UiTweenTest, UpdateAndCompletionMayRemoveTheirTarget) {
    auto obj = ui::Object::create();
    root->addChild(obj);
    int completes = 0;
    // The completion removes the target and drops the test's reference to it from inside the
    // callback. The second tween shares that target and must stop with it at about 0.2 s, well
    // before its own end at 1 s.
    ui::Tweens::to(0, 1, 0.2f)->setTarget(obj.get())->onComplete([&] {
        ++completes;
        obj->removeFromParent();
        obj = nullptr;
    });
    ui::Tweens::to(0, 1, 1)->setTarget(obj.get())->onUpdate([&](ui::Tween&) { ++completes; });
    platform->advance(0.5);
    EXPECT_EQ(obj, nullptr);
    // The number of updates depends on the frames run, so the count is compared with itself later,
    // not with a fixed number.
    const int after = completes;
    platform->advance(1);
    EXPECT_EQ(completes, after);
}

}  // namespace
