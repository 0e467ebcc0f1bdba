// Callbacks never reach a node that was removed or destroyed: actions,
// delayed calls, per-frame updates and listeners go with their node. The
// sanitizer build turns any use of a destroyed node here into a failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_fixture.h"
#include "platform/engine/actions.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A node that counts its per-frame updates.
class Ticker : public Node {
public:
    static Ref<Ticker> create() { return Ref<Ticker>(new Ticker); }
    void update(float) override { ++updates; }
    int updates = 0;
};

class LifetimeTest : public EngineTest {};

TEST_F(LifetimeTest, RemovingANodeCancelsItsWorkAndItsChildren) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        auto node = Ticker::create();
        auto child = Ticker::create();
        node->addChild(child);
        scene->addChild(node);
        int delayed = 0, called = 0, childCalls = 0;
        node->scheduleOnce([&] { ++delayed; }, 0.5f);
        node->runAction(seq({Delay::create(0.5f), Call::create([&] { ++called; })}));
        node->scheduleUpdate();
        child->scheduleOnce([&] { ++childCalls; }, 0.5f);
        child->runAction(RepeatForever::create(seq({Delay::create(0.1f), Call::create([&] { ++childCalls; })})));
        frames(10);
        const int updatesBefore = node->updates, childCallsBefore = childCalls;
        EXPECT_EQ(updatesBefore, 10);
        node->removeFromParent(cleanup);
        frames(60);
        if (cleanup) {
            EXPECT_EQ(delayed, 0);
            EXPECT_EQ(called, 0);
            EXPECT_EQ(childCalls, childCallsBefore);
            EXPECT_EQ(node->updates, updatesBefore);
            EXPECT_EQ(node->runningActionCount(), 0);
        } else {
            // Taken out to be added elsewhere: its work goes on.
            EXPECT_EQ(delayed, 1);
            EXPECT_EQ(called, 1);
            EXPECT_GT(childCalls, childCallsBefore);
            EXPECT_EQ(node->updates, updatesBefore + 60);
            node->cleanup();
        }
    }
}

struct SelfRemovalCase {
    const char* name;
    // Builds the action from a "remove me" call and a call that must never run.
    std::function<Ref<Action>(Ref<TimedAction> removeMe, Ref<TimedAction> count)> build;
};

TEST_F(LifetimeTest, NodeRemovingItselfInsideItsOwnActionIsNeverCalledAgain) {
    const SelfRemovalCase cases[] = {
        {"sequence", [](auto r, auto c) { return seq({Delay::create(0.1f), r, c, Delay::create(0.1f), c->cloneTimed()}); }},
        {"spawn", [](auto r, auto c) { return together({MoveBy::create(0.5f, Vec2{1, 0}), r, c}); }},
        {"repeat", [](auto r, auto c) { return Repeat::create(seq({r, c}), 3); }},
        {"repeat forever", [](auto r, auto c) { return RepeatForever::create(seq({Delay::create(0.1f), r, c})); }},
        {"eased", [](auto r, auto c) { return eased(seq({Delay::create(0.2f), r, c}), Ease::SineInOut); }},
        {"remove-self action", [](auto, auto c) { return seq({Delay::create(0.1f), RemoveSelf::create(), c}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int counted = 0, removals = 0;
        Weak<Node> watch;
        {
            auto node = Ticker::create();
            scene->addChild(node);
            watch = Weak<Node>(node.get());
            node->scheduleUpdate();
            Node* raw = node.get();
            auto removeMe = Call::create([raw, &removals] {
                ++removals;
                raw->removeFromParent();
            });
            // While one of its actions runs the node is alive, so raw is safe here;
            // what counts is a call after the node left the scene.
            auto countAfterRemoval = [raw, &counted] {
                if (!raw->parent()) ++counted;
            };
            node->runAction(c.build(removeMe, Call::create(countAfterRemoval)));
            // A second action on the same node, later in the frame's order.
            node->runAction(RepeatForever::create(seq({Delay::create(0.05f), Call::create(countAfterRemoval)})));
        }
        // Only the scene holds the node now; the action runner holds it while it runs.
        frames(60);
        EXPECT_EQ(counted, 0);
        EXPECT_LE(removals, 1);
        EXPECT_TRUE(watch.expired()) << "the removed node should be gone once the frame ends";
        EXPECT_EQ(director().actions().totalRunning(), 0);
    }
}

TEST_F(LifetimeTest, NodeDestroyedWhileTheSchedulerHoldsItsDelayedCall) {
    int calls = 0;
    Weak<Node> watch;
    {
        auto node = Ticker::create();  // never added to a scene
        watch = Weak<Node>(node.get());
        node->scheduleOnce([&] { ++calls; }, 0.2f);
        node->scheduleOnce([&] { ++calls; }, 0.0f, "soon");
        node->scheduleUpdate();
        director().scheduler().schedule(node.get(), "tick", [&](float) { ++calls; }, 0.1f,
                                        Scheduler::kRepeatForever, 0);
    }
    EXPECT_TRUE(watch.expired());
    frames(60);
    EXPECT_EQ(calls, 0);

    // An owner that is not a node is dropped the same way.
    struct Owner : RefCounted {};
    Ref<Owner> owner(new Owner);
    director().scheduler().scheduleOnce(owner.get(), [&] { ++calls; }, 0.1f);
    owner = nullptr;
    frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(LifetimeTest, NodeDestroyedEarlierInAFrameMissesItsTurnInThatFrame) {
    auto killer = Ticker::create();
    scene->addChild(killer);
    int victimUpdates = 0, victimCalls = 0;
    Weak<Node> watch;
    {
        struct Victim : Node {
            int* updates = nullptr;
            void update(float) override { ++*updates; }
        };
        Ref<Victim> victim(new Victim);
        victim->updates = &victimUpdates;
        scene->addChild(victim);
        watch = Weak<Node>(victim.get());
        Node* raw = victim.get();
        // The killer's update comes first in the frame.
        director().scheduler().scheduleUpdate(killer.get(), -1, [raw, watch](float) {
            if (!watch.expired()) raw->removeFromParent();
        });
        victim->scheduleUpdate(0);
        victim->scheduleOnce([&] { ++victimCalls; }, 0.0f);
    }
    frames(10);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(victimUpdates, 0);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(LifetimeTest, ClaimedTouchOfADestroyedNodeGoesNowhere) {
    int moves = 0;
    Weak<Node> watch;
    {
        auto node = Node::create();
        scene->addChild(node);
        watch = Weak<Node>(node.get());
        TouchListener l;
        l.onBegan = [](const Touch&, InputEvent&) { return true; };
        l.onMoved = [&moves](const Touch&, InputEvent&) { ++moves; };
        l.onEnded = [&moves](const Touch&, InputEvent&) { ++moves; };
        director().events().addTouchListener(l, node.get());
        platform.touchDown(3, {100, 100});
        node->removeFromParent();
    }
    EXPECT_TRUE(watch.expired());
    platform.touchMove(3, {110, 100});
    platform.touchUp(3, {120, 100});
    EXPECT_EQ(moves, 0);
}

// A button-like node whose handlers replace the scene and then keep going,
// as a "restart" button does.
class SceneButton : public Node {
public:
    static Ref<SceneButton> create() { return Ref<SceneButton>(new SceneButton); }
    int handled = 0;
};

TEST_F(LifetimeTest, InputHandlerMayReplaceItsOwnScene) {
    Weak<Node> oldScene(scene.get());
    {
        auto button = SceneButton::create();
        scene->addChild(button);
        SceneButton* self = button.get();
        TouchListener l;
        l.onBegan = [](const Touch&, InputEvent&) { return true; };
        l.onEnded = [self](const Touch&, InputEvent&) {
            Director::instance().replaceScene(Scene::create());
            ++self->handled;  // the button must still exist here
        };
        director().events().addTouchListener(l, self);
        KeyListener k;
        k.onPressed = [self](KeyCode, InputEvent&) {
            Director::instance().replaceScene(Scene::create());
            ++self->handled;
        };
        director().events().addKeyListener(k, self);
    }
    scene = nullptr;
    platform.tap({10, 10});
    EXPECT_TRUE(oldScene.expired()) << "the replaced scene goes once the input is handled";
    EXPECT_NE(director().runningScene(), nullptr);

    // Same through the back key, on a new scene with a new button.
    auto second = Scene::create();
    director().replaceScene(second);
    Weak<Node> secondWatch(second.get());
    {
        auto button = SceneButton::create();
        second->addChild(button);
        SceneButton* self = button.get();
        KeyListener k;
        k.onPressed = [self](KeyCode, InputEvent&) {
            Director::instance().replaceScene(Scene::create());
            ++self->handled;
        };
        director().events().addKeyListener(k, self);
    }
    second = nullptr;
    platform.key(KeyCode::Back);
    EXPECT_TRUE(secondWatch.expired());
}

// A dialog-like node that closes itself from one of its own callbacks and
// then finishes its bookkeeping, as close buttons and timeouts do.
class SelfClosing : public Node {
public:
    static Ref<SelfClosing> create() { return Ref<SelfClosing>(new SelfClosing); }
    void close() {
        removeFromParent();
        ++closes;  // the node must outlive the call that closed it
    }
    void update(float) override { close(); }
    int closes = 0;
};

TEST_F(LifetimeTest, NodeClosingItselfFromItsOwnCallbackOutlivesTheCall) {
    using Arm = std::function<void(SelfClosing*)>;
    const std::pair<const char*, Arm> cases[] = {
        {"per-frame update", [](SelfClosing* n) { n->scheduleUpdate(); }},
        {"delayed call", [](SelfClosing* n) { n->scheduleOnce([n] { n->close(); }, 0.1f); }},
        {"timer", [](SelfClosing* n) {
             Director::instance().scheduler().schedule(n, "t", [n](float) { n->close(); }, 0.05f, 3, 0);
         }},
        {"touch", [](SelfClosing* n) {
             TouchListener l;
             l.onBegan = [](const Touch&, InputEvent&) { return true; };
             l.onEnded = [n](const Touch&, InputEvent&) { n->close(); };
             Director::instance().events().addTouchListener(l, n);
         }},
        {"back key", [](SelfClosing* n) {
             KeyListener k;
             k.onPressed = [n](KeyCode, InputEvent&) { n->close(); };
             Director::instance().events().addKeyListener(k, n);
         }},
        {"custom event", [](SelfClosing* n) {
             Director::instance().events().addCustomListener("close", [n](void*) { n->close(); }, n);
         }},
    };
    for (const auto& [name, arm] : cases) {
        SCOPED_TRACE(name);
        Weak<Node> watch;
        {
            auto node = SelfClosing::create();
            scene->addChild(node);
            watch = Weak<Node>(node.get());
            arm(node.get());
        }
        frames(10);
        platform.tap({5, 5});
        platform.key(KeyCode::Back);
        director().events().dispatchCustom("close");
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(LifetimeTest, ShuttingDownWithWorkPendingCallsNothing) {
    int calls = 0;
    auto node = Ticker::create();
    scene->addChild(node);
    node->runAction(seq({Delay::create(1.0f), Call::create([&] { ++calls; })}));
    node->scheduleOnce([&] { ++calls; }, 1.0f);
    director().scheduler().runOnMainThread([&] { ++calls; });
    frames(0);
    node = nullptr;
    scene = nullptr;
    Director::reset();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Director::current(), nullptr);
}

}  // namespace
