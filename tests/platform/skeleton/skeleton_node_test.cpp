// The skeleton node on the headless clock: completion timing, loops, missing
// files and animations, tracks, skins, drawing, and lifetime.
#include "platform/skeleton/skeleton_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/scene.h"
#include "tests/platform/skeleton/log_capture.h"

using engine::Ref;
using engine::Vec2;
using skeleton::SkeletonNode;
using skeleton::testing::LogCapture;

namespace {

// One completion as the listener saw it. The tests compare whole lists of these, so order, frame,
// track and name are all checked in one go.
struct Call {
    int frame;  // the frame (counted from 1) during which the listener ran
    int track;
    std::string name;
    // Memberwise equality is what lets EXPECT_EQ compare a std::vector<Call> with a literal list.
    bool operator==(const Call&) const = default;
};

// Sits in the same namespace as Call so that argument-dependent lookup finds it when GoogleTest
// prints a mismatch; a failed timing then names the frame and track.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{frame " << c.frame << ", track " << c.track << ", " << c.name << "}";
}

// A drawn quad read back from the draw list as plain values, apart from the texture pointer, which
// is borrowed from the command and owns nothing.
struct Quad {
    Vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left
    Vec2 uvs[4];
    engine::Color4B color;
    engine::Blend blend;
    engine::Texture* texture;

    // The midpoint of the bottom-left to top-right diagonal, which holds for turned quads too:
    // corners (34, 8) and (50, 24) give (42, 16).
    Vec2 centre() const {
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // Measured along the bottom edge and not as a difference in x, so a turned quad still reports
    // its own width; height() does the same along the right edge.
    float width() const { return corners[0].distance(corners[1]); }
    float height() const { return corners[1].distance(corners[2]); }
};

// Rebuilds quads from the triangle commands, in drawing order, which is what lets the tests use
// q[0], q[1] and so on for given parts.
std::vector<Quad> quadsOf(const engine::DrawList& list) {
    std::vector<Quad> out;
    for (const engine::DrawCommand& cmd : list.commands()) {
        if (cmd.kind != engine::DrawCommand::Kind::Triangles) continue;
        // Six indices make two triangles, one quad. A command with first 12 and count 12 yields
        // two quads, whose index groups start at 12 and 18.
        for (uint32_t k = 0; k < cmd.count / 6; ++k) {
            // Relies on the first index of a group naming the quad's bottom-left vertex and on its
            // four vertices lying one after another in corner order. A batcher with another index
            // pattern would need a change here.
            const uint32_t base = list.indices()[cmd.first + 6 * k];
            Quad q{};
            for (int i = 0; i < 4; ++i) {
                const engine::Vertex& v = list.vertices()[base + uint32_t(i)];
                q.corners[i] = {v.x, v.y};
                q.uvs[i] = {v.u, v.v};
                // Overwritten for each corner, so the quad keeps the colour of its last vertex;
                // this fits parts that are tinted evenly.
                q.color = {v.r, v.g, v.b, v.a};
            }
            q.blend = cmd.blend;
            q.texture = cmd.texture;
            out.push_back(q);
        }
    }
    return out;
}

// Holds a headless platform with a running scene. Members are built in declaration order: log
// comes first so that it exists while the platform starts and goes away after it, and scene is
// released before the platform is destroyed.
class SkeletonTest : public ::testing::Test {
protected:
    // Static because it is called from the constructor's initializer list, before the platform
    // member exists.
    static headless::HeadlessPlatform::Options fixtureAssets() {
        headless::HeadlessPlatform::Options o;
        o.assetsDir = PT_FIXTURES_DIR;
        return o;
    }

    SkeletonTest() : platform(fixtureAssets()), scene(engine::Scene::create()) {
        platform.director().runScene(scene);
    }

    // The caller gets a reference besides the scene's own, so a test can go on examining a
    // skeleton after taking it out of the scene.
    Ref<SkeletonNode> add(const std::string& json = "fx.json", const std::string& atlas = "fx.atlas",
                          float scale = 1.0f) {
        Ref<SkeletonNode> s = SkeletonNode::create(json, atlas, scale);
        scene->addChild(s);
        return s;
    }

    void listen(SkeletonNode& s) {
        s.setCompletionListener([this](int track, const std::string& name) {
            // framesRun() counts finished frames, and the listener runs inside an unfinished one,
            // hence the + 1: a completion during the very first frame sees 0 and is logged as
            // frame 1.
            calls.push_back({platform.framesRun() + 1, track, name});
        });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) platform.frame();
    }

    // Draws the scene anew on each call and copies the result, so an earlier vector of quads is
    // not changed by a later draw.
    std::vector<Quad> quads() { return quadsOf(platform.director().drawScene()); }

    // The field is chosen by a pointer to member, as in &PP::x. For an unknown part the
    // expectation fails with the part's name, and the NAN returned makes the caller's numeric
    // comparison fail too instead of matching by chance.
    float pose(SkeletonNode& s, const std::string& part, float SkeletonNode::PartPose::*field) {
        auto p = s.partPose(part);
        EXPECT_TRUE(p) << part;
        return p ? (*p).*field : NAN;
    }

    LogCapture log;
    headless::HeadlessPlatform platform;
    Ref<engine::Scene> scene;
    std::vector<Call> calls;
};

using PP = SkeletonNode::PartPose;

// --- Completion timing ---

struct Timed {
    const char* animation;
    float length;
    // The length times 60, but at least 1: 0.8 s gives 48, while a length of 0 still needs one
    // frame.
    int frame;  // 1/60 s frames after setAnimation
};

class SkeletonCompletion : public SkeletonTest, public ::testing::WithParamInterface<Timed> {};

TEST_P(SkeletonCompletion, NonLoopingCompletesExactlyOnceAtItsLength) {
    auto s = add();
    listen(*s);
    EXPECT_TRUE(s->hasAnimation(GetParam().animation));
    EXPECT_FLOAT_EQ(s->animationDuration(GetParam().animation), GetParam().length);
    s->setAnimation(0, GetParam().animation, false);
    // Stops one frame short, so a completion that comes early by a single frame is caught.
    frames(GetParam().frame - 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s->isComplete(0));
    frames(1);
    EXPECT_EQ(calls, (std::vector<Call>{{GetParam().frame, 0, GetParam().animation}}));
    // Two more seconds, enough for any of these animations to end again if it were restarted or
    // reported twice.
    frames(120);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(s->isComplete(0));
    EXPECT_EQ(s->animationOn(0), GetParam().animation);
    // The track's clock stands still from the completing frame on. For pop it reads 30 / 60 = 0.5
    // although 150 frames have run, and for blink 1 / 60 although its length is 0.
    EXPECT_FLOAT_EQ(s->trackTime(0), float(GetParam().frame) / 60);
}

// pop has an explicit duration, spin takes its length from its latest key,
// blink lasts no time and completes on the next frame.
INSTANTIATE_TEST_SUITE_P(Animations, SkeletonCompletion,
                         ::testing::Values(Timed{"pop", 0.5f, 30}, Timed{"spin", 0.8f, 48},
                                           Timed{"shift", 1.0f, 60}, Timed{"blink", 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.animation); });

TEST_F(SkeletonTest, LoopingNeverCompletesAndWraps) {
    auto s = add();
    listen(*s);
    s->setAnimation(0, "pop", true);
    frames(15);  // 0.25 s: halfway along body.x's 0..50
    EXPECT_NEAR(pose(*s, "body", &PP::x), 25, 1e-3);
    frames(30);  // 0.75 s: a quarter into the second round
    EXPECT_NEAR(pose(*s, "body", &PP::x), 25, 1e-3);
    // Brings the total to 645 frames, or 10.75 s, which is 21 full rounds of the 0.5 s animation
    // without a single report.
    frames(600);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s->isComplete(0));
    EXPECT_EQ(s->animationOn(0), "pop");
}

// --- Missing files and animations never stall a flow ---

struct Missing {
    const char* name;
    const char* json;
    const char* atlas;
    const char* animation;
    bool loop;
    // Fragments that must all occur in one logged error. When not empty it needs two entries, and
    // playError needs three, because the test indexes them without checking the sizes.
    std::vector<std::string> loadError;  // empty: the files load
    std::vector<std::string> playError;
};

class SkeletonMissing : public SkeletonTest, public ::testing::WithParamInterface<Missing> {};

// A flow that waits for a completion must go on even when there is nothing to play, so each kind
// of failure has to log its reason and still call the listener.
TEST_P(SkeletonMissing, LogsAndCompletesOnTheNextFrame) {
    const Missing& m = GetParam();
    auto s = add(m.json, m.atlas);
    // A failed load still yields a node. Callers therefore need not handle null, and isLoaded() is
    // how they tell.
    ASSERT_TRUE(s);
    if (!m.loadError.empty()) {
        EXPECT_FALSE(s->isLoaded());
        EXPECT_EQ(LogCapture::count(log.errors, {m.loadError[0], m.loadError[1]}), 1) << log.all();
    }
    listen(*s);
    // Uses track 3 and not 0 to show that the late report carries the track that was asked for.
    s->setAnimation(3, m.animation, m.loop);
    // Checked before any frame runs: the error is logged by setAnimation itself, while the
    // completion waits for the next frame.
    EXPECT_EQ(LogCapture::count(log.errors, {m.playError[0], m.playError[1], m.playError[2]}), 1)
        << log.all();
    EXPECT_FALSE(s->hasAnimation(m.animation));
    EXPECT_EQ(s->animationDuration(m.animation), 0);
    frames(1);
    // Holds for the looping case as well. A loop that exists never completes, but a missing one
    // must, or its waiter would hang.
    EXPECT_EQ(calls, (std::vector<Call>{{1, 3, m.animation}}));
    frames(60);
    EXPECT_EQ(calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonMissing,
    ::testing::Values(
        Missing{"MissingFile", "gone/gone.json", "gone/gone.atlas", "daojishi", false,
                {"gone/gone.json", "not found"},
                {"gone/gone.json", "skeleton not loaded", "\"daojishi\" (track 3)"}},
        Missing{"MalformedFile", "truncated.json", "fx.atlas", "show1", false,
                {"truncated.json", "not valid JSON"},
                {"truncated.json", "skeleton not loaded", "\"show1\""}},
        Missing{"MissingAnimation", "fx.json", "fx.atlas", "bomb", false, {},
                {"fx.json", "no animation \"bomb\"", "track 3"}},
        Missing{"MissingLoopingAnimation", "fx.json", "fx.atlas", "electric4", true, {},
                {"fx.json", "no animation \"electric4\"", "completes at once"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonTest, MissingAtlasStillTimesAnimationsAndDrawsNothing) {
    auto s = add("fx.json", "gone.atlas");
    EXPECT_EQ(log.errorsWith({"gone.atlas", "not found"}), 1) << log.all();
    // isLoaded() needs both files. The timing data comes from the JSON alone, which is why pop
    // still ends at frame 30 below.
    EXPECT_FALSE(s->isLoaded());
    listen(*s);
    s->setAnimation(0, "pop", false);
    frames(30);
    EXPECT_EQ(calls, (std::vector<Call>{{30, 0, "pop"}}));
    EXPECT_TRUE(quads().empty());
}

// --- Tracks ---

TEST_F(SkeletonTest, ReplacingOrClearingATrackDropsItsCompletion) {
    auto s = add();
    listen(*s);
    s->setAnimation(0, "pop", false);
    frames(10);
    s->setAnimation(0, "shift", false);  // pop would have ended at frame 30
    EXPECT_FLOAT_EQ(s->trackTime(0), 0);
    frames(100);
    // shift starts after 10 frames and lasts 60, so it ends at frame 70. The 100 frames also pass
    // frame 30, where the replaced pop would have reported.
    EXPECT_EQ(calls, (std::vector<Call>{{70, 0, "shift"}}));

    calls.clear();
    s->setAnimation(0, "pop", false);
    s->setAnimation(1, "spin", false);
    frames(10);
    // The pose is read right after this call with no frame in between, so clearing a track has to
    // take effect on the pose at once.
    s->clearTrack(0);
    EXPECT_EQ(s->animationOn(0), "");
    EXPECT_FLOAT_EQ(pose(*s, "body", &PP::x), 0);  // back to the setup pose
    EXPECT_FLOAT_EQ(pose(*s, "body", &PP::alpha), 1);
    // Drops spin on track 1 as well, which had 38 of its 48 frames left; the 100 frames that
    // follow would have shown its completion.
    s->clearTracks();
    frames(100);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SkeletonTest, TracksPlayTogetherAndTheHigherOneWins) {
    // Plays the same pair with the tracks swapped, so that the winner can only be explained by the
    // track number and not by the animation or the order of the calls.
    for (bool shiftOnTop : {true, false}) {
        SCOPED_TRACE(shiftOnTop ? "shift on track 1" : "shift on track 0");
        auto s = add();
        // Both rounds share the fixture's log, so the first round's completions have to go before
        // the second is compared.
        calls.clear();
        listen(*s);
        const int popTrack = shiftOnTop ? 0 : 1, shiftTrack = shiftOnTop ? 1 : 0;
        s->setAnimation(popTrack, "pop", false);
        s->setAnimation(shiftTrack, "shift", false);
        frames(30);
        // body.x is keyed by both; alpha and rotation only by pop (now at its
        // end), colour only by shift (halfway from black to red).
        EXPECT_FLOAT_EQ(pose(*s, "body", &PP::x), shiftOnTop ? -20 : 50);
        EXPECT_FLOAT_EQ(pose(*s, "body", &PP::alpha), 1);
        EXPECT_FLOAT_EQ(pose(*s, "body", &PP::rotation), 180);
        // Half of 255 is 127.5, which is expected to round up to 128.
        EXPECT_EQ(s->partPose("body")->color, (engine::Color3B{128, 0, 0}));
        EXPECT_NEAR(pose(*s, "gem", &PP::scaleX), 2, 1e-4);
        frames(30);
        // Counted back from the platform's running total, because the second round does not start
        // at frame 0: the first round expects 30 and 60, the second 90 and 120.
        EXPECT_EQ(calls, (std::vector<Call>{{platform.framesRun() - 30, popTrack, "pop"},
                                            {platform.framesRun(), shiftTrack, "shift"}}));
        // Completed animations hold their last pose until cleared.
        s->clearTrack(shiftTrack);
        EXPECT_FLOAT_EQ(pose(*s, "body", &PP::x), 50);
        // Takes this round's skeleton out of the scene so that it does not play on beside the next
        // one.
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, ListenerMayChainTheNextAnimation) {
    auto s = add();
    // Captures the local Ref by reference. A copy held in the skeleton's own listener would be a
    // reference from the node to itself and keep it alive.
    s->setCompletionListener([&](int track, const std::string& name) {
        calls.push_back({platform.framesRun() + 1, track, name});
        if (name == "pop") s->setAnimation(track, "shift", false);
    });
    s->setAnimation(0, "pop", false);
    frames(200);
    // shift is set during frame 30 and ends at 90, a full 60 frames later, so an animation started
    // by a listener does not use up time in the frame that started it.
    EXPECT_EQ(calls, (std::vector<Call>{{30, 0, "pop"}, {90, 0, "shift"}}));
}

TEST_F(SkeletonTest, ATrackReplacedByAListenerDoesNotReportWhatItDropped) {
    auto s = add();
    s->setCompletionListener([&](int track, const std::string& name) {
        calls.push_back({platform.framesRun() + 1, track, name});
        // Limited to track 0, otherwise blink's own completion on track 1 would start blink again
        // on every frame.
        if (track == 0) s->setAnimation(1, "blink", false);
    });
    s->setAnimation(0, "pop", false);
    s->setAnimation(1, "pop", false);  // completes in the same frame as track 0
    frames(40);
    // Track 0 reports first, and its listener replaces track 1 before that track's turn. The
    // dropped pop stays silent, and blink ends on the next frame as usual.
    EXPECT_EQ(calls, (std::vector<Call>{{30, 0, "pop"}, {31, 1, "blink"}}));
}

TEST_F(SkeletonTest, PosesFollowKeysSkinsAndRegionSwaps) {
    auto s = add();
    s->setAnimation(0, "spin", false);
    frames(12);  // 0.2 s of 0.8: root turned by a quarter of 360
    EXPECT_NEAR(pose(*s, "root", &PP::rotation), 90, 1e-3);
    EXPECT_EQ(s->partPose("gem")->region, "blue");
    frames(12);  // 0.4 s: the gem's region swaps
    EXPECT_EQ(s->partPose("gem")->region, "gold");
    EXPECT_TRUE(s->partPose("gem")->visible);
    frames(12);  // 0.6 s: and it hides
    EXPECT_FALSE(s->partPose("gem")->visible);
    // An unknown part gives an empty result, not a default pose, so callers have to test it before
    // reading.
    EXPECT_FALSE(s->partPose("nobody"));
}

// --- Skins ---

TEST_F(SkeletonTest, SkinsChooseTheRegionsPartsShow) {
    auto s = add();
    EXPECT_EQ(s->skinNames(), (std::vector<std::string>{"default", "gold", "bare"}));
    EXPECT_EQ(s->skin(), "default");
    EXPECT_EQ(s->partPose("body")->region, "red");
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);  // body and gem; the bar shows nothing by default
    // uvs[3] is the top-left corner and uvs[1] the bottom-right; v grows down the page, hence 0 at
    // the top and 0.5 at the bottom.
    EXPECT_EQ(q[0].uvs[3], Vec2(0, 0));        // red: top-left of the page
    EXPECT_EQ(q[0].uvs[1], Vec2(0.25f, 0.5f));

    ASSERT_TRUE(s->setSkin("gold"));
    EXPECT_EQ(s->partPose("body")->region, "gold");
    EXPECT_EQ(s->partPose("gem")->region, "blue");  // not in the skin: the default's
    q = quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].uvs[3], Vec2(0.5f, 0));
    EXPECT_EQ(q[2].uvs[3], Vec2(0, 0.5f));  // the bar

    ASSERT_TRUE(s->setSkin("bare"));
    // The skin's empty region wins over the default's blue. This differs from the gold skin above,
    // where the gem falls back to the default.
    EXPECT_EQ(s->partPose("gem")->region, "");
    EXPECT_EQ(quads().size(), 1u);

    // An unknown name is refused and logged, and the current skin stays in place, so the skeleton
    // never ends up without one.
    EXPECT_FALSE(s->setSkin("plaid"));
    EXPECT_EQ(log.errorsWith({"fx.json", "no skin \"plaid\"", "keeping skin \"bare\""}), 1)
        << log.all();
    EXPECT_EQ(s->skin(), "bare");
    EXPECT_TRUE(s->setSkin("default"));
    EXPECT_EQ(quads().size(), 2u);

    // A skeleton that did not load still has its default skin.
    auto empty = add("gone.json", "gone.atlas");
    EXPECT_EQ(empty->skinNames(), (std::vector<std::string>{"default"}));
    EXPECT_TRUE(empty->setSkin("default"));
}

TEST_F(SkeletonTest, MissingRegionsAreReportedOnceAndDrawNothing) {
    auto s = add("missing_region.json", "fx.atlas");
    // Spelling out std::pair once fixes the element type of the list; the other braces convert to
    // it.
    for (auto [part, region] : {std::pair{"lost", "nope"}, {"ok", "ghost"}, {"flip", "vanished"}}) {
        EXPECT_EQ(log.errorsWith({"missing_region.json", std::string("part \"") + part + "\"",
                                  std::string("region \"") + region + "\"", "fx.atlas"}),
                  1)
            << log.all();
    }
    // All three are reported by creating the node, before any drawing. That includes ghost and
    // vanished, which are not showing yet: ok and flip both still draw at this point.
    EXPECT_EQ(log.errors.size(), 3u) << log.all();
    EXPECT_EQ(quads().size(), 2u);  // ok and flip
    s->setAnimation(0, "swap", false);
    frames(15);  // flip has swapped to a region the atlas lacks
    EXPECT_EQ(quads().size(), 1u);
    // Moves ok to the region the atlas lacks, so with lost and flip already blank nothing is left
    // to draw.
    s->setSkin("alt");
    EXPECT_TRUE(quads().empty());
}

// --- Drawing ---

struct Placement {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float scale;
    float rotation;
    Vec2 bodyCentre;
    float bodySide;
};

class SkeletonPlacement : public SkeletonTest, public ::testing::WithParamInterface<Placement> {};

// fx.json's bounds are [-32, -16, 64, 32]; body is a 16x16 square at (10, 0)
// from the skeleton's origin.
TEST_P(SkeletonPlacement, PutsThePartsWhereTheNodeSays) {
    const Placement& p = GetParam();
    auto s = add("fx.json", "fx.atlas", p.scale);
    EXPECT_EQ(s->contentSize(), engine::Size(64 * p.scale, 32 * p.scale));
    s->setAnchorPoint(p.anchor);
    s->setPosition(p.position);
    s->setRotation(p.rotation);
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    // For LowerLeft the corner (-32, -16) sits on (100, 200), so the origin is at (132, 216) and
    // the body, 10 further right, at (142, 216). At scale 2 that offset becomes 20.
    EXPECT_NEAR(q[0].centre().x, p.bodyCentre.x, 1e-3);
    EXPECT_NEAR(q[0].centre().y, p.bodyCentre.y, 1e-3);
    EXPECT_NEAR(q[0].width(), p.bodySide, 1e-3);
    EXPECT_NEAR(q[0].height(), p.bodySide, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonPlacement,
    ::testing::Values(
        // Lower-left anchor: the bounds' corner sits on the position.
        Placement{"LowerLeft", {100, 200}, {0, 0}, 1, 0, {142, 216}, 16},
        // Middle anchor: the bounds' centre (the origin here) sits on it.
        Placement{"MiddleScaled", {100, 200}, {0.5f, 0.5f}, 2, 0, {120, 200}, 32},
        // Turned a quarter clockwise about the anchor: +x becomes -y.
        Placement{"MiddleTurned", {100, 200}, {0.5f, 0.5f}, 2, 90, {100, 180}, 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonTest, DrawsWithTheNodesOpacityColourAndThePartsLook) {
    auto s = add();
    s->setOpacity(128);
    s->setColor({128, 255, 255});
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    const Quad& body = q[0];
    // The body's own look is opaque white, so the node's tint and opacity come through unchanged.
    EXPECT_EQ(body.color, (engine::Color4B{128, 255, 255, 128}));
    EXPECT_EQ(body.blend, engine::Blend::Alpha);
    ASSERT_TRUE(body.texture);
    EXPECT_EQ(body.texture->width(), 64);
    // body: x 10 from the origin, the origin at (32, 16) of the content box.
    EXPECT_EQ(body.corners[0], Vec2(34, 8));
    EXPECT_EQ(body.corners[2], Vec2(50, 24));
    const Quad& gem = q[1];
    // Part and node multiply channel by channel: red 255 * 128 / 255 = 128, green 128 * 255 / 255
    // = 128, and alpha half of 128 = 64.
    EXPECT_EQ(gem.color, (engine::Color4B{128, 128, 0, 64}));  // (255,128,0) at alpha 0.5
    EXPECT_EQ(gem.blend, engine::Blend::Additive);
    EXPECT_EQ(gem.centre(), Vec2(24, 20));

    // Atlas offsets move the image (y down), part scale stretches it.
    s->setSkin("gold");
    q = quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[2].centre(), Vec2(32 + 8, 16 + 1));
    EXPECT_FLOAT_EQ(q[2].width(), 128);
    EXPECT_FLOAT_EQ(q[2].height(), 8);

    // A part keyed fully transparent is not drawn at all.
    s->setSkin("default");
    s->setAnimation(0, "pop", false);
    frames(15);
    EXPECT_NEAR(pose(*s, "body", &PP::alpha), 0, 1e-4);
    EXPECT_EQ(quads().size(), 1u);
}

TEST_F(SkeletonTest, WithoutBoundsTheOriginSitsOnThePosition) {
    auto s = add("missing_region.json", "fx.atlas");
    EXPECT_EQ(s->contentSize(), engine::Size(0, 0));
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(300, 400);
    auto q = quads();
    ASSERT_FALSE(q.empty());
    // The content size is zero, so an anchor of 0.5 shifts nothing by 0.5 * 0, and the first drawn
    // part is centred on the position itself.
    EXPECT_EQ(q[0].centre(), Vec2(300, 400));
}

// --- Lifetime ---

TEST_F(SkeletonTest, RemovedSkeletonNeverCallsBack) {
    auto direct = add();
    auto holder = engine::Node::create();
    scene->addChild(holder);
    Ref<SkeletonNode> nested = SkeletonNode::create("fx.json", "fx.atlas", 1);
    holder->addChild(nested);
    // The test keeps its own references to both skeletons, so their silence later comes from the
    // removal and not from their destruction.
    for (auto* s : {direct.get(), nested.get()}) {
        listen(*s);
        s->setAnimation(0, "pop", false);
    }
    frames(10);
    direct->removeFromParent();
    holder->removeFromParent();  // an ancestor's removal cleans the skeleton up too
    frames(60);
    EXPECT_TRUE(calls.empty());

    // Playing again after the clean-up starts afresh.
    scene->addChild(direct);
    direct->setAnimation(0, "pop", false);
    frames(30);
    // 10 + 60 + 30 frames make 100. The listener was not set again, so the clean-up drops what was
    // playing but keeps the listener.
    EXPECT_EQ(calls, (std::vector<Call>{{100, 0, "pop"}}));
}

TEST_F(SkeletonTest, RemovalByAListenerStopsTheSameFramesOtherCompletions) {
    auto s = add();
    s->setCompletionListener([&](int track, const std::string& name) {
        calls.push_back({platform.framesRun() + 1, track, name});
        // Both tracks end in frame 30. Removal during the first report has to cancel the second,
        // though it is already due in the same pass.
        s->removeFromParent();
    });
    s->setAnimation(0, "pop", false);
    s->setAnimation(1, "pop", false);  // completes in the same frame
    frames(60);
    EXPECT_EQ(calls, (std::vector<Call>{{30, 0, "pop"}}));
}

TEST_F(SkeletonTest, GameStyleCleanupThroughTheMainThreadFreesTheSkeleton) {
    engine::Weak<SkeletonNode> weak;
    {
        // The local reference ends with this block. From then on the scene alone keeps the
        // skeleton alive, so its removal must free it.
        auto s = add();
        weak = engine::Weak<SkeletonNode>(s.get());
        // Holds a weak pointer by value: a strong one would let the node own itself through its
        // listener, and weak.expired() could never become true.
        s->setCompletionListener([&, w = weak](int track, const std::string& name) {
            calls.push_back({platform.framesRun() + 1, track, name});
            platform.director().scheduler().runOnMainThread([w] {
                // The task runs later, when the node may be gone already, so it has to ask the
                // weak pointer again.
                if (SkeletonNode* node = w.get()) node->removeFromParent();
            });
        });
        s->setAnimation(0, "pop", false);
    }
    frames(30);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(weak.expired());  // removed on the next frame, not from inside the frame
    frames(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(SkeletonTest, ListenerMayReleaseTheLastReference) {
    Ref<SkeletonNode> only = SkeletonNode::create("fx.json", "fx.atlas", 1);  // not in a scene
    engine::Weak<SkeletonNode> weak(only.get());
    only->setCompletionListener([&](int track, const std::string& name) {
        calls.push_back({platform.framesRun() + 1, track, name});
        // Drops the test's reference from inside the skeleton's own callback. The node and the
        // listener still have to last until the pass over the tracks is done.
        only = nullptr;
    });
    only->setAnimation(0, "blink", false);
    only->setAnimation(1, "blink", false);
    frames(3);
    EXPECT_TRUE(weak.expired());
    // Both tracks report, unlike after removeFromParent() above: letting go of the reference does
    // not cancel completions, it only lets the node be freed afterwards.
    EXPECT_EQ(calls, (std::vector<Call>{{1, 0, "blink"}, {1, 1, "blink"}}));
}

}  // namespace
