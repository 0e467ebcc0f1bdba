// Action timing and composition, measured in headless frames of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"
#include "platform/engine/actions.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionsTest : public EngineTest {
protected:
    Ref<Node> addNode(Vec2 at = {}) {
        auto n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
    // 1-based number of the frame now running.
    int frameNow() const { return platform.framesRun() + 1; }
};

void expectNear(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

struct DelayCase {
    float delay;
    int frame;
};

TEST_F(ActionsTest, DelayThenCallFiresOnTheFrameTheDelayEnds) {
    // The frame is the delay times 60, so 0.25 s gives 15. A zero delay still waits for the first
    // frame, the same one on which a delay of 1/60 s ends.
    const DelayCase cases[] = {{0.0f, 1}, {1.0f / 60, 1}, {0.25f, 15}, {0.5f, 30}, {1.0f, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        auto node = addNode();
        // All cases share one platform whose frame count keeps growing, so each measures from its
        // own start.
        const int startFrame = platform.framesRun();
        int firedAt = -1, calls = 0;
        node->runAction(seq({Delay::create(c.delay), Call::create([&] {
                                 firedAt = frameNow() - startFrame;
                                 ++calls;
                             })}));
        // The 30 extra frames would expose a second call or an action that stays registered after
        // its end.
        frames(c.frame + 30);
        EXPECT_EQ(firedAt, c.frame);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(node->runningActionCount(), 0);
    }
}

TEST_F(ActionsTest, SequenceStartsEachMemberWhereThePreviousEnded) {
    auto node = addNode({0, 0});
    // A member takes its start from the node when its turn comes. The second move runs from (100,
    // 0), so at frame 45 it is halfway, at (100, 25). The last one adds (-100, 0) to (100, 50) and
    // ends at (0, 50).
    node->runAction(seq({MoveTo::create(0.5f, Vec2{100, 0}), MoveTo::create(0.5f, Vec2{100, 50}),
                         MoveBy::create(0.5f, Vec2{-100, 0})}));
    frames(30);
    expectNear(node->position(), {100, 0});
    frames(15);
    expectNear(node->position(), {100, 25});
    frames(45);
    expectNear(node->position(), {0, 50});
}

TEST_F(ActionsTest, ParallelLastsAsLongAsItsLongestMember) {
    auto node = addNode({0, 0});
    int doneAt = -1;
    auto spawn = together({MoveBy::create(1.0f, Vec2{60, 0}), Delay::create(2.0f),
                           ScaleTo::create(0.5f, 2.0f)});
    // The longest of 1.0, 2.0 and 0.5 s. The following Call waits for that Delay even though both
    // visible changes end earlier.
    EXPECT_FLOAT_EQ(spawn->duration(), 2.0f);
    node->runAction(seq({spawn, Call::create([&] { doneAt = frameNow(); })}));
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);  // the shortest member ended on its value
    frames(30);
    EXPECT_FLOAT_EQ(node->position().x, 60.0f);
    EXPECT_EQ(doneAt, -1);
    // Brings the total to 121 frames, one past the end at 2 s x 60 = frame 120.
    frames(61);
    EXPECT_EQ(doneAt, 120);
    EXPECT_FLOAT_EQ(node->position().x, 60.0f);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    for (unsigned times : {0u, 1u, 3u, 5u}) {
        SCOPED_TRACE(times);
        auto node = addNode();
        int calls = 0, endedAt = -1;
        const int start = platform.framesRun();
        // One pass is 0.1 s, or 6 frames, so three passes end on frame 18 and five on frame 30,
        // well inside the 70 frames run.
        auto pass = seq({Delay::create(0.1f), Call::create([&] { ++calls; })});
        node->runAction(seq({Repeat::create(pass, times),
                             Call::create([&] { endedAt = frameNow() - start; })}));
        frames(70);
        EXPECT_EQ(calls, static_cast<int>(times));
        // Zero repeats take no time, so the following Call fires on the first frame without the
        // repeated action having run.
        EXPECT_EQ(endedAt, times == 0 ? 1 : static_cast<int>(6 * times));
    }
}

TEST_F(ActionsTest, RepeatOfInstantsAndOfRelativeMoves) {
    auto node = addNode({5, 0});
    int calls = 0;
    // The repeated action has no duration, so all four passes run within the first frame instead
    // of one per frame.
    node->runAction(Repeat::create(Call::create([&] { ++calls; }), 4));
    // Each pass moves on from where the last one ended: from x = 5 to 15 after 30 frames and to 35
    // after 90. The final 30 frames show there is no fourth pass.
    node->runAction(Repeat::create(MoveBy::create(0.5f, Vec2{10, 0}), 3));
    frames(1);
    EXPECT_EQ(calls, 4);
    frames(29);
    EXPECT_NEAR(node->position().x, 15, 1e-3);
    frames(60);
    EXPECT_NEAR(node->position().x, 35, 1e-3);
    frames(30);
    EXPECT_NEAR(node->position().x, 35, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingUntilStopped) {
    auto node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(seq({Delay::create(0.25f), Call::create([&] { ++calls; })})));
    // 600 frames are 10 s, and 10 / 0.25 makes 40 passes. Time lost at the seams between passes
    // would show up as a lower count over such a long run.
    frames(600);
    EXPECT_EQ(calls, 40);
    frames(600);
    EXPECT_EQ(calls, 80);
    node->stopAllActions();
    frames(60);
    EXPECT_EQ(calls, 80);
}

TEST_F(ActionsTest, RepeatForeverCarriesTimePastTheEndOfAPass) {
    auto spinner = addNode();
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    // Steps of 0.3 s do not divide the 1 s pass evenly. The fourth step reaches 1.2 s, and the 0.2
    // s past the end must go into the next pass: 360 + 72 = 432 degrees.
    for (int i = 0; i < 4; ++i) director().mainLoop(0.3f);
    EXPECT_NEAR(spinner->rotation(), 432, 0.01);  // 1.2 s of 360 degrees a second

    // One long frame covers several passes; none of them is lost.
    auto ticker = addNode();
    int calls = 0;
    ticker->runAction(RepeatForever::create(seq({Delay::create(0.25f), Call::create([&] { ++calls; })})));
    // 1.1 s holds four whole passes of 0.25 s and leaves 0.1 s. The next step of 0.15 s completes
    // the fifth pass only if that remainder was kept.
    director().mainLoop(1.1f);
    EXPECT_EQ(calls, 4);
    director().mainLoop(0.15f);
    EXPECT_EQ(calls, 5);
}

struct BezierCase {
    const char* name;
    bool relative;
    Vec2 start;
    // Two control points, then the end point. For a relative case all three are offsets from the
    // start, otherwise they are world values.
    BezierPath path;
    Vec2 middle, end;  // where the node is at half time and at the end
};

TEST_F(ActionsTest, BezierMovesFollowTheCurveAndEndOnTheEndPoint) {
    // Middle point of a cubic: (p0 + 3 c1 + 3 c2 + p3) / 8.
    const BezierCase cases[] = {
        {"by", true, {50, 50}, {{0, 100}, {100, 100}, {100, 0}}, {100, 125}, {150, 50}},
        {"by backwards", true, {0, 0}, {{-40, 0}, {-40, -80}, {0, -80}}, {-30, -40}, {0, -80}},
        {"to", false, {50, 50}, {{50, 150}, {150, 150}, {200, 300}}, {106.25, 156.25}, {200, 300}},
        {"to from far away", false, {-500, 800}, {{0, 0}, {0, 0}, {10, 20}}, {-61.25, 102.5}, {10, 20}},
    };
    // For "by" the offsets give x = (3 x 0 + 3 x 100 + 100) / 8 = 50 and y = (3 x 100 + 3 x 100 +
    // 0) / 8 = 75, which added to the start (50, 50) makes the middle (100, 125).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode(c.start);
        // The two create calls return different Ref types, so both branches are converted to
        // Ref<Action> to give the conditional one type.
        node->runAction(c.relative ? Ref<Action>(BezierBy::create(1.0f, c.path))
                                   : Ref<Action>(BezierTo::create(1.0f, c.path)));
        frames(30);
        expectNear(node->position(), c.middle, 0.05f);
        frames(30);
        expectNear(node->position(), c.end);
        frames(10);
        expectNear(node->position(), c.end);
    }
}

TEST_F(ActionsTest, RelativeMovesRunningTogetherAddUp) {
    auto node = addNode({10, 10});
    node->runAction(MoveBy::create(1.0f, Vec2{100, 0}));
    node->runAction(MoveBy::create(0.5f, Vec2{50, 40}));
    // This curve rises and comes back to its start, so it adds nothing to the final sum: (10, 10)
    // + (100, 0) + (50, 40) = (160, 50).
    node->runAction(BezierBy::create(1.0f, {{0, 30}, {0, 30}, {0, 0}}));
    node->runAction(MoveBy::create(1.0f, Vec3{0, 0, 5}));
    frames(60);
    expectNear(node->position(), {160, 50});
    EXPECT_NEAR(node->position3D().z, 5, 1e-4);
    // A move made by hand while a relative move runs is kept too.
    node->runAction(MoveBy::create(1.0f, Vec2{-60, 0}));
    frames(30);
    // The running move must add its steps to the current position. If it wrote start plus
    // progress, the next frame would wipe out these 100 units. The end is (160 - 60, 50 + 100) =
    // (100, 150).
    node->setPosition(node->position() + Vec2{0, 100});
    frames(30);
    expectNear(node->position(), {100, 150});
}

TEST_F(ActionsTest, AbsoluteActionsEndOnTheirTargetsFromAnyStart) {
    auto node = addNode({30, -20});
    node->setRotation(45);
    node->setScale(3);
    node->setOpacity(40);
    node->setSkew(10, 0);
    // Two rotations run side by side here. Both aim at -90 for the plain angle, so they agree on
    // it, and the Vec3 one also turns x to 20.
    node->runAction(together({MoveTo::create(0.5f, Vec2{-10, 70}), RotateTo::create(0.5f, -90),
                              ScaleTo::create(0.5f, 0.5f, 2.0f), FadeTo::create(0.5f, 200),
                              SkewTo::create(0.5f, 0, 15), RotateTo::create(0.5f, Vec3{20, 0, -90})}));
    frames(15);
    // Halfway from 40 to 200 is 120; the tolerance of 1 leaves room for rounding to a whole
    // opacity.
    EXPECT_NEAR(node->opacity(), 120, 1);
    frames(15);
    expectNear(node->position(), {-10, 70});
    EXPECT_FLOAT_EQ(node->rotation(), -90);
    EXPECT_FLOAT_EQ(node->rotation3D().x, 20);
    EXPECT_FLOAT_EQ(node->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 2.0f);
    EXPECT_EQ(node->opacity(), 200);
    EXPECT_FLOAT_EQ(node->skewX(), 0);
    EXPECT_FLOAT_EQ(node->skewY(), 15);
}

TEST_F(ActionsTest, RelativeActionsChangeFromWhereTheNodeStands) {
    auto node = addNode();
    node->setRotation(30);
    node->setScale(2);
    node->setSkew(5, 5);
    node->setOpacity(0);
    // Rotation and skew are added (30 + 90, 5 + 10, 5 - 5), while scale is multiplied: 2 x 1.5 = 3
    // and 2 x 0.5 = 1.
    node->runAction(together({RotateBy::create(0.5f, 90), ScaleBy::create(0.5f, 1.5f, 0.5f),
                              SkewBy::create(0.5f, 10, -5), fadeIn(0.5f)}));
    frames(30);
    EXPECT_FLOAT_EQ(node->rotation(), 120);
    EXPECT_FLOAT_EQ(node->scaleX(), 3);
    EXPECT_FLOAT_EQ(node->scaleY(), 1);
    EXPECT_FLOAT_EQ(node->skewX(), 15);
    EXPECT_FLOAT_EQ(node->skewY(), 0);
    EXPECT_EQ(node->opacity(), 255);
    node->runAction(fadeOut(0.25f));
    frames(15);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionsTest, EasedActionFollowsTheCurveAndEndsOnTheEndValue) {
    auto node = addNode();
    // Quadratic out is 1 - (1 - t)^2, so half time gives 0.75 and x = 75.
    node->runAction(eased(MoveBy::create(1.0f, Vec2{100, 0}), Ease::QuadraticOut));
    frames(30);
    EXPECT_NEAR(node->position().x, 75, 0.05);
    frames(30);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    // Ease::None hands the action back unchanged.
    auto move = MoveBy::create(1.0f, Vec2{1, 0});
    // Compares pointers: the very same action object has to come back, not an equal copy or a
    // wrapper.
    EXPECT_EQ(eased(move, Ease::None).get(), move.get());
}

TEST_F(ActionsTest, OvershootingEaseOverASequenceFollowsTheCurve) {
    // Elastic out passes 1 early (1.35 at 0.15) and is 0.875 at 0.3: the last
    // member follows it past its end and back.
    auto node = addNode();
    // Each member owns half of the progress. At 0.3 s the eased value 0.875 puts the second one at
    // (0.875 - 0.5) / 0.5 = 0.75, so y = 75 on frame 18. The peak of 1.35 puts it at 1.7, so y
    // reaches about 170.
    node->runAction(eased(seq({MoveBy::create(0.5f, Vec2{100, 0}), MoveBy::create(0.5f, Vec2{0, 100})}),
                          Ease::ElasticOut));
    float highest = 0;
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        highest = std::max(highest, node->position().y);
        if (f == 18) expectNear(node->position(), {100, 75}, 0.05f);
    }
    EXPECT_GT(highest, 160);
    expectNear(node->position(), {100, 100});

    // Back in dips below 0 first: the first member runs backwards before its start.
    auto dipper = addNode();
    int calls = 0;
    // The Call sits at progress 0.5 between the moves. The eased value is still below 0 at half
    // time, so it must not have fired by then, and it must fire once on the way to 1.
    dipper->runAction(eased(seq({MoveBy::create(0.5f, Vec2{100, 0}), Call::create([&] { ++calls; }),
                                 MoveBy::create(0.5f, Vec2{0, 100})}),
                            Ease::BackIn));
    frames(30);
    // The first move covers 100 units in half of the progress, hence the factor 200. With a
    // negative eased value the node stands left of its start.
    EXPECT_NEAR(dipper->position().x, 200 * applyEase(Ease::BackIn, 0.5f), 0.05);
    EXPECT_EQ(calls, 0);
    frames(30);
    expectNear(dipper->position(), {100, 100});
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, OvershootingEaseOverASpawnMovesItsLongestMembers) {
    auto node = addNode();
    int calls = 0;
    // Only the member that lasts as long as the whole group follows progress beyond 1. The shorter
    // move stops at its own end, so y stays at 50 while x goes to about 135.
    node->runAction(eased(together({MoveBy::create(1.0f, Vec2{100, 0}), MoveBy::create(0.5f, Vec2{0, 50}),
                                    Call::create([&] { ++calls; })}),
                          Ease::ElasticOut));
    frames(9);  // progress 0.15: eased 1.354
    EXPECT_NEAR(node->position().x, 100 * applyEase(Ease::ElasticOut, 0.15f), 0.05);
    EXPECT_NEAR(node->position().y, 50, 1e-3);  // the shorter member has ended
    frames(9);
    // After 18 frames the progress is 0.3, where the curve is at 0.875.
    EXPECT_NEAR(node->position().x, 87.5, 0.05);
    frames(42);
    expectNear(node->position(), {100, 50});
    EXPECT_EQ(calls, 1);

    // Under back in an instant member waits until the progress reaches it.
    auto dipper = addNode();
    int dipCalls = 0;
    // An instant member lies at progress 0, but the curve starts by going below that, so the Call
    // may fire only once the value has come back up.
    dipper->runAction(eased(together({MoveBy::create(1.0f, Vec2{100, 0}), Call::create([&] { ++dipCalls; })}),
                            Ease::BackIn));
    frames(30);
    EXPECT_LT(dipper->position().x, -5);
    EXPECT_EQ(dipCalls, 0);
    frames(30);
    EXPECT_EQ(dipCalls, 1);
    EXPECT_NEAR(dipper->position().x, 100, 1e-3);
}

TEST_F(ActionsTest, InstantActionsInASequence) {
    auto parent = addNode();
    auto node = Node::create();
    parent->addChild(node);
    node->setVisible(false);
    bool visibleAtCall = false;
    Vec2 placedAt;
    // Instant actions take no time, so Show and Place have already acted when the Call looks, all
    // within the first frame. After the Delay, Hide and RemoveSelf likewise share a frame.
    node->runAction(seq({Show::create(), Place::create({7, 8}), Call::create([&] {
                             visibleAtCall = node->isVisible();
                             placedAt = node->position();
                         }),
                         Delay::create(0.1f), Hide::create(), RemoveSelf::create()}));
    frames(1);
    EXPECT_TRUE(visibleAtCall);
    expectNear(placedAt, {7, 8});
    EXPECT_EQ(node->parent(), parent.get());
    frames(6);
    EXPECT_FALSE(node->isVisible());
    // The local Ref keeps the node alive after RemoveSelf took it from its parent, so it can still
    // be examined.
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(ActionsTest, TagsFindAndStopSingleActions) {
    auto node = addNode();
    auto mover = MoveBy::create(1.0f, Vec2{60, 0});
    mover->setTag(345);
    auto spinner = RotateBy::create(1.0f, 60);
    spinner->setTag(7);
    node->runAction(mover);
    node->runAction(spinner);
    EXPECT_EQ(node->actionByTag(345), mover.get());
    EXPECT_EQ(node->runningActionCount(), 2);
    // Half of the 1 s move, so x is 30 when the mover is stopped, and it must stay there while the
    // spinner runs on.
    frames(30);
    node->stopActionByTag(345);
    EXPECT_EQ(node->actionByTag(345), nullptr);
    EXPECT_EQ(node->runningActionCount(), 1);
    frames(30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);  // stopped where it was
    EXPECT_NEAR(node->rotation(), 60, 1e-3);
    node->stopActionByTag(999);  // no such tag: nothing happens
    // The spinner has ended by itself after 60 frames, and the mover was stopped before, so
    // nothing is left.
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionsTest, StoppingANestedActionEndsEveryLevel) {
    auto node = addNode();
    int calls = 0;
    // Three levels: a repeat around a sequence around an eased move. One pass lasts 0.2 s, so
    // after 20 frames it is stopped in the middle of its second pass.
    auto forever = RepeatForever::create(
        seq({Delay::create(0.1f), Call::create([&] { ++calls; }), eased(MoveBy::create(0.1f, Vec2{1, 0}), Ease::SineIn)}));
    node->runAction(forever);
    frames(20);
    const int before = calls;
    // Stopping the outermost action is enough: no inner Call fires again, and its target is
    // cleared.
    node->stopAction(forever.get());
    frames(60);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(forever->target(), nullptr);
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionsTest, ClonesRunIndependentlyOnOtherNodes) {
    auto a = addNode({0, 0});
    auto b = addNode({100, 100});
    auto path = seq({MoveBy::create(0.5f, Vec2{10, 0}), RotateTo::create(0.5f, 90)});
    a->runAction(path);
    // An action has a single target, so a second node needs its own copy. The clone is made after
    // the original was started on a, yet it begins from b's own position: 100 + 10 = 110.
    b->runAction(path->clone());
    frames(60);
    expectNear(a->position(), {10, 0});
    expectNear(b->position(), {110, 100});
    EXPECT_FLOAT_EQ(a->rotation(), 90);
    EXPECT_FLOAT_EQ(b->rotation(), 90);
}

TEST_F(ActionsTest, ReversedSequenceReturnsToTheStart) {
    auto node = addNode({20, 20});
    auto there = seq({MoveBy::create(0.25f, Vec2{30, 0}),
                      BezierBy::create(0.25f, {{0, 10}, {10, 10}, {10, 0}}), RotateBy::create(0.25f, 45)});
    // Undoes the members in the opposite order. There and back take 45 frames each, which is why
    // 90 frames bring the node home with no rotation left.
    auto back = there->reverse();
    ASSERT_TRUE(back);
    node->runAction(seq({there, back}));
    frames(90);
    expectNear(node->position(), {20, 20});
    EXPECT_NEAR(node->rotation(), 0, 1e-3);
    // A move to an absolute point does not know where it will start from, so it has no reverse and
    // returns null.
    EXPECT_EQ(MoveTo::create(1, Vec2{})->reverse(), nullptr);
}

// An action of our own, the way game code subclasses TimedAction.
class RecordingAction : public TimedAction {
public:
    static Ref<RecordingAction> create(float seconds) {
        Ref<RecordingAction> a(new RecordingAction);
        // The duration is set in this second step, not by the constructor, so every instance has
        // to come through create().
        a->initWithDuration(seconds);
        return a;
    }
    void startWithTarget(Node* target) override {
        // The base call comes first and binds the target, which update() and stop() later read
        // through target().
        TimedAction::startWithTarget(target);
        ++starts;
        savedX = target->position().x;
    }
    void update(float t) override {
        progress.push_back(t);
        // Works from the saved start and not from the current position, so repeated updates do not
        // pile up.
        target()->setPosition(savedX + 100 * t, 0);
    }
    void stop() override {
        ++stops;
        // Must precede TimedAction::stop(): a stopped action may have no target any more, as the
        // nested stop test shows with its null target().
        target()->setPosition(savedX, 0);  // put it back, as a shake does
        TimedAction::stop();
    }
    // Copies only the duration. The counters and the recorded progress of the clone start out
    // empty.
    Ref<Action> clone() const override { return create(duration_); }

    int starts = 0, stops = 0;
    float savedX = 0;
    std::vector<float> progress;
};

TEST_F(ActionsTest, SubclassedTimedActionGetsProgressAndOneStop) {
    auto node = addNode({5, 0});
    auto rec = RecordingAction::create(0.1f);
    node->runAction(rec);
    frames(12);
    EXPECT_EQ(rec->starts, 1);
    EXPECT_EQ(rec->stops, 1);
    // 0.1 s is six frames and so six updates. The other six of the twelve frames must add neither
    // an update nor a second stop.
    ASSERT_EQ(rec->progress.size(), 6u);
    for (size_t i = 1; i < rec->progress.size(); ++i) EXPECT_GT(rec->progress[i], rec->progress[i - 1]);
    // Exactly 1, without a tolerance: the last update must be clamped to the end and not left at a
    // rounded sum of frame times.
    EXPECT_EQ(rec->progress.back(), 1.0f);
    // The last update put x at 105; only the stop() that follows it on a normal end brings back 5.
    EXPECT_FLOAT_EQ(node->position().x, 5);

    // Stopped early: one stop, no update after it.
    auto early = RecordingAction::create(1.0f);
    node->runAction(early);
    frames(10);
    node->stopAllActions();
    frames(10);
    EXPECT_EQ(early->stops, 1);
    EXPECT_EQ(early->progress.size(), 10u);
    EXPECT_FLOAT_EQ(node->position().x, 5);
}

TEST_F(ActionsTest, ActionsStartedFromACallBeginOnTheNextFrame) {
    auto node = addNode();
    // The inner move is added while frame 1 is being processed and gets its first step in frame 2.
    // After 6 frames it has made 5 of its 6 steps, so x is 50, and frame 7 completes it.
    node->runAction(Call::create([&] { node->runAction(MoveBy::create(0.1f, Vec2{60, 0})); }));
    frames(1);
    EXPECT_FLOAT_EQ(node->position().x, 0);
    frames(5);
    EXPECT_NEAR(node->position().x, 50, 1e-3);
    frames(1);
    EXPECT_NEAR(node->position().x, 60, 1e-3);
}

}  // namespace
