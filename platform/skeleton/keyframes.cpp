// Keyframe sampling and curve names.
#include "platform/skeleton/keyframes.h"

#include <algorithm>
#include <cmath>

namespace skeleton {
namespace {

constexpr const char* kEaseNames[engine::kEaseCount] = {
    "Linear",
    "BackIn", "BackInOut", "BackOut",
    "BounceIn", "BounceInOut", "BounceOut",
    "CircleIn", "CircleInOut", "CircleOut",
    "CubicIn", "CubicInOut", "CubicOut",
    "ElasticIn", "ElasticInOut", "ElasticOut",
    "ExponentialIn", "ExponentialInOut", "ExponentialOut",
    "QuadraticIn", "QuadraticInOut", "QuadraticOut",
    "QuarticIn", "QuarticInOut", "QuarticOut",
    "QuinticIn", "QuinticInOut", "QuinticOut",
    "SineIn", "SineInOut", "SineOut",
};

// Index of the key that starts the segment holding t: the last key with
// time <= t (0 when t lies before every key).
template <class Key>
size_t segmentOf(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Key& k) { return time < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Eased progress from key i to key i + 1 at time t, or nothing when t is
// outside the segment (or the curve steps), meaning key i's value holds.
template <class Key>
std::optional<float> progress(const std::vector<Key>& keys, size_t i, float t) {
    if (i + 1 >= keys.size() || t <= keys[i].time || keys[i].curve.step) return std::nullopt;
    const float span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return std::nullopt;
    return engine::applyEase(keys[i].curve.ease, (t - keys[i].time) / span);
}

uint8_t mixChannel(uint8_t a, uint8_t b, float u) {
    const float v = a + (float(b) - float(a)) * u;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::optional<Curve> curveByName(const std::string& name) {
    if (name == "linear" || name == "Linear") return Curve{};
    if (name == "step" || name == "Step") return Curve{true, engine::kLinear};
    for (int i = 0; i < engine::kEaseCount; ++i) {
        if (name == kEaseNames[i]) return Curve{false, static_cast<engine::Ease>(i)};
    }
    return std::nullopt;
}

const char* easeName(engine::Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < engine::kEaseCount ? kEaseNames[i] : "Linear";
}

float sample(const std::vector<FloatKey>& keys, float t) {
    const size_t i = segmentOf(keys, t);
    if (auto u = progress(keys, i, t)) {
        const float a = keys[i].value, b = keys[i + 1].value;
        return a + (b - a) * *u;
    }
    return keys[i].value;
}

engine::Color3B sample(const std::vector<ColorKey>& keys, float t) {
    const size_t i = segmentOf(keys, t);
    if (auto u = progress(keys, i, t)) {
        const engine::Color3B a = keys[i].value, b = keys[i + 1].value;
        return {mixChannel(a.r, b.r, *u), mixChannel(a.g, b.g, *u), mixChannel(a.b, b.b, *u)};
    }
    return keys[i].value;
}

int sample(const std::vector<StepKey>& keys, float t) { return keys[segmentOf(keys, t)].value; }

}  // namespace skeleton
