// The easing curves: end points, continuity next to them, the symmetries the
// families share, and values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/ease.h"

using engine::applyEase;
using engine::Ease;

namespace {

// Lets a loop counter stand for a curve. It checks no range, so callers keep the code below
// kEaseCount.
Ease ease(int code) { return static_cast<Ease>(code); }

// The loop relies on the enum values running from 0 to kEaseCount - 1 without gaps, so a curve
// added inside that range is tested here with no further change.
TEST(Ease, EveryCurveMapsZeroToZeroAndOneToOneWithoutAJump) {
    for (int code = 0; code < engine::kEaseCount; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(applyEase(ease(code), 0.0f), 0.0f);
        EXPECT_EQ(applyEase(ease(code), 1.0f), 1.0f);
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(applyEase(ease(code), -0.5f), 0.0f);
        EXPECT_EQ(applyEase(ease(code), 1.5f), 1.0f);
        // The formulas themselves must reach the end points, not only the clamp
        // (circle curves are steep there: within sqrt(2 * 1e-6)).
        EXPECT_NEAR(applyEase(ease(code), 1e-6f), 0.0f, 2e-3f);
        // The tolerance also leaves room for the exponential curves. The value 1/32 at 0.5 in the
        // table below fits 2^(10 (t - 1)), which is still about 0.00098 close to 0.
        EXPECT_NEAR(applyEase(ease(code), 1.0f - 1e-6f), 1.0f, 2e-3f);
    }
}

// The three curves of one family. The table below fills them by position, so its entries must keep
// the order in, in-out, out.
struct Family {
    const char* name;
    Ease in, inOut, out;
};

const Family kFamilies[] = {
    {"back", Ease::BackIn, Ease::BackInOut, Ease::BackOut},
    {"bounce", Ease::BounceIn, Ease::BounceInOut, Ease::BounceOut},
    {"circle", Ease::CircleIn, Ease::CircleInOut, Ease::CircleOut},
    {"cubic", Ease::CubicIn, Ease::CubicInOut, Ease::CubicOut},
    {"elastic", Ease::ElasticIn, Ease::ElasticInOut, Ease::ElasticOut},
    {"exponential", Ease::ExponentialIn, Ease::ExponentialInOut, Ease::ExponentialOut},
    {"quadratic", Ease::QuadraticIn, Ease::QuadraticInOut, Ease::QuadraticOut},
    {"quartic", Ease::QuarticIn, Ease::QuarticInOut, Ease::QuarticOut},
    {"quintic", Ease::QuinticIn, Ease::QuinticInOut, Ease::QuinticOut},
    {"sine", Ease::SineIn, Ease::SineInOut, Ease::SineOut},
};

TEST(Ease, OutIsInPlayedBackwardsAndInOutIsPointSymmetric) {
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.name);
        EXPECT_NEAR(applyEase(f.inOut, 0.5f), 0.5f, 1e-5f);
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            SCOPED_TRACE(t);
            // For example, quadratic out at 0.25 is 0.4375, which is 1 minus quadratic in at 0.75,
            // or 1 - 0.5625.
            EXPECT_NEAR(applyEase(f.out, t), 1.0f - applyEase(f.in, 1.0f - t), 1e-4f);
            EXPECT_NEAR(applyEase(f.inOut, t) + applyEase(f.inOut, 1.0f - t), 1.0f, 1e-4f);
        }
    }
}

// Checking the first half is enough, because the point symmetry tested above fixes the second. For
// example, quadratic in-out at 0.25 is quadratic in at 0.5, halved: 0.25 / 2 = 0.125.
TEST(Ease, InOutFirstHalfIsTheInCurveAtDoubleSpeed) {
    // Back in-out overshoots by its own larger constant, so it is checked by value below.
    for (const auto& f : kFamilies) {
        if (f.in == Ease::BackIn) continue;
        SCOPED_TRACE(f.name);
        for (float t = 0.05f; t < 0.5f; t += 0.05f)
            EXPECT_NEAR(applyEase(f.inOut, t), applyEase(f.in, 2 * t) / 2, 1e-5f) << t;
    }
}

// One point on a curve: the progress `t` and the eased value expected there.
struct Known {
    Ease ease;
    float t, value;
};

TEST(Ease, MatchesValuesWorkedOutByHand) {
    // Sets how far the back curves overshoot, in t^2 ((k + 1) t - k). In-out uses k x 1.525
    // instead, about 2.595.
    const float kBack = 1.70158f;
    // Some values follow from the mirror rule: bounce in at 0.5 is 1 - 0.765625 = 0.234375, and
    // elastic in at 0.7 is 1 minus elastic out at 0.3, or 1 - 0.875 = 0.125.
    const Known cases[] = {
        {Ease::None, 0.3f, 0.3f},
        {Ease::QuadraticIn, 0.5f, 0.25f},
        {Ease::QuadraticOut, 0.5f, 0.75f},
        {Ease::QuadraticInOut, 0.25f, 0.125f},
        {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f},
        {Ease::QuarticIn, 0.5f, 0.0625f},
        {Ease::QuarticOut, 0.5f, 0.9375f},
        {Ease::QuinticIn, 0.5f, 0.03125f},
        {Ease::QuinticOut, 0.5f, 0.96875f},
        {Ease::SineIn, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::SineOut, 0.5f, std::sqrt(0.5f)},
        {Ease::SineInOut, 0.5f, 0.5f},
        {Ease::SineInOut, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {Ease::CircleIn, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::CircleOut, 0.5f, std::sqrt(0.75f)},
        {Ease::ExponentialIn, 0.5f, 1.0f / 32},
        {Ease::ExponentialOut, 0.5f, 1 - 1.0f / 32},
        // Bounce out, one point on each of its four arcs.
        {Ease::BounceOut, 0.2f, 0.3025f},
        {Ease::BounceOut, 0.5f, 0.765625f},
        {Ease::BounceOut, 0.8f, 0.94f},
        {Ease::BounceOut, 0.95f, 0.98453125f},
        {Ease::BounceIn, 0.5f, 0.234375f},
        // Back in dips below 0 before it rises; back out overshoots 1.
        {Ease::BackIn, 0.3f, 0.09f * ((kBack + 1) * 0.3f - kBack)},
        {Ease::BackIn, 0.5f, 0.25f * ((kBack + 1) * 0.5f - kBack)},
        {Ease::BackOut, 0.5f, 1 - 0.25f * ((kBack + 1) * 0.5f - kBack)},
        {Ease::BackInOut, 0.25f, 0.125f * ((kBack * 1.525f + 1) * 0.5f - kBack * 1.525f)},
        // Elastic out, period 0.3: 2^(-10 t) * sin((t - 0.075) * 2 pi / 0.3) + 1.
        {Ease::ElasticOut, 0.075f, 1.0f},
        {Ease::ElasticOut, 0.15f, 1 + std::pow(2.0f, -1.5f)},
        {Ease::ElasticOut, 0.3f, 1 - 0.125f},
        {Ease::ElasticOut, 0.45f, 1 + std::pow(2.0f, -4.5f)},
        {Ease::ElasticIn, 0.7f, 0.125f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << int(c.ease) << " at " << c.t);
        EXPECT_NEAR(applyEase(c.ease, c.t), c.value, 1e-5f);
    }
    // These state the overshoot directly, apart from the formulas in the table. Back in at 0.3 is
    // about -0.080, back out at 0.7 is its mirror at about 1.080, and elastic out at 0.15 is 1 +
    // 2^-1.5, about 1.354.
    EXPECT_LT(applyEase(Ease::BackIn, 0.3f), 0.0f);
    EXPECT_GT(applyEase(Ease::BackOut, 0.7f), 1.0f);
    EXPECT_GT(applyEase(Ease::ElasticOut, 0.15f), 1.3f);
}

}  // namespace
