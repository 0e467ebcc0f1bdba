/*
 * Runs a delay followed by a call on a node in a running scene and checks in which frame the call
 * comes.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"

using namespace engine;

TEST(EngineSmoke, DelayThenCallFiresOnTheThirtiethFrame) {
    headless::HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    auto node = Node::create();
    scene->addChild(node);
    // Stays -1 if the call never comes.
    int firedAt = -1;
    node->runAction(seq({Delay::create(0.5f), Call::create([&] { firedAt = platform.framesRun(); })}));
    for (int i = 0; i < 40; ++i) platform.frame();
    EXPECT_EQ(firedAt, 29);  // framesRun counts frames finished before the call
}
