// Easing curves. The codes of Ease are stable (0..30) because effect files
// store them as numbers. Every curve maps 0 to 0 and 1 to 1; back and elastic
// curves overshoot in between. Elastic curves use a period of 0.3.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    None = 0,  // linear: the action unchanged
    BackIn, BackInOut, BackOut,
    BounceIn, BounceInOut, BounceOut,
    CircleIn, CircleInOut, CircleOut,
    CubicIn, CubicInOut, CubicOut,
    ElasticIn, ElasticInOut, ElasticOut,
    ExponentialIn, ExponentialInOut, ExponentialOut,
    QuadraticIn, QuadraticInOut, QuadraticOut,
    QuarticIn, QuarticInOut, QuarticOut,
    QuinticIn, QuinticInOut, QuinticOut,
    SineIn, SineInOut, SineOut,
};
constexpr int kEaseCount = 31;
constexpr Ease kLinear = Ease::None;

// The eased progress for t in [0, 1] (t outside is clamped).
float applyEase(Ease ease, float t);

}  // namespace engine
