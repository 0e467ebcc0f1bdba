// Screen shake: grows to its strength and puts the node back.
#include "classic/shake_action.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/actions.h"

using namespace engine;

// The loop bounds treat 0.8 s as 48 frames, so frame / 48 is the elapsed share of the shake. At
// frame 12 a quarter has passed, and x may be off by at most 5 * 0.25 = 1.25. The loop stops at
// frame 47, while the action is still running, and the 0.1 s advance then carries it past its end.
TEST(ShakeAction, OffsetsGrowWithinStrengthAndEndAtTheStart) {
    headless::HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    auto node = Node::create();
    node->setPosition(100, 200);
    scene->addChild(node);
    node->runAction(ShakeAction::createWithStrength(0.8f, 5, 3));
    float maxEarly = 0, maxLate = 0;
    for (int frame = 1; frame < 48; ++frame) {
        platform.frame();
        const Vec2 p = node->position();
        const float t = frame / 48.0f;
        ASSERT_LE(std::fabs(p.x - 100), 5 * t + 1e-3f) << "frame " << frame;
        ASSERT_LE(std::fabs(p.y - 200), 3 * t + 1e-3f) << "frame " << frame;
        // Only x feeds the two peaks; y is held to its limit above.
        float off = std::fabs(p.x - 100);
        (frame < 12 ? maxEarly : maxLate) = std::max(frame < 12 ? maxEarly : maxLate, off);
    }
    EXPECT_GT(maxLate, maxEarly);
    platform.advance(0.1);
    EXPECT_EQ(node->position(), Vec2(100, 200));
    EXPECT_EQ(node->runningActionCount(), 0);
}

// The stop comes halfway through the 0.8 s, and the position is compared with no frame in between,
// so the node has to be back by the time stopAllActions returns.
TEST(ShakeAction, StoppingEarlyPutsTheNodeBack) {
    headless::HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    auto node = Node::create();
    node->setPosition(10, 20);
    scene->addChild(node);
    node->runAction(ShakeAction::create(0.8f, 5));
    platform.advance(0.4);
    node->stopAllActions();
    EXPECT_EQ(node->position(), Vec2(10, 20));
}
