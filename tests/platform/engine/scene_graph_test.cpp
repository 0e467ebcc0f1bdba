// The scene graph: drawing and input order from z-order and order of
// addition, node/world conversion, anchors, and cascading opacity and colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/sprite.h"

using namespace engine;
using enginetest::drawnReds;
using enginetest::EngineTest;

namespace {

// These tests build small trees under the fixture's running scene, then draw a frame, feed in
// input or convert points, and compare the outcome with values worked out by hand. Drawing order
// is read back through the red channel, so layers drawn together need different reds wherever
// order matters. Input tests record listener names in a local list instead. Nodes are held by
// local references as well as by their parents, so a test can still inspect one after it has left
// the tree.
class SceneGraphTest : public EngineTest {
protected:
    // A 10 x 10 layer whose red channel names it in the draw list.
    Ref<ColorLayer> layer(uint8_t red) { return ColorLayer::create(Color4B{red, 0, 0, 255}, Size{10, 10}); }
};

// Sorting is by z first and by addition within equal z: -1 gives 3, 6; then 0 gives 1, 2, 5; then
// 2 gives 4.
TEST_F(SceneGraphTest, ChildrenDrawByZOrderThenOrderOfAddition) {
    scene->addChild(layer(1), 0);
    scene->addChild(layer(2), 0);
    scene->addChild(layer(3), -1);
    scene->addChild(layer(4), 2);
    scene->addChild(layer(5), 0);
    scene->addChild(layer(6), -1);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{3, 6, 1, 2, 5, 4}));
}

// A child with z below 0 goes behind its parent, lowest first (-5, then -1). A child at exactly 0
// already counts as in front, so 13 follows 10.
TEST_F(SceneGraphTest, ParentDrawsBetweenItsNegativeAndOtherChildren) {
    auto parent = layer(10);
    parent->addChild(layer(11), 1);
    parent->addChild(layer(12), -5);
    parent->addChild(layer(13), 0);
    parent->addChild(layer(14), -1);
    scene->addChild(parent);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{12, 14, 10, 13, 11}));
}

TEST_F(SceneGraphTest, ChangingZOrderOrReaddingResorts) {
    auto a = layer(1), b = layer(2), c = layer(3);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{1, 2, 3}));
    // The frame above has already been drawn in the old order, so this change must make the
    // children sort again; an order kept from that frame would still give 1, 2, 3.
    a->setLocalZOrder(1);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{2, 3, 1}));
    a->setLocalZOrder(0);  // back to a tie: it keeps its place of addition
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{1, 2, 3}));
    Ref<Node> keep = b;
    b->removeFromParent();
    scene->addChild(keep);  // added again: now the latest
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{1, 3, 2}));
    c->setVisible(false);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{1, 2}));
}

// Input order is the drawing order reversed. The frame would paint low, under, mid, child, top, so
// the touch visits top, child, mid, under, low. Listeners are registered in yet another order, so
// a pass cannot come from registration order alone.
TEST_F(SceneGraphTest, TouchesReachTheTopMostListenerFirst) {
    std::vector<std::string> got;
    auto listen = [&](Node* n, const std::string& name, bool swallow = false) {
        TouchListener l;
        // The name is captured by value: the parameter refers to a temporary string that is gone
        // once listen returns, while the listener is called later.
        l.onBegan = [&got, name](const Touch&, InputEvent&) {
            got.push_back(name);
            // Claiming a touch does not by itself keep it from the listeners below; that takes the
            // swallow flag, which is off by default here.
            return true;
        };
        l.swallow = swallow;
        director().events().addTouchListener(l, n);
    };
    auto low = layer(1), mid = layer(2), top = layer(3), under = layer(4);
    auto child = layer(5);
    scene->addChild(mid, 0);
    scene->addChild(top, 0);   // same z, added later: above mid
    scene->addChild(low, -1);  // below everything
    mid->addChild(child, 0);   // above its parent, below top
    mid->addChild(under, -1);  // below its parent
    listen(low.get(), "low");
    listen(mid.get(), "mid");
    listen(top.get(), "top");
    listen(child.get(), "child");
    listen(under.get(), "under");
    listen(mid.get(), "mid second");  // same node: in order of registration
    platform.tap({5, 5});
    EXPECT_EQ(got, (std::vector<std::string>{"top", "child", "mid", "mid second", "under", "low"}));

    // Hiding a node takes its subtree out; a swallowing claim stops the rest.
    got.clear();
    top->setVisible(false);
    // Registered second on the same node, so the earlier "child" listener still hears the touch
    // first. The claim that swallows then keeps it from mid, under and low.
    listen(child.get(), "child swallows", true);
    platform.tap({5, 5});
    EXPECT_EQ(got, (std::vector<std::string>{"child", "child swallows"}));
}

// b was added last and so is asked first, but it returns false and hears nothing more of this
// touch. a claims it and gets the move and the end.
TEST_F(SceneGraphTest, TouchMovesAndEndsGoOnlyToListenersThatClaimed) {
    auto a = layer(1), b = layer(2), outside = layer(3);
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> got;
    auto listen = [&](Node* n, const std::string& name, bool claims) {
        TouchListener l;
        l.onBegan = [&got, name, claims](const Touch&, InputEvent&) {
            got.push_back(name + " began");
            return claims;
        };
        l.onMoved = [&got, name](const Touch&, InputEvent&) { got.push_back(name + " moved"); };
        l.onEnded = [&got, name](const Touch& t, InputEvent&) {
            got.push_back(name + " ended");
            // The platform is given y = 10 and the listener sees 1270, which is 1280 - 10: the y
            // axis is flipped between the two.
            EXPECT_EQ(t.startLocation, (Vec2{10, 1270}));
            // The previous location is that of the last move (x = 20), not of the touch down (x =
            // 10), which stays in startLocation.
            EXPECT_EQ(t.previousLocation, (Vec2{20, 1270}));
            EXPECT_EQ(t.location, (Vec2{30, 1270}));
        };
        director().events().addTouchListener(l, n);
    };
    listen(a.get(), "a", true);
    listen(b.get(), "b", false);
    listen(outside.get(), "outside", true);  // its node is in no scene
    platform.touchDown(1, {10, 10});
    platform.touchMove(1, {20, 10});
    platform.touchUp(1, {30, 10});
    EXPECT_EQ(got, (std::vector<std::string>{"b began", "a began", "a moved", "a ended"}));
    // Lifting the finger must also clear the record of the touch, not just call the listeners.
    EXPECT_FALSE(director().events().isTouchActive(1));
}

TEST_F(SceneGraphTest, KeyListenersGoTopMostFirstAndCanStopTheRest) {
    auto below = layer(1), above = layer(2), away = layer(3);
    scene->addChild(below);
    scene->addChild(above);
    std::vector<std::string> got;
    auto listen = [&](Node* n, const std::string& name, bool stop) {
        KeyListener l;
        l.onPressed = [&got, name, stop](KeyCode code, InputEvent& ev) {
            got.push_back(name + (code == KeyCode::Back ? " back" : " other"));
            // A key listener has no return value to claim with; it ends the round through the
            // event object instead.
            if (stop) ev.stopPropagation();
        };
        l.onReleased = [&got, name](KeyCode, InputEvent&) { got.push_back(name + " up"); };
        director().events().addKeyListener(l, n);
    };
    listen(below.get(), "below", false);
    listen(above.get(), "above", false);
    listen(away.get(), "away", false);
    // One call sends both press and release, and each makes its own full round from the top down,
    // so both "back" entries come before the first "up".
    platform.key(KeyCode::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"above back", "below back", "above up", "below up"}));

    got.clear();
    auto cover = layer(4);
    scene->addChild(cover, 10);
    listen(cover.get(), "dialog", true);  // a dialog on top takes the back key
    // Sends the press alone, so no "up" entry is expected from any listener.
    director().handleKey(KeyCode::Back, true);
    EXPECT_EQ(got, (std::vector<std::string>{"dialog back"}));
}

// The tolerance absorbs the float rounding left by sines, cosines and matrix products; exact
// comparison would fail on results that are right.
void expectNear(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST_F(SceneGraphTest, NodeToWorldUnderRotationScaleAndAnchor) {
    struct Case {
        const char* name;
        Vec2 anchor;
        // When true, the anchor point of the content lands on the node's position. When false, the
        // lower-left corner of the unturned, unscaled content does, and the anchor is only the
        // pivot.
        bool anchorPositions;
        float rotation, scale;
        // A matching pair, checked in both directions. With y pointing up and positive angles
        // clockwise, (20, 5) lies 10 right of the centre; a turn of 90 puts it 10 below, at (100,
        // 90).
        Vec2 nodePoint, world;
    };
    // Node of 20 x 10 at (100, 100).
    const Case cases[] = {
        {"lower-left anchor", {0, 0}, true, 0, 1, {0, 0}, {100, 100}},
        {"centre anchor", {0.5f, 0.5f}, true, 0, 1, {10, 5}, {100, 100}},
        {"centre, turned 90 clockwise", {0.5f, 0.5f}, true, 90, 1, {20, 5}, {100, 90}},
        {"centre, turned -90", {0.5f, 0.5f}, true, -90, 1, {20, 5}, {100, 110}},
        {"centre, scaled", {0.5f, 0.5f}, true, 0, 2, {20, 10}, {120, 110}},
        {"corner pivot, turned 180", {0, 0}, true, 180, 1, {20, 10}, {80, 90}},
        {"anchor not positioning", {0.5f, 0.5f}, false, 0, 1, {0, 0}, {100, 100}},
        {"anchor not positioning, turned", {0.5f, 0.5f}, false, 90, 1, {10, 5}, {110, 105}},
        {"anchor not positioning, scaled", {1, 1}, false, 0, 3, {20, 10}, {120, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize({20, 10});
        n->setAnchorPoint(c.anchor);
        n->setAnchorAffectsPosition(c.anchorPositions);
        n->setPosition(100, 100);
        n->setRotation(c.rotation);
        n->setScale(c.scale);
        // The scene adds no transform of its own, so the expected world points are simply those in
        // the node's parent space.
        scene->addChild(n);
        expectNear(n->convertToWorldSpace(c.nodePoint), c.world);
        expectNear(n->convertToNodeSpace(c.world), c.nodePoint);
    }
}

// Without rotation or scale the pivot has no visible effect, so the lower-left corner must stay at
// (10, 20) for every anchor.
TEST_F(SceneGraphTest, AnchorMovesThePivotNotThePositionWhenItDoesNotPosition) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setPosition(10, 20);
    n->setAnchorAffectsPosition(false);
    for (Vec2 anchor : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 0}, Vec2{0.3f, 0.9f}}) {
        n->setAnchorPoint(anchor);
        expectNear(n->convertToWorldSpace({0, 0}), {10, 20});
    }
    n->setAnchorAffectsPosition(true);
    n->setAnchorPoint({0.5f, 0.5f});
    // Now the anchor positions the node: 10 - 0.5 * 100 = -40 and 20 - 0.5 * 50 = -5.
    expectNear(n->convertToWorldSpace({0, 0}), {-40, -5});
}

// Uneven and mirrored scales, skew and an anchor that does not position are mixed over three
// levels, so a wrong order of multiplication shows up. No scale is zero, since such a transform
// would have no inverse.
TEST_F(SceneGraphTest, WorldAndNodeSpaceRoundTripThroughNestedTransforms) {
    auto outer = Node::create();
    outer->setContentSize({300, 200});
    outer->setAnchorPoint({0.25f, 0.75f});
    outer->setPosition(360, 640);
    outer->setRotation(33);
    outer->setScale(1.5f, 0.75f);
    auto inner = Node::create();
    inner->setContentSize({40, 60});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(50, -20);
    inner->setRotation(-71);
    inner->setScale(-2, 0.5f);
    inner->setSkew(12, -7);
    auto leaf = Node::create();
    leaf->setContentSize({8, 8});
    leaf->setAnchorPoint({1, 0});
    leaf->setAnchorAffectsPosition(false);
    leaf->setPosition(3, 4);
    leaf->setRotation(200);
    scene->addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
    for (Vec2 p : {Vec2{0, 0}, Vec2{8, 8}, Vec2{-13.5f, 77}, Vec2{1000, -250}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // Both orders are tried, as each conversion must undo the other. The tolerance is doubled
        // because error builds up over three levels and points as far out as 1000.
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, 2e-3f);
        expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p, 2e-3f);
        // Going up one level at a time gives the same world point.
        const Vec2 inParent = leaf->nodeToParentTransform().transformPoint(p);
        expectNear(inner->convertToWorldSpace(inParent), leaf->convertToWorldSpace(p), 2e-3f);
    }
}

TEST_F(SceneGraphTest, ThreeDimensionalTransformAgreesWithTheFlatOneInThePlane) {
    // A z scale takes the general path; points of the plane must land the same.
    auto flat = Node::create();
    auto deep = Node::create();
    for (Node* n : {flat.get(), deep.get()}) {
        n->setContentSize({50, 30});
        n->setAnchorPoint({0.2f, 0.6f});
        n->setPosition(70, -40);
        n->setRotation(27);
        n->setScale(1.3f, -0.8f);
        n->setSkew(15, 8);
    }
    // The only difference between the nodes. Points of the plane have z = 0, so a factor of 4 on z
    // must not change where they land.
    deep->setScaleZ(4);
    for (Vec2 p : {Vec2{0, 0}, Vec2{50, 30}, Vec2{-7, 12}})
        expectNear(deep->nodeToParentTransform().transformPoint(p),
                   flat->nodeToParentTransform().transformPoint(p));
}

// The 100 x 50 content becomes 50 wide and 100 high about its centre (200, 300), so the box starts
// at 200 - 25 = 175 and 300 - 50 = 250.
TEST_F(SceneGraphTest, BoundingBoxCoversTheTurnedContent) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    n->setRotation(90);
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 250, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(SceneGraphTest, DrawnQuadsUseTheFullTransform) {
    auto l = layer(1);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(100, 100);
    l->setRotation(90);
    l->setScale(2);
    scene->addChild(l);
    const auto& v = director().drawScene().vertices();
    // An ASSERT, because the loop below indexes four vertices and must not run on a shorter list.
    ASSERT_EQ(v.size(), 4u);
    // Corners bottom-left, bottom-right, top-right, top-left of a 20 x 20 square
    // turned a quarter clockwise about its centre.
    const Vec2 expected[4] = {{90, 110}, {90, 90}, {110, 90}, {110, 110}};
    // The bottom-left corner is offset (-10, -10) from the centre; a clockwise quarter turn makes
    // that (-10, 10), hence (90, 110).
    for (int i = 0; i < 4; ++i) expectNear({v[i].x, v[i].y}, expected[i]);
}

// Displayed opacity is the node's own times the parent's displayed one over 255, rounded down
// here: 128 * 128 / 255 = 64. The value passes on level by level, so underCascading also gets 64.
TEST_F(SceneGraphTest, OpacityAndColourCascadeOnlyThroughCascadingParents) {
    auto top = layer(200);
    top->setOpacity(128);
    top->setCascadeOpacity(true);
    top->setColor({200, 100, 255});
    top->setCascadeColor(true);
    auto cascading = layer(100);  // cascades too: grandchildren see both
    cascading->setOpacity(128);
    cascading->setCascadeOpacity(true);
    auto plain = layer(50);  // does not cascade: its children are untouched
    plain->setOpacity(10);
    auto underCascading = layer(255);
    auto underPlain = layer(255);
    top->addChild(cascading);
    top->addChild(plain);
    cascading->addChild(underCascading);
    plain->addChild(underPlain);
    scene->addChild(top);

    const auto& v = director().drawScene().vertices();
    ASSERT_EQ(v.size(), 20u);
    struct Expect {
        const Node* node;
        // Position in drawing order. Each subtree is finished before the next sibling starts, so
        // underCascading comes before plain.
        int quad;
        uint8_t alpha, red;
    };
    const Expect expected[] = {
        {top.get(), 0, 128, 200},
        {cascading.get(), 1, 64, 78},        // 100 * 200 / 255
        {underCascading.get(), 2, 64, 255},  // colour: cascading does not cascade colour
        {plain.get(), 3, 5, 39},             // 10 * 128 / 255; 50 * 200 / 255
        {underPlain.get(), 4, 255, 255},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.quad);
        // Four vertices make a quad, so quad * 4 is its first one. The drawn values and the node's
        // own displayed values are both checked, since they must agree.
        EXPECT_EQ(v[e.quad * 4].a, e.alpha);
        EXPECT_EQ(v[e.quad * 4].r, e.red);
        EXPECT_EQ(e.node->displayedOpacity(), e.alpha);
        EXPECT_EQ(e.node->displayedColor().r, e.red);
    }
}

TEST_F(SceneGraphTest, InvisibleNodesHideTheirWholeSubtree) {
    auto parent = layer(1);
    parent->addChild(layer(2));
    scene->addChild(parent);
    scene->addChild(layer(3));
    // Only the parent is hidden; the child's own flag is untouched, yet it must not be drawn.
    parent->setVisible(false);
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{3}));
}

TEST_F(SceneGraphTest, LookupByTagAndName) {
    auto a = layer(1), b = layer(2);
    scene->addChild(a, 0, 42);
    scene->addChild(b, 0, std::string("board"));
    EXPECT_EQ(scene->childByTag(42), a.get());
    EXPECT_EQ(scene->childByName("board"), b.get());
    EXPECT_EQ(scene->childByName("none"), nullptr);
    EXPECT_EQ(b->scene(), scene.get());
    // The local reference keeps the node alive after removal, so its cleared parent and scene can
    // be checked.
    scene->removeChildByTag(42);
    EXPECT_EQ(scene->childByTag(42), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->scene(), nullptr);
}

TEST_F(SceneGraphTest, ANodeCannotBecomeItsOwnDescendant) {
    enginetest::LogCapture logs;
    auto a = layer(1), b = layer(2), c = layer(3);
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    // The refusal must come before anything is changed: a stays under the scene instead of being
    // detached first and then lost.
    c->addChild(a);  // would close a loop a -> b -> c -> a
    a->addChild(a);
    EXPECT_EQ(a->parent(), scene.get());
    EXPECT_EQ(c->childCount(), 0u);
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_TRUE(logs.contains(log::Level::Error, "descendant"));
    // Drawing walks the tree recursively, so a loop that slipped in would never let this frame
    // finish.
    EXPECT_EQ(drawnReds(director().drawScene()), (std::vector<int>{1, 2, 3}));
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningScene) {
    auto n = layer(1);
    auto child = layer(2);
    n->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(n);
    // The fixture's scene is already running, so adding n starts its whole subtree, including a
    // child attached beforehand.
    EXPECT_TRUE(child->isRunning());
    auto other = Node::create();
    // Adding a node that already has a parent moves it: the scene loses it, and the subtree stops
    // running because its new parent is not.
    other->addChild(n);  // moved to a node that is not in the scene
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_FALSE(child->isRunning());
}

}  // namespace
