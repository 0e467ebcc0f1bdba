// The standard easing curves.
#include "platform/engine/ease.h"

#include <cmath>

#include "platform/engine/math.h"

namespace engine {
namespace {

// Progress is clamped at both ends, then one formula per curve shapes what lies between. Bounce
// curves share a single helper, mirrored or halved as needed, while the back and elastic curves
// take their overshoot and oscillation from the two constants here. Most of the in-out curves
// double t, run the "in" shape at half height up to 1, then shift t and run the "out" shape for
// the rest.
constexpr float kBack = 1.70158f;
constexpr float kPeriod = 0.3f;

// Four parabolas of the same steepness, each reaching 1 where it meets the next, with low points
// of 0, 0.75, 0.9375 and 0.984375. For t = 0.5 the second applies: 7.5625 * 0.04545^2 + 0.75 is
// about 0.7656.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // The exact ends matter: the exponential formula would give 2^-10 at 0, and the elastic ones
    // also miss their end values slightly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::None: return t;
        // Goes below 0 before rising: t = 0.5 gives about -0.088.
        case Ease::BackIn: return t * t * ((kBack + 1) * t - kBack);
        case Ease::BackInOut: {
            const float s = kBack * 1.525f;
            t *= 2;
            if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
            t -= 2;
            return (t * t * ((s + 1) * t + s)) / 2 + 1;
        }
        case Ease::BackOut: t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1;
        // The "out" bounce turned round in both time and value: t = 0.5 gives 1 - 0.7656, about
        // 0.2344.
        case Ease::BounceIn: return 1 - bounceOut(1 - t);
        case Ease::BounceInOut:
            return t < 0.5f ? (1 - bounceOut(1 - t * 2)) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
        case Ease::BounceOut: return bounceOut(t);
        case Ease::CircleIn: return 1 - std::sqrt(1 - t * t);
        case Ease::CircleInOut:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::CircleOut: t -= 1; return std::sqrt(1 - t * t);
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicInOut:
            t *= 2;
            // t = 0.25 becomes 0.5 and gives 0.0625; t = 0.75 becomes 1.5, then -0.5, and gives
            // 0.9375.
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::CubicOut: t -= 1; return t * t * t + 1;
        case Ease::ElasticIn: {
            // A quarter-period shift puts the sine at -1 when the shifted t is 0, so the curve
            // lands on 1.
            const float s = kPeriod / 4;
            t -= 1;
            return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / kPeriod);
        }
        case Ease::ElasticInOut: {
            const float s = kPeriod / 4;
            // Progress now runs from -1 to 1, and both branches give 0.5 where they meet at 0.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / kPeriod);
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / kPeriod) * 0.5f + 1;
        }
        case Ease::ElasticOut: {
            const float s = kPeriod / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / kPeriod) + 1;
        }
        case Ease::ExponentialIn: return std::pow(2.0f, 10 * (t - 1));
        case Ease::ExponentialInOut:
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
        case Ease::ExponentialOut: return 1 - std::pow(2.0f, -10 * t);
        case Ease::QuadraticIn: return t * t;
        case Ease::QuadraticInOut:
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::QuadraticOut: return -t * (t - 2);
        case Ease::QuarticIn: return t * t * t * t;
        case Ease::QuarticInOut:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        // An even power loses the sign of t - 1, hence the negation that the cubic and quintic
        // forms do without.
        case Ease::QuarticOut: t -= 1; return -(t * t * t * t - 1);
        case Ease::QuinticIn: return t * t * t * t * t;
        case Ease::QuinticInOut:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::QuinticOut: t -= 1; return t * t * t * t * t + 1;
        case Ease::SineIn: return 1 - std::cos(t * kPi / 2);
        case Ease::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::SineOut: return std::sin(t * kPi / 2);
    }
    // Reached only by a value outside the enum, which then behaves as linear.
    return t;
}

}  // namespace engine
