// Tweens: one scheduler timer per tween, owned by the tween's target so the
// engine's cleanup and destruction of the target cancel it. A process-wide
// list of weak handles answers kill/isTweening by target.
#include "platform/ui/tween.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/director.h"
#include "platform/ui/object.h"

namespace ui {
namespace {
// Moves a value from start to end through a repeating scheduler callback and finds tweens again by
// their target. Tweens::to records a weak handle and starts the tween at once without a target;
// setTarget then moves its timer under the target's key. Each step advances the time, computes the
// eased value, calls the update and, at the end, finishes. Setting done_ is final: step, finish,
// kill and setTarget all return early afterwards. Lookups by target walk the weak list and keep
// only tweens whose timer is still scheduled.
std::vector<Weak<Tween>>& registry() {
    static std::vector<Weak<Tween>> r;
    return r;
}

void remember(Tween* t) {
    auto& r = registry();
    // Dead handles are dropped only once the list passes 64 entries, so every reader must expect
    // expired ones.
    if (r.size() > 64) std::erase_if(r, [](const Weak<Tween>& w) { return w.expired(); });
    r.emplace_back(t);
}

// Returns owning references in a separate list, because a callback run by kill may create a tween
// and so grow the registry while the caller is still looping.
std::vector<Ref<Tween>> tweensOf(const engine::RefCounted* target) {
    std::vector<Ref<Tween>> out;
    for (auto& w : registry()) {
        Tween* t = w.get();
        if (t && t->hasTarget() && t->target() == target && t->running()) out.emplace_back(t);
    }
    return out;
}

const engine::RefCounted* keyOf(engine::Node* n) { return n; }
}  // namespace

// --- Tween ---

Tween* Tween::setEase(engine::Ease ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return this;
}

Tween* Tween::setTarget(Object* target) {
    return setTarget(target ? target->displayNode() : static_cast<engine::Node*>(nullptr));
}

Tween* Tween::setTarget(engine::Node* target) {
    if (done_) return this;
    engine::Director* d = engine::Director::current();
    // The old timer must go before targetKey_ changes, since it can be found only by the old key;
    // left behind, it would step the tween twice per frame. time_ is not reset, so a retargeted
    // tween carries on from where it was.
    if (d && started_) d->scheduler().unschedule(targetKey_, key_);
    // Kept apart from target_ so that a target that has died can be told from no target at all.
    hasTarget_ = target != nullptr;
    target_ = Weak<engine::RefCounted>(keyOf(target));
    targetKey_ = keyOf(target);
    start();
    return this;
}

Tween* Tween::onUpdate(UpdateFn fn) {
    onUpdate_ = std::move(fn);
    return this;
}

Tween* Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return this;
}

Tween* Tween::setTag(int tag) {
    tag_ = tag;
    return this;
}

// With delay 1 and duration 2, a time_ of 2.5 gives 1.5; during the delay the negative difference
// becomes 0.
float Tween::elapsed() const { return std::clamp(time_ - delay_, 0.0f, duration_); }

bool Tween::running() const {
    if (done_) return false;
    if (hasTarget_ && target_.expired()) return false;
    engine::Director* d = engine::Director::current();
    // The engine's cleanup can remove the timer without setting done_, so the scheduler has the
    // last word.
    return d && d->scheduler().isScheduled(targetKey_, key_);
}

void Tween::start() {
    engine::Director* d = engine::Director::current();
    if (!d) {
        done_ = true;
        return;
    }
    started_ = true;
    // The callback owns a reference, which keeps the tween alive after the caller drops its own.
    Ref<Tween> self(this);
    d->scheduler().schedule(
        targetKey_, key_, [self](float dt) { self->step(dt); }, 0,
        engine::Scheduler::kRepeatForever, 0);
}

void Tween::step(float dt) {
    if (done_) return;
    // The update or completion may end the tween and release the scheduler's reference while this
    // function still runs.
    Ref<Tween> keep(this);
    time_ += dt;
    if (time_ + 1e-6f < delay_) return;
    // Time beyond the delay counts: delay 0.5, duration 1 and time_ 0.6 give t = 0.1. A zero
    // duration goes straight to 1, which also avoids the division.
    const float t = duration_ > 0 ? std::min(1.0f, (time_ - delay_) / duration_) : 1.0f;
    eased_ = engine::applyEase(ease_, t);
    value_ = from_ + (to_ - from_) * eased_;
    if (t >= 1.0f - 1e-6f) {
        eased_ = 1;
        value_ = to_;
    }
    if (onUpdate_) onUpdate_(*this);
    if (done_) return;  // killed by its own update
    if (t >= 1.0f - 1e-6f) finish(true);
}

void Tween::finish(bool callComplete) {
    if (done_) return;
    // Set before any callback runs, so a kill from inside the completion returns at once and the
    // completion cannot run twice.
    done_ = true;
    Ref<Tween> keep(this);
    if (engine::Director* d = engine::Director::current())
        d->scheduler().unschedule(targetKey_, key_);
    auto complete = std::move(onComplete_);
    onComplete_ = nullptr;
    onUpdate_ = nullptr;  // drop what the callbacks hold
    if (callComplete && complete) complete();
}

void Tween::kill(bool complete) {
    if (done_) return;
    // If the target is already gone, the request to complete is ignored and the tween ends without
    // callbacks.
    if (complete && (!hasTarget_ || !target_.expired())) {
        Ref<Tween> keep(this);
        value_ = to_;
        eased_ = 1;
        time_ = delay_ + duration_;
        if (onUpdate_) {
            // An update that kills the tween clears onUpdate_; the copy keeps the running function
            // alive.
            auto update = onUpdate_;
            update(*this);
        }
        finish(true);
        return;
    }
    finish(false);
}

// --- Tweens ---

Ref<Tween> Tweens::to(Vec2 from, Vec2 to, float duration) {
    Ref<Tween> t(new Tween());
    static uint64_t counter = 0;
    t->key_ = "ui.tween." + std::to_string(++counter);
    t->from_ = from;
    t->to_ = to;
    t->value_ = from;
    t->duration_ = std::max(0.0f, duration);
    remember(t.get());
    t->start();
    return t;
}

Ref<Tween> Tweens::to(float from, float to, float duration) {
    return Tweens::to(Vec2{from, 0}, Vec2{to, 0}, duration);
}

Ref<Tween> Tweens::delayedCall(float delay) {
    // The timer is already started here, but the first step comes only at the next frame, so the
    // delay set below still applies in full.
    Ref<Tween> t = to(0.0f, 0.0f, 0.0f);
    t->setDelay(delay);
    t->setEase(engine::Ease::None);
    return t;
}

void Tweens::kill(Object* target, bool complete) {
    if (target) kill(target->displayNode(), complete);
}

void Tweens::kill(engine::Node* target, bool complete) {
    if (!target) return;
    for (auto& t : tweensOf(keyOf(target))) t->kill(complete);
}

bool Tweens::isTweening(Object* target) { return target && isTweening(target->displayNode()); }

bool Tweens::isTweening(engine::Node* target) {
    return target && !tweensOf(keyOf(target)).empty();
}

Tween* Tweens::getTween(Object* target) {
    if (!target) return nullptr;
    auto list = tweensOf(keyOf(target->displayNode()));
    return list.empty() ? nullptr : list.front().get();
}

size_t Tweens::runningCount() {
    size_t n = 0;
    for (auto& w : registry())
        if (Tween* t = w.get(); t && t->running()) ++n;
    return n;
}

}  // namespace ui
