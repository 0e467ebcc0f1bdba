// Skeleton files: what is read, what is rejected, how faults are reported,
// and the pose that keyframes give at a time.
#include "platform/skeleton/skeleton_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/backends/headless/headless_platform.h"
#include "tests/platform/skeleton/log_capture.h"

using namespace skeleton;
using skeleton::testing::LogCapture;

namespace {

// A file that cannot be opened gives an empty string and no failure here; the test then fails on
// what the parser makes of it.
std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(PT_FIXTURES_DIR) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A whole file around the given parts/skins/animations texts.
std::string doc(const std::string& parts, const std::string& rest = "") {
    // Both arguments are raw JSON: parts holds the array's elements without brackets, rest holds
    // further top-level members without a leading comma. For example, doc("{...}", "\"extra\": 1")
    // ends in "], \"extra\": 1}".
    return R"({"format": "pt-skeleton 1", "parts": [)" + parts + "]" +
           (rest.empty() ? "" : ", " + rest) + "}";
}

std::string regionOf(const SkeletonData& d, int region) {
    // Regions are stored as indices into regionNames(), with -1 for none. The sign is tested
    // before the cast, since -1 as size_t would be a huge index. Returning "" for none lets tests
    // compare by name.
    return region < 0 ? "" : d.regionNames()[size_t(region)];
}

TEST(SkeletonFile, ReadsPartsSkinsAndAnimations) {
    LogCapture log;
    auto d = SkeletonData::parse(fixtureText("fx.json"), "fx.json");
    ASSERT_TRUE(d);
    EXPECT_TRUE(log.errors.empty() && log.warnings.empty()) << log.all();

    ASSERT_TRUE(d->hasBounds());
    // The rectangle is centred on the origin: it starts at (-32, -16) and spans 64x32.
    EXPECT_EQ(d->bounds().origin, engine::Vec2(-32, -16));
    EXPECT_EQ(d->bounds().size, engine::Size(64, 32));

    ASSERT_EQ(d->parts().size(), 4u);
    EXPECT_EQ(d->parts()[0].name, "root");
    // A parent is an index into parts(), here root at 0; -1 marks a part without one.
    EXPECT_EQ(d->parts()[1].parent, 0);
    EXPECT_EQ(regionOf(*d, d->parts()[1].pose.region), "red");
    const PartSetup& gem = d->parts()[2];
    EXPECT_EQ(gem.parent, -1);
    EXPECT_FLOAT_EQ(gem.pose.x, -8);
    EXPECT_FLOAT_EQ(gem.pose.y, 4);
    EXPECT_FLOAT_EQ(gem.pose.alpha, 0.5f);
    EXPECT_EQ(gem.pose.color, (engine::Color3B{255, 128, 0}));
    EXPECT_EQ(gem.blend, engine::Blend::Additive);
    const PartSetup& bar = d->parts()[3];
    EXPECT_EQ(bar.pose.region, -1);
    EXPECT_FLOAT_EQ(bar.pose.scaleX, 2);
    EXPECT_FLOAT_EQ(bar.pose.scaleY, 0.5f);

    ASSERT_EQ(d->skins().size(), 3u);
    EXPECT_EQ(d->skins()[0].name, "default");
    const Skin* gold = d->findSkin("gold");
    ASSERT_TRUE(gold);
    // A skin's regions are indexed like parts(), so 1 is the part whose own region is "red", which
    // this skin swaps for "gold".
    EXPECT_EQ(regionOf(*d, gold->regions[1]), "gold");
    EXPECT_EQ(regionOf(*d, gold->regions[2]), "blue");  // not named: the default's
    EXPECT_EQ(regionOf(*d, gold->regions[3]), "bar");
    // The same part keeps its default "blue" under gold but has no region here, so a skin can also
    // take a region away.
    EXPECT_EQ(d->findSkin("bare")->regions[2], -1);

    // Lengths: explicit durations, else the latest key.
    std::vector<std::pair<std::string, float>> lengths;
    // Gathered into one list so that a single comparison covers the names, their order and the
    // lengths.
    for (const Animation& a : d->animations()) lengths.emplace_back(a.name, a.duration);
    EXPECT_EQ(lengths, (std::vector<std::pair<std::string, float>>{
                           {"pop", 0.5f}, {"spin", 0.8f}, {"shift", 1.0f}, {"blink", 0.0f}}));
}

TEST(SkeletonFile, MissingFileIsReported) {
    // Loading goes through the platform's files, so one has to exist; the tests that call parse
    // with a text need none.
    headless::HeadlessPlatform platform;
    LogCapture log;
    EXPECT_FALSE(SkeletonData::load("/no/such/dir/gone.json"));
    EXPECT_EQ(log.errorsWith({"/no/such/dir/gone.json", "not found"}), 1) << log.all();
}

struct Rejected {
    // Also used as the test's name by the generator at the end of the table, so it must be unique
    // there and made of letters, digits or underscores.
    const char* name;
    std::string text;
    const char* fault;
};

class SkeletonFileRejected : public ::testing::TestWithParam<Rejected> {};

TEST_P(SkeletonFileRejected, GivesNoDataAndNamesTheFault) {
    LogCapture log;
    EXPECT_FALSE(SkeletonData::parse(GetParam().text, "t.json"));
    // Exactly one line may hold both the file name and the fault, so a fault reported twice fails
    // too.
    EXPECT_EQ(log.errorsWith({"t.json", GetParam().fault}), 1) << log.all();
}

// The nested row has 200000 levels, enough to exhaust the stack of a reader that recurses once per
// level; it has to end in the same message as the plain "[1, 2]". A right format with missing or
// wrong parts is just as fatal as a wrong format, whereas faults inside a part are handled by the
// next suite.
INSTANTIATE_TEST_SUITE_P(
    Files, SkeletonFileRejected,
    ::testing::Values(
        Rejected{"Empty", "", "not valid JSON"},
        Rejected{"Truncated", fixtureText("truncated.json"), "not valid JSON at offset"},
        Rejected{"TopLevelArray", "[1, 2]", "top level must be an object"},
        Rejected{"DeeplyNested", std::string(200000, '[') + std::string(200000, ']'), "top level must be an object"},
        Rejected{"NoFormat", R"({"parts": []})", "\"format\" must be \"pt-skeleton 1\""},
        Rejected{"OtherFormat", R"({"format": "pt-skeleton 2", "parts": []})", "not a skeleton"},
        Rejected{"NoParts", R"({"format": "pt-skeleton 1"})", "\"parts\" must be an array"},
        Rejected{"PartsObject", R"({"format": "pt-skeleton 1", "parts": {}})",
                 "\"parts\" must be an array"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file with one local fault: it still loads, the fault is logged naming the
// object, and only the faulty piece is left out.
struct LocalFault {
    const char* name;
    std::string text;
    std::vector<std::string> message;  // parts of one error line
    // Runs on the loaded data. An ASSERT inside it leaves only the lambda, which is enough as it
    // is the last step of the test.
    std::function<void(const SkeletonData&)> check;
};

class SkeletonFileLocalFault : public ::testing::TestWithParam<LocalFault> {};

TEST_P(SkeletonFileLocalFault, IsReportedAndLeftOut) {
    LogCapture log;
    auto d = SkeletonData::parse(GetParam().text, "t.json");
    ASSERT_TRUE(d) << log.all();
    // Counted by hand because LogCapture::errorsWith takes an initializer list, which cannot be
    // made from the vector held in the parameter.
    int matching = 0;
    for (const std::string& line : log.errors) {
        bool all = line.find("t.json") != std::string::npos;
        for (const std::string& p : GetParam().message) all = all && line.find(p) != std::string::npos;
        matching += all ? 1 : 0;
    }
    EXPECT_EQ(matching, 1) << log.all();
    GetParam().check(*d);
}

// Returns a reference into d, valid only as long as d is. EXPECT is used since ASSERT does not
// compile in a function that returns a value.
const Animation& onlyAnimation(const SkeletonData& d) {
    EXPECT_EQ(d.animations().size(), 1u);
    return d.animations().front();
}

// Faults differ in how much they cost. A bad number, colour or blend in a part keeps the part but
// hides it; a bad region only leaves it without one. A bad key costs its whole channel, and a
// negative duration falls back to the latest key, here 0.75. Keys are numbered from 0, and 31 is
// the first code past the ease range. Region and visible keys take no curve.
INSTANTIATE_TEST_SUITE_P(
    Faults, SkeletonFileLocalFault,
    ::testing::Values(
        LocalFault{"PartWithoutName", doc(R"({"region": "r"}, {"name": "b"})"),
                   {"part #0", "\"name\""},
                   [](const SkeletonData& d) {
                       // The nameless part is dropped altogether, so "b" moves up to index 0.
                       ASSERT_EQ(d.parts().size(), 1u);
                       EXPECT_EQ(d.parts()[0].name, "b");
                   }},
        LocalFault{"DuplicatePart", doc(R"({"name": "a", "x": 1}, {"name": "a", "x": 2})"),
                   {"part \"a\"", "twice"},
                   [](const SkeletonData& d) {
                       ASSERT_EQ(d.parts().size(), 1u);
                       // The first definition stays, with x 1.
                       EXPECT_EQ(d.parts()[0].pose.x, 1);
                   }},
        LocalFault{"ParentListedLater", doc(R"({"name": "a", "parent": "b"}, {"name": "b"})"),
                   {"part \"a\"", "listed before"},
                   [](const SkeletonData& d) {
                       // Parents must come earlier in the list, so a parent's index is lower than
                       // its child's. The child stays in the list as a hidden part without a
                       // parent, and parts after it keep their positions.
                       EXPECT_EQ(d.parts()[0].parent, -1);
                       EXPECT_FALSE(d.parts()[0].pose.visible);
                   }},
        LocalFault{"ParentIsItself", doc(R"({"name": "a", "parent": "a"})"),
                   {"part \"a\"", "\"parent\""},
                   [](const SkeletonData& d) { EXPECT_EQ(d.parts()[0].parent, -1); }},
        LocalFault{"AlphaOutOfRange", doc(R"({"name": "a", "alpha": 2})"),
                   {"part \"a\" field \"alpha\"", "0..1"},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.parts()[0].pose.visible); }},
        LocalFault{"NumberAsText", doc(R"({"name": "a", "x": "10"})"),
                   {"part \"a\" field \"x\"", "must be a number"},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.parts()[0].pose.visible); }},
        LocalFault{"BadScale", doc(R"({"name": "a", "scale": [1, 2, 3]})"),
                   {"part \"a\" field \"scale\"", "number"},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.parts()[0].pose.visible); }},
        LocalFault{"BadColour", doc(R"({"name": "a", "color": "#12345g"})"),
                   {"part \"a\" field \"color\"", "#rrggbb"},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.parts()[0].pose.visible); }},
        LocalFault{"BadBlend", doc(R"({"name": "a", "blend": "multiply"})"),
                   {"part \"a\" field \"blend\"", "\"additive\""},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.parts()[0].pose.visible); }},
        LocalFault{"RegionNotText", doc(R"({"name": "a", "region": 7})"),
                   {"part \"a\" field \"region\"", "region name or null"},
                   [](const SkeletonData& d) { EXPECT_EQ(d.parts()[0].pose.region, -1); }},
        LocalFault{"BadBounds", doc(R"({"name": "a"})", R"("bounds": [0, 0, -5, 10])"),
                   {"\"bounds\""},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.hasBounds()); }},
        LocalFault{"SkinNamesUnknownPart",
                   doc(R"({"name": "a", "region": "r"})", R"("skins": {"s": {"zz": "q", "a": "t"}})"),
                   {"skin \"s\"", "unknown part \"zz\""},
                   [](const SkeletonData& d) {
                       ASSERT_TRUE(d.findSkin("s"));
                       // The unknown name costs only its own entry: "a" still gets "t" instead of
                       // its own "r".
                       EXPECT_EQ(regionOf(d, d.findSkin("s")->regions[0]), "t");
                   }},
        LocalFault{"SkinNotAnObject", doc(R"({"name": "a"})", R"("skins": {"s": "gold"})"),
                   {"skin \"s\"", "must be an object"},
                   [](const SkeletonData& d) { EXPECT_FALSE(d.findSkin("s")); }},
        LocalFault{"AnimationOfUnknownPart",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"zz": {"x": [[0, 1]]}}}})"),
                   {"animation \"go\" part \"zz\"", "no such part"},
                   [](const SkeletonData& d) {
                       // The animation itself stays, just without timelines, so it can still be
                       // found by name.
                       EXPECT_TRUE(onlyAnimation(d).timelines.empty());
                   }},
        LocalFault{"UnknownChannel",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"wobble": [[0, 1]], "x": [[1, 2]]}}}})"),
                   {"channel \"wobble\"", "unknown channel"},
                   [](const SkeletonData& d) {
                       // The part's timeline remains with the channels that were good, and the
                       // length comes from the one remaining key at time 1.
                       const Animation& a = onlyAnimation(d);
                       ASSERT_EQ(a.timelines.size(), 1u);
                       EXPECT_EQ(a.timelines[0].x.size(), 1u);  // the good channel stays
                       EXPECT_FLOAT_EQ(a.duration, 1);
                   }},
        LocalFault{"KeysGoBackInTime",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"x": [[0, 1], [0.5, 2], [0.2, 3]]}}}})"),
                   {"channel \"x\" key 2", "not before the previous key"},
                   [](const SkeletonData& d) {
                       // Key 2 at 0.2 comes after one at 0.5, and this discards the two good keys
                       // before it as well. With no key left, the length is 0.
                       EXPECT_TRUE(onlyAnimation(d).timelines[0].x.empty());
                       EXPECT_FLOAT_EQ(onlyAnimation(d).duration, 0);
                   }},
        LocalFault{"NegativeKeyTime",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"y": [[-1, 1]]}}}})"),
                   {"channel \"y\" key 0", ">= 0"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].y.empty()); }},
        LocalFault{"UnknownCurve",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"x": [[0, 1, "Wobbly"], [1, 2]]}}}})"),
                   {"channel \"x\" key 0", "unknown curve \"Wobbly\""},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].x.empty()); }},
        LocalFault{"CurveCodeOutOfRange",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"x": [[0, 1, 31], [1, 2]]}}}})"),
                   {"channel \"x\" key 0", "ease code 0..30"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].x.empty()); }},
        LocalFault{"AlphaKeyOutOfRange",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"alpha": [[0, 1.5]]}}}})"),
                   {"channel \"alpha\" key 0", "0..1"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].alpha.empty()); }},
        LocalFault{"KeyNotAnArray",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"rotation": [{"time": 0}]}}}})"),
                   {"channel \"rotation\" key 0", "[time, value, curve?]"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].rotation.empty()); }},
        LocalFault{"RegionKeyWithCurve",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"region": [[0, "r", "SineOut"]]}}}})"),
                   {"channel \"region\" key 0", "[time, value]"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].region.empty()); }},
        LocalFault{"VisibleKeyNotBool",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"visible": [[0, "yes"]]}}}})"),
                   {"channel \"visible\" key 0", "true or false"},
                   [](const SkeletonData& d) { EXPECT_TRUE(onlyAnimation(d).timelines[0].visible.empty()); }},
        LocalFault{"ScaleKeyedTwice",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"parts": {"a": {"scale": [[0, 1]], "scaleY": [[0, 2]]}}}})"),
                   {"channel \"scaleY\"", "keyed twice"},
                   [](const SkeletonData& d) {
                       // "scale" fills both scaleX and scaleY, so a separate "scaleY" collides
                       // with it; the value 1 read first is kept, not 2.
                       EXPECT_FLOAT_EQ(onlyAnimation(d).timelines[0].scaleY.at(0).value, 1);
                   }},
        LocalFault{"NegativeDuration",
                   doc(R"({"name": "a"})",
                       R"("animations": {"go": {"duration": -1, "parts": {"a": {"x": [[0.75, 1]]}}}})"),
                   {"animation \"go\"", "\"duration\" must be >= 0"},
                   [](const SkeletonData& d) { EXPECT_FLOAT_EQ(onlyAnimation(d).duration, 0.75f); }},
        LocalFault{"AnimationsNotAnObject", doc(R"({"name": "a"})", R"("animations": [])"),
                   {"\"animations\" must be an object"},
                   [](const SkeletonData& d) { EXPECT_TRUE(d.animations().empty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonFile, UnknownFieldsAreWarnedAboutNotFatal) {
    LogCapture log;
    // Misspelled or extra names at three levels: a part, the file and an animation. Each must give
    // one warning that names its place.
    auto d = SkeletonData::parse(
        doc(R"({"name": "a", "rotaton": 5})", R"("extra": 1, "animations": {"go": {"loop": true}})"),
        "t.json");
    ASSERT_TRUE(d);
    EXPECT_TRUE(log.errors.empty()) << log.all();
    EXPECT_EQ(log.warningsWith({"t.json", "part \"a\"", "\"rotaton\""}), 1) << log.all();
    EXPECT_EQ(log.warningsWith({"t.json", "\"extra\""}), 1) << log.all();
    EXPECT_EQ(log.warningsWith({"t.json", "animation \"go\"", "\"loop\""}), 1) << log.all();
    // Unlike a wrong value in a known field, an unknown field does not hide the part.
    EXPECT_TRUE(d->parts()[0].pose.visible);
}

// --- Keyframes ---

const char* kKeyed = R"({"format": "pt-skeleton 1", "parts": [{"name": "p", "region": "a"}],
  "animations": {"go": {"parts": {"p": {
    "x": [[0, 0], [1, 100]],
    "y": [[0.5, 10, "QuadraticIn"], [1, 20]],
    "rotation": [[0, 0, "step"], [0.5, 90], [0.5, 180], [1, 270]],
    "scale": [[0, 1, 21], [1, 3]],
    "alpha": [[0, 0, "BackIn"], [1, 1]],
    "color": [[0, "#000000"], [1, "#FF0080"]],
    "region": [[0.25, "a"], [0.5, "b"], [0.75, null]],
    "visible": [[0, false], [0.5, true]]
  }}}}})";

// One moment of the animation above and the pose expected then. The scale applies to both axes,
// and an empty region name means that none is shown.
struct Sampled {
    float time;
    float x, y, rotation, scale, alpha;
    engine::Color3B color;
    const char* region;
    bool visible;
};

class Keyframes : public ::testing::TestWithParam<Sampled> {};

TEST_P(Keyframes, GiveThePoseAtATime) {
    auto d = SkeletonData::parse(kKeyed, "keyed.json");
    ASSERT_TRUE(d);
    std::vector<Pose> pose;
    // Must come before apply: it fills the empty vector with the parts' setup values, which apply
    // then overwrites for the keyed channels. The file lists no skins, so index 0 is the default
    // skin that exists anyway.
    d->setupPose(d->skins()[0], pose);
    d->apply(d->animations()[0], GetParam().time, pose);
    const Sampled& e = GetParam();
    const Pose& p = pose[0];
    // The channel runs from 0 to 100 without a named curve, so it is linear: time 0.2 gives 20.
    // Past the last key the value holds, so 5.0 gives the same as 1.0.
    EXPECT_NEAR(p.x, e.x, 1e-4);
    // Before its first key at 0.5 the channel already gives that key's 10. At 0.75 it is halfway
    // to 20, and QuadraticIn makes that 10 + 10 * 0.5^2 = 12.5.
    EXPECT_NEAR(p.y, e.y, 1e-4);
    // The step curve holds 0 right up to 0.5, where two keys share the time and the later one wins
    // with 180. Halfway from there to 270 is 225.
    EXPECT_NEAR(p.rotation, e.rotation, 1e-4);
    // At time 0.2 the formula gives 1 + 2 * (1 - 0.64) = 1.72.
    EXPECT_NEAR(p.scaleX, e.scale, 1e-4);
    EXPECT_NEAR(p.scaleY, e.scale, 1e-4);
    // At 0.5 BackIn is about -0.088, which the clamp turns into 0; by 0.75 it has risen to
    // 0.18259.
    EXPECT_NEAR(p.alpha, e.alpha, 1e-4);
    // Channels are blended separately and rounded to the nearest whole number: at 0.25 red is 255
    // / 4 = 63.75, so 64, and blue is 128 / 4 = 32. Integers allow an exact comparison.
    EXPECT_EQ(p.color, e.color);
    // Regions switch at a key's time and are not blended: "b" starts exactly at 0.5, and the null
    // key at 0.75 leaves no region.
    EXPECT_EQ(regionOf(*d, p.region), e.region);
    // Also a switch: still false at 0.4999 and true at 0.5, so a key counts from its own time on.
    EXPECT_EQ(p.visible, e.visible);
}

// scale uses QuadraticOut (code 21): 1 + 2 * (1 - (1 - t)^2).
// alpha uses BackIn, which dips below 0 early on: the pose clamps it.
INSTANTIATE_TEST_SUITE_P(
    Times, Keyframes,
    ::testing::Values(
        Sampled{0.0f, 0, 10, 0, 1, 0, {0, 0, 0}, "a", false},
        Sampled{0.2f, 20, 10, 0, 1.72f, 0, {51, 0, 26}, "a", false},
        Sampled{0.25f, 25, 10, 0, 1.875f, 0, {64, 0, 32}, "a", false},
        Sampled{0.4999f, 49.99f, 10, 0, 2.4998f, 0.0f, {127, 0, 64}, "a", false},
        Sampled{0.5f, 50, 10, 180, 2.5f, 0.0f, {128, 0, 64}, "b", true},
        Sampled{0.75f, 75, 12.5f, 225, 2.875f, 0.18259f, {191, 0, 96}, "", true},
        Sampled{1.0f, 100, 20, 270, 3, 1, {255, 0, 128}, "", true},
        Sampled{5.0f, 100, 20, 270, 3, 1, {255, 0, 128}, "", true}));

TEST(CurveNames, RoundTripEveryEase) {
    // Going over the codes up to kEaseCount means that a newly added ease without a matching name
    // is caught here.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto ease = static_cast<engine::Ease>(i);
        auto curve = curveByName(easeName(ease));
        ASSERT_TRUE(curve) << easeName(ease);
        EXPECT_EQ(curve->ease, ease);
        // "step" is a flag beside the ease, so a curve found by an ease name must not have it set.
        EXPECT_FALSE(curve->step);
    }
    EXPECT_TRUE(curveByName("step")->step);
    EXPECT_EQ(curveByName("linear")->ease, engine::kLinear);
    // Names are matched with their exact case.
    EXPECT_FALSE(curveByName("sineout"));
}

}  // namespace
