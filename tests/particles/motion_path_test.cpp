// Motion paths: eases, drawn durations, paths without points, the Bezier
// curve, repeats with and without fresh draws, looping, a reset while a path
// runs, and the events of path points with the two standard handlers.
#include <gtest/gtest.h>

#include <cmath>

#include "effect_fixture.h"
#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/actions.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"

namespace {

using engine::Ref;
using engine::Vec2;

// A bare node for running paths without an emitter or its particles. A path places its node at
// basePosition plus the path's start offset, so make() lets a test choose that origin.
struct TestNode : ParticleNode {
    static Ref<TestNode> make(engine::Vec3 base = {}) {
        Ref<TestNode> n(new TestNode);
        n->basePosition = base;
        return n;
    }
};

// The target is an offset from where the node stands when the point begins, not a place. That is
// why repeated passes add up: three passes of (10, 0) carry a node 30 to the right.
PathPointData move(float dx, float dy, float seconds) {
    PathPointData p;
    p.target = {dx, dy, 0};
    p.duration = seconds;
    return p;
}

// The path is stored under its own name, so pathName has to be set before this call.
Ref<ExtendParticleDataManager> withPath(PathData path) {
    ParticleTables t;
    t.paths[path.pathName] = path;
    return ExtendParticleDataManager::createWithTables(t, "");
}

Vec2 pos(engine::Node* n) { return n->position(); }

TEST(MotionPath, EasesByCode) {
    fx::World w;
    const Ref<engine::TimedAction> a = engine::Delay::create(1);
    EXPECT_FALSE(ExtendParticleDataManager::createEaseAction(3, nullptr));
    // Code 0 means no ease: the same action comes back without a wrapper. Codes 1 to 30 wrap it in
    // an Eased carrying the same number, and codes above that give no action, as does a missing
    // inner action.
    EXPECT_EQ(ExtendParticleDataManager::createEaseAction(0, a).get(), a.get());
    for (int code = 1; code <= 30; ++code) {
        Ref<engine::TimedAction> e = ExtendParticleDataManager::createEaseAction(static_cast<EaseType>(code), a);
        auto* eased = dynamic_cast<engine::Eased*>(e.get());
        ASSERT_TRUE(eased) << code;
        EXPECT_EQ(static_cast<int>(eased->ease()), code);
    }
    EXPECT_FALSE(ExtendParticleDataManager::createEaseAction(31, a));
    EXPECT_FALSE(ExtendParticleDataManager::createEaseAction(255, a));
}

TEST(MotionPath, ANegativeDrawnDurationTakesNoTime) {
    fx::World w;
    PathData p;
    p.pathName = "p";
    PathPointData pt = move(10, 0, 0.2f);
    // Draws lie between 0.2 - 0.5 = -0.3 and 0.2 + 0.5 = 0.7 s, and those below zero become 0. An
    // even spread would put about 30 of the 100 at zero, so asking for more than 10 on each side
    // leaves a wide margin.
    pt.durationVariance = 0.5f;
    p.points = {pt};
    auto m = withPath(p);
    auto node = TestNode::make();
    int zero = 0, positive = 0;
    for (int i = 0; i < 100; ++i) {
        Ref<engine::TimedAction> a = m->getPathAction("p", node.get());
        ASSERT_TRUE(a);
        EXPECT_GE(a->duration(), 0.0f);
        EXPECT_LE(a->duration(), 0.7f);
        (a->duration() == 0 ? zero : positive) += 1;
    }
    EXPECT_GT(zero, 10);
    EXPECT_GT(positive, 10);
}

TEST(MotionPath, APathWithoutPointsOnlyPlacesTheNode) {
    fx::World w;
    PathData p;
    p.pathName = "p";
    p.startOffset = {5, -5, 2};
    auto m = withPath(p);
    auto node = TestNode::make({100, 200, 0});
    w.scene()->addChild(node);
    // No action comes back for a path without points, for an unknown name or for a missing node,
    // so callers have to check the result before running it.
    EXPECT_FALSE(m->getPathAction("p", node.get()));
    EXPECT_FALSE(m->getPathAction("other", node.get()));
    EXPECT_FALSE(m->getPathAction("p", nullptr));
    m->runPathToNode("p", node.get());
    // Base (100, 200, 0) plus start offset (5, -5, 2) gives (105, 195, 2). The node is placed
    // although there is nothing to run afterwards.
    EXPECT_EQ(node->position3D(), (engine::Vec3{105, 195, 2}));
    EXPECT_EQ(node->actionByTag(kPathActionTag), nullptr);
    m->runPathToNode("missing", node.get());  // an unknown path leaves the node alone
    EXPECT_EQ(node->position3D(), (engine::Vec3{105, 195, 2}));
}

TEST(MotionPath, AZeroVarianceCurveIsTheSameOnEveryRun) {
    fx::World w;
    PathData p;
    p.pathName = "p";
    PathPointData pt;
    // Move kind 1 is the Bezier curve with two control points. Half way through, its height is
    // 0.75 x 100 = 75 at x = 50, while a straight line to the target would stay at 0.
    pt.moveKind = 1;
    pt.duration = 1;
    pt.control1 = {0, 100, 0};
    pt.control2 = {100, 100, 0};
    pt.target = {100, 0, 0};
    p.points = {pt};
    auto m = withPath(p);
    auto a = TestNode::make(), b = TestNode::make();
    w.scene()->addChild(a);
    w.scene()->addChild(b);
    m->runPathToNode("p", a.get());
    w.run(0.3);
    // Node b starts 0.3 s after a. Each node is read 0.5 s into its own run: a after 0.3 + 0.2 s,
    // b after 0.2 + 0.3 s.
    m->runPathToNode("p", b.get());
    w.run(0.2);
    const Vec2 midA = pos(a);
    w.run(0.3);
    const Vec2 midB = pos(b);
    EXPECT_NEAR(midA.x, midB.x, 1e-3);
    EXPECT_NEAR(midA.y, midB.y, 1e-3);
    EXPECT_GT(midA.y, 50) << "a curve, not the straight chord";
    w.run(1);
    EXPECT_NEAR(pos(a).x, 100, 1e-3);
    EXPECT_NEAR(pos(a).y, 0, 1e-3);
}

TEST(MotionPath, RepeatsReplayOneDrawOrDrawEachRun) {
    for (bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh each run" : "one draw");
        fx::World w;
        PathData p;
        p.pathName = "p";
        p.repeatCount = 3;
        p.freshEachRun = fresh;
        PathPointData pt = move(100, 0, 1);
        // Each drawn step lies between 100 - 50 and 100 + 50, and three passes of 1 s make one
        // action of 3 s.
        pt.targetVariance = {50, 0, 0};
        p.points = {pt};
        auto m = withPath(p);
        auto node = TestNode::make();
        w.scene()->addChild(node);
        m->runPathToNode("p", node.get());
        auto* run = dynamic_cast<engine::TimedAction*>(node->actionByTag(kPathActionTag));
        ASSERT_TRUE(run);
        EXPECT_FLOAT_EQ(run->duration(), 3);
        std::vector<float> at{pos(node).x};
        for (int i = 0; i < 3; ++i) {
            w.run(1);
            at.push_back(pos(node).x);
        }
        // The position is read at the end of each pass, so the differences are the lengths of the
        // three steps. Replaying one draw makes them equal.
        const float d1 = at[1] - at[0], d2 = at[2] - at[1], d3 = at[3] - at[2];
        for (float d : {d1, d2, d3}) {
            EXPECT_GE(d, 50 - 1e-3);
            EXPECT_LE(d, 150 + 1e-3);
        }
        if (fresh) {
            // Two fresh draws could come out alike by chance, so the test fails only when all
            // three steps match.
            EXPECT_FALSE(std::fabs(d1 - d2) < 1e-3 && std::fabs(d2 - d3) < 1e-3);
        } else {
            EXPECT_NEAR(d1, d2, 1e-3);
            EXPECT_NEAR(d2, d3, 1e-3);
        }
        w.run(0.5);
        EXPECT_EQ(node->actionByTag(kPathActionTag), nullptr) << "three runs, then the path is over";
    }
}

TEST(MotionPath, NoRunsForARepeatCountOfZero) {
    for (bool fresh : {false, true}) {
        fx::World w;
        PathData p;
        p.pathName = "p";
        p.repeatCount = 0;
        p.freshEachRun = fresh;
        p.startOffset = {7, 0, 0};
        p.points = {move(10, 0, 1)};
        auto m = withPath(p);
        auto node = TestNode::make();
        w.scene()->addChild(node);
        m->runPathToNode("p", node.get());
        EXPECT_EQ(node->actionByTag(kPathActionTag), nullptr);
        // Even with no passes the start offset is applied, so the node stands at 7 and has not
        // begun the move of 10.
        EXPECT_FLOAT_EQ(pos(node).x, 7);
    }
}

TEST(MotionPath, LoopingReplaysOrRedrawsFromANewStart) {
    for (bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh" : "replayed");
        fx::World w;
        PathData p;
        p.pathName = "p";
        p.loopForever = true;
        p.freshEachRun = fresh;
        // The start is drawn within 50 of the base on each axis. The fresh case draws it again for
        // every pass, while the replayed case draws it once and then only adds moves.
        p.startVariance = {50, 50, 0};
        p.points = {move(10, 0, 1)};
        auto m = withPath(p);
        auto node = TestNode::make();
        w.scene()->addChild(node);
        m->runPathToNode("p", node.get());
        const Vec2 start = pos(node);
        w.run(3.05);
        ASSERT_NE(node->actionByTag(kPathActionTag), nullptr) << "still running after three passes";
        if (fresh) {
            // Each pass starts again from a new drawn start, so the node never gets far.
            EXPECT_LT(std::fabs(pos(node).x), 50 + 10 + 1e-3);
            // Three passes that added up would have brought the node close to start + 30, so being
            // away from that point shows that it was placed anew.
            EXPECT_GT(pos(node).distance(start + Vec2{30, 0}), 0.5f);
        } else {
            // After 3.05 s there are three full moves of 10 and 0.05 s of the fourth, which adds
            // 0.5.
            EXPECT_NEAR(pos(node).x, start.x + 30 + 0.5f, 0.2f) << "replayed from wherever it stands";
            EXPECT_NEAR(pos(node).y, start.y, 1e-3);
        }
    }
}

TEST(MotionPath, AnEmittersResetStopsItsPathAndStartsANewOne) {
    fx::World w;
    ParticleTables t;
    PathData p;
    p.pathName = "p";
    p.startVariance = {100, 100, 0};
    p.points = {move(200, 0, 2)};
    t.paths["p"] = p;
    ParticleData d = fx::record("g\\l\\e", 1, -1, false);
    d.pathName = "p";
    t.particles[d.namePath] = d;
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    // The emitter is made straight from its record, without a group, so the test starts the path
    // by hand.
    Ref<ParticleSystemExtend> e = ParticleSystemExtend::createWithExtendParticalDataNamePath("g\\l\\e", m.get());
    ASSERT_TRUE(e);
    w.scene()->addChild(e);
    m->runPathToNode("p", e.get());
    w.run(0.5);
    const Vec2 before = pos(e);
    // Held, so the new action cannot reuse the old one's memory (an
    // allocator without a quarantine, as on a phone, hands it straight back).
    const Ref<engine::Action> first(e->actionByTag(kPathActionTag));
    ASSERT_TRUE(first);
    e->resetSystem();
    // Exactly one action: a second would mean that the old path still runs beside the new one and
    // both move the node.
    EXPECT_EQ(e->runningActionCount(), 1) << "the old path is stopped";
    EXPECT_NE(e->actionByTag(kPathActionTag), first.get());
    EXPECT_GT(pos(e).distance(before), 1.0f) << "placed at a newly drawn start";
    const Vec2 start = pos(e);
    w.run(1);
    // The path covers 200 in 2 s, so 1 s after the reset the emitter is 100 to the right of its
    // new start. Any time carried over from the old run would show here as a larger distance.
    EXPECT_NEAR(pos(e).x, start.x + 100, 2);
}

// One handler call, kept for checking afterwards. The strings are copied because the handler gets
// them by reference; the two pointers are only compared with objects the test holds.
struct Fired {
    int type;
    std::string name;
    int i;
    float f;
    std::string text;
    engine::Node* node;
    ParticleGroup* owner;
    Vec2 at;
};

TEST(MotionPath, EventsOfPointsReachTheirHandlers) {
    fx::World w;
    std::vector<Fired> fired;
    for (int type : {0, 1})
        ExtendParticleDataManager::registGlobleParticleEventCallBack(
            type, [&](int ty, const std::string& n, int i, float f, const std::string& text, engine::Node* node,
                      ParticleGroup* owner, float x, float y) { fired.push_back({ty, n, i, f, text, node, owner, {x, y}}); });
    // The first handler of a type stays.
    ExtendParticleDataManager::registGlobleParticleEventCallBack(0, [&](int, const std::string&, int, float,
                                                                        const std::string&, engine::Node*,
                                                                        ParticleGroup*, float, float) { FAIL(); });
    ParticleTables t;
    t.groups["g"] = fx::group({});
    PathData p;
    p.pathName = "p";
    PathPointData a = move(0, 0, 0.5f);
    // Both events have time 0, so they fire as the first point begins. The event of the second
    // point is due after 0.5 s.
    a.events = {{0, 0, "ignored", 3, 1.5f, "sound/pop.mp3"}, {1, 0, "g", -4, 0, ""}};
    p.points = {a, move(0, 0, 0.5f)};
    p.points[1].events = {{2, 0, "nobody", 0, 0, ""}};  // no handler: nothing happens
    t.paths["p"] = p;
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    auto holder = engine::Node::create();
    holder->setPosition(100, 100);
    w.scene()->addChild(holder);
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    g->setPosition(10, 20);
    holder->addChild(g);
    auto node = TestNode::make({5, 5, 0});
    // The owner decides what a group event reports: the group itself, and the node's place in the
    // coordinates of that group's parent.
    node->setOwnerGroup(g.get());
    g->addChild(node);
    m->runPathToNode("p", node.get());
    w.run(0.1);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].type, 0);
    EXPECT_EQ(fired[0].text, "sound/pop.mp3");
    EXPECT_EQ(fired[0].i, 3);
    EXPECT_FLOAT_EQ(fired[0].f, 1.5f);
    EXPECT_EQ(fired[0].node, node.get());
    EXPECT_EQ(fired[0].owner, nullptr) << "a sound event carries no owner";
    EXPECT_EQ(fired[0].at, (Vec2{0, 0}));
    EXPECT_EQ(fired[1].type, 1);
    EXPECT_EQ(fired[1].name, "g");
    EXPECT_EQ(fired[1].owner, g.get());
    // The node at (5, 5) in a group at (10, 20) gives (15, 25). The holder's own (100, 100) is
    // left out, so a group added to the holder at this place appears where the node is.
    EXPECT_NEAR(fired[1].at.x, 15, 1e-3) << "the node's origin in the owner's parent";
    EXPECT_NEAR(fired[1].at.y, 25, 1e-3);
    // This runs past the second point, whose event type has no handler. The count stays at 2,
    // which also shows that the first point's events fire only once.
    w.run(1);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(MotionPath, TheLoadersHandlersPlayASoundAndMakeAGroup) {
    fx::World w;
    ParticleTables t;
    t.groups["g"] = fx::group({});
    t.groups["spark"] = fx::group({});
    // The helper names its group "g" whatever key it is stored under, so the second one has to be
    // renamed to be found as "spark".
    t.groups["spark"].name = "spark";
    PathData p;
    p.pathName = "p";
    PathPointData a = move(0, 0, 0.5f);
    a.events = {{0, 0, "", 0, 0, "sound/pop.mp3"}, {1, 0, "spark", 0, 0, ""}, {1, 0, "no such group", 0, 0, ""}};
    p.points = {a};
    t.paths["p"] = p;
    // The group itself names the path. It starts without a call to runPathToNode in this test.
    t.groups["g"].pathName = "p";
    // The tables go through a real file because loading one is what brings in the two standard
    // handlers; the World has emptied the registry and the test registers none of its own.
    auto m = ExtendParticleDataManager::createWithFile(w.writeFile("ParticleEx.bin", writeParticleTables(t, 106)));
    ASSERT_TRUE(m);
    auto holder = engine::Node::create();
    w.scene()->addChild(holder);
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    g->setLocalZOrder(4);
    holder->addChild(g, 4);
    w.run(0.1);
    ASSERT_EQ(w.platform.audio().plays().size(), 1u);
    EXPECT_EQ(w.platform.audio().plays()[0].file, "sound/pop.mp3");
    EXPECT_FALSE(w.platform.audio().plays()[0].loop);
    // The new group is looked for among the holder's children: it becomes a sibling of the group
    // that fired the event, not its child.
    engine::Node* made = holder->childByTag(kEventGroupTag);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "spark");
    EXPECT_EQ(made->localZOrder(), 5) << "one above its owner";
    // The two children are g and the new spark group; the third event names an unknown group and
    // adds nothing.
    EXPECT_EQ(holder->childCount(), 2u) << "an event naming no group makes nothing";
}

}  // namespace
