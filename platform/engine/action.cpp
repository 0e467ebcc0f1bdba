// Action base classes: timing of timed and instant actions.
#include "platform/engine/action.h"

#include <algorithm>

namespace engine {
namespace {
// Tolerance in seconds for float frame times whose sum falls slightly short of the duration;
// without it an action could need one more frame to end.
constexpr double kTimeEpsilon = 1e-5;
}

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

bool TimedAction::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

void TimedAction::step(float dt) {
    elapsed_ += dt;
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    // The same test as isDone(), so the step that finishes an action sends exactly 1: for a 1 s
    // action, 0.999995 s elapsed already counts as the end.
    if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0f;
    update(t);
}

bool TimedAction::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

Ref<TimedAction> TimedAction::cloneTimed() const {
    Ref<Action> a = clone();
    return Ref<TimedAction>(static_cast<TimedAction*>(a.get()));
}

void InstantAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // With a duration of 0 the elapsed-time test would hold before the first step, so done_
    // records whether step() has fired.
    done_ = false;
}

void InstantAction::step(float) {
    update(1.0f);
    done_ = true;
}

}  // namespace engine
