// Keyframes and their sampling: the value of a channel at a time.
//
// A channel is a list of keys sorted by time. Between two keys the value
// moves from the first to the second along the first key's curve (linear, an
// engine ease, or a step that holds the first value until the second key).
// Before its first key a channel holds the first key's value, after its last
// key the last key's value; keys at the same time switch at once to the later.
// Region and visibility channels always step.
//
// Plain values and free functions; no engine state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ease.h"
#include "platform/engine/math.h"

namespace skeleton {

struct Curve {
    bool step = false;                 // hold the value until the next key
    engine::Ease ease = engine::kLinear;
};

// "linear", "step", an engine ease by name ("SineOut", "QuadraticIn", ...);
// nothing when the name is unknown.
std::optional<Curve> curveByName(const std::string& name);
// The ease's name as curveByName accepts it.
const char* easeName(engine::Ease ease);

struct FloatKey {
    float time = 0;
    float value = 0;
    Curve curve;
};

struct ColorKey {
    float time = 0;
    engine::Color3B value;
    Curve curve;
};

// Region swaps and visibility: values that switch, never blend.
struct StepKey {
    float time = 0;
    int value = 0;  // a region index (-1: none) or 0/1 for visibility
};

// The value of a non-empty channel at time t.
float sample(const std::vector<FloatKey>& keys, float t);
engine::Color3B sample(const std::vector<ColorKey>& keys, float t);
int sample(const std::vector<StepKey>& keys, float t);

}  // namespace skeleton
