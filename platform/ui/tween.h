// Tweens: a float or a point moving from a start to an end value over a
// duration, with an ease (default quadratic out; engine::Ease::None is
// linear), an optional delay, an update callback (each frame, with the
// current value) and a completion callback. Delayed calls are tweens with
// only a delay and a completion.
//
//   ui::Tweens::to(0, 1, 3)->setTarget(bar)->onUpdate([bar](ui::Tween& t) {
//       bar->setValue(t.value());
//   })->onComplete([] { ... });
//
// Tweens run on the engine scheduler, one step per frame (the first step at
// the next frame), so the headless clock drives them. A tween bound to a
// target (an object or any engine node) is killed with it: once the target is
// removed from its parent (the engine's cleanup) or destroyed, the tween never
// calls back again.
//
// Lifetime rules: the scheduler holds a running tween; the Ref returned by
// to() may be kept to query or kill it later, and stays valid after the
// tween ends. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ease.h"
#include "platform/engine/node.h"
#include "platform/ui/types.h"

namespace ui {

class Tween : public engine::RefCounted {
public:
    using UpdateFn = std::function<void(Tween&)>;

    // Builder calls (return this, so they chain).
    Tween* setEase(engine::Ease ease);
    Tween* setDelay(float seconds);
    Tween* setTarget(Object* target);
    Tween* setTarget(engine::Node* target);
    Tween* onUpdate(UpdateFn fn);
    Tween* onComplete(std::function<void()> fn);
    // A user tag, for kill(target, tag)-style bookkeeping by the caller.
    Tween* setTag(int tag);

    // Current value (the start value during the delay).
    float value() const { return value_.x; }
    Vec2 point() const { return value_; }
    float startValue() const { return from_.x; }
    float endValue() const { return to_.x; }
    Vec2 startPoint() const { return from_; }
    Vec2 endPoint() const { return to_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    // Seconds since the start (after the delay), 0..duration.
    float elapsed() const;
    // Eased progress 0..1.
    float progress() const { return eased_; }
    engine::Ease ease() const { return ease_; }
    int tag() const { return tag_; }
    bool hasTarget() const { return hasTarget_; }
    // The target, or null when it has been destroyed (or there is none).
    const engine::RefCounted* target() const { return target_.get(); }

    // Still running: not finished, not killed, target not removed or gone.
    bool running() const;
    // Stops the tween. With complete, it jumps to the end first: one update
    // with the end value, then the completion callback (once).
    void kill(bool complete = false);

private:
    friend class Tweens;
    Tween() = default;
    void start();
    void step(float dt);
    void finish(bool callComplete);

    Vec2 from_, to_, value_;
    float duration_ = 0, delay_ = 0, time_ = 0, eased_ = 0;
    engine::Ease ease_ = engine::Ease::QuadraticOut;
    int tag_ = ui::kNoTag;
    bool hasTarget_ = false, done_ = false, started_ = false;
    Weak<engine::RefCounted> target_;
    const engine::RefCounted* targetKey_ = nullptr;
    std::string key_;
    UpdateFn onUpdate_;
    std::function<void()> onComplete_;
};

class Tweens {
public:
    // A float tween (x of the point; y stays 0).
    static Ref<Tween> to(float from, float to, float duration);
    // A point tween.
    static Ref<Tween> to(Vec2 from, Vec2 to, float duration);
    // A delayed call: onComplete after `delay` seconds.
    static Ref<Tween> delayedCall(float delay);

    // Kills every running tween bound to the target; with complete, each
    // jumps to its end and calls its completion (once).
    static void kill(Object* target, bool complete = false);
    static void kill(engine::Node* target, bool complete = false);
    static bool isTweening(Object* target);
    static bool isTweening(engine::Node* target);
    // The first running tween bound to the target, or null.
    static Tween* getTween(Object* target);
    // Running tweens in the process.
    static size_t runningCount();
};

}  // namespace ui
