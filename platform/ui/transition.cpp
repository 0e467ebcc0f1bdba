// Transition: keyframe interpolation and playback on the engine scheduler,
// bound to the owner component. A generation counter (run_) makes a stale
// tick or a hook that restarted playback harmless.
#include "platform/ui/transition.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/component.h"

namespace ui {
namespace {
// Tolerance in seconds for comparing times, so summed frame steps do not miss a key, a label or
// the end by a rounding error.
constexpr float kEps = 1e-5f;

// The address keeps the timers of several transitions on the same display node apart.
std::string timerKey(const Transition* t) {
    return "ui.transition." + std::to_string(reinterpret_cast<uintptr_t>(t));
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }
}  // namespace

Ref<Transition> Transition::create(const std::string& name) {
    Ref<Transition> t(new Transition());
    t->name_ = name;
    return t;
}

// Labels count too: one placed after the last key makes playback run on until it is reached.
// Without keys and labels the result is 0.
float Transition::duration() const {
    float d = 0;
    for (const auto& tr : tracks_)
        for (const auto& k : tr.keys) d = std::max(d, k.time);
    for (const auto& l : labels_) d = std::max(d, l.time);
    return d;
}

// The sort is stable, so keys with equal times keep their order. applyAt() takes the last key that
// is due, which makes the later one of such a pair win.
void Transition::addTrack(Track track) {
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    tracks_.push_back(std::move(track));
}

void Transition::addLabel(const std::string& label, float time) {
    labels_.push_back({label, std::max(0.0f, time), {}});
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const Label& a, const Label& b) { return a.time < b.time; });
}

float Transition::labelTime(const std::string& label) const {
    for (const auto& l : labels_)
        if (l.name == label) return l.time;
    return -1;
}

std::vector<std::string> Transition::labels() const {
    std::vector<std::string> out;
    for (const auto& l : labels_) out.push_back(l.name);
    return out;
}

// A name may occur on several labels; each of them gets a copy of the hook.
void Transition::setHook(const std::string& label, std::function<void()> fn) {
    bool found = false;
    for (auto& l : labels_) {
        if (l.name == label) {
            l.hook = fn;
            found = true;
        }
    }
    if (!found) PT_LOGW("ui", "transition \"%s\": no label \"%s\"", name_.c_str(), label.c_str());
}

void Transition::clearHooks() {
    for (auto& l : labels_) l.hook = nullptr;
}

void Transition::play(std::function<void()> onComplete, int times, float delay) {
    start(false, std::move(onComplete), times, delay);
}

void Transition::playReverse(std::function<void()> onComplete, int times, float delay) {
    start(true, std::move(onComplete), times, delay);
}

void Transition::start(bool reverse, std::function<void()> onComplete, int times, float delay) {
    Component* owner = owner_.get();
    if (!owner) {
        PT_LOGE("ui", "transition \"%s\": played without an owner component", name_.c_str());
        return;
    }
    engine::Scheduler& sched = engine::Director::instance().scheduler();
    sched.unschedule(owner->displayNode(), timerKey(this));
    // Ticks and hook loops compare run_ with the value they started with, so raising it ends
    // whatever is still executing for the earlier playback.
    const uint64_t gen = ++run_;
    playing_ = true;
    reversed_ = reverse;
    timesLeft_ = times;
    delay_ = std::max(0.0f, delay);
    onComplete_ = std::move(onComplete);
    time_ = reverse ? duration() : 0;

    // The timer's callback holds this reference, so the transition stays alive while it is
    // scheduled.
    Ref<Transition> self(this);
    sched.schedule(
        owner->displayNode(), timerKey(this),
        [self, gen](float dt) {
            if (self->run_ == gen && self->playing_) self->tick(dt);
        },
        0, engine::Scheduler::kRepeatForever, 0);

    // Without a delay the start state and the start labels' hooks happen before play() returns.
    // The timer is already scheduled by then, so a hook that calls stop() can remove it.
    if (delay_ <= 0) {
        applyAt(time_);
        passLabels(time_, time_, true);
    }
}

void Transition::tick(float dt) {
    const uint64_t gen = run_;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > kEps) return;
        // The part of the frame beyond the delay counts as playback: 0.010 s of delay left and a
        // dt of 0.016 leave 0.006 to play.
        dt = std::max(0.0f, -delay_);
        delay_ = 0;
        applyAt(time_);
        passLabels(time_, time_, true);
        // A hook may have stopped or restarted playback; going on would advance the new run with
        // the old frame's time.
        if (run_ != gen || !playing_) return;
    }
    const float d = duration();
    const float prev = time_;
    time_ = reversed_ ? std::max(0.0f, time_ - dt) : std::min(d, time_ + dt);
    // Frame steps do not add up exactly: land on the end, not just before it.
    if (reversed_ && time_ <= kEps) time_ = 0;
    if (!reversed_ && time_ >= d - kEps) time_ = d;
    applyAt(time_);
    passLabels(prev, time_, false);
    if (run_ != gen || !playing_) return;
    const bool atEnd = reversed_ ? time_ <= kEps : time_ >= d - kEps;
    if (!atEnd) return;
    // With times = 3 the counter goes to 2 and 1, each starting another pass, then to 0 and
    // finishes. Zero or less is never decremented. Frame time left over at the end is not carried
    // into the next pass.
    if (timesLeft_ <= 0 || --timesLeft_ > 0) {
        // Another pass (times <= 0 plays until stopped).
        time_ = reversed_ ? d : 0;
        applyAt(time_);
        passLabels(time_, time_, true);
        return;
    }
    finish();
}

// Runs the hooks between two times in playback order. The start is normally excluded and the end
// included, so with steps 0.1 to 0.2 to 0.3 a label at 0.2 runs in the first step only.
// includeFrom is for the start of a pass, which no earlier step has covered.
void Transition::passLabels(float from, float to, bool includeFrom) {
    const uint64_t gen = run_;
    // Copy the hooks that are due before calling any: a hook may change them.
    std::vector<std::function<void()>> due;
    if (!reversed_) {
        for (const auto& l : labels_) {
            const bool after = includeFrom ? l.time >= from - kEps : l.time > from + kEps;
            if (after && l.time <= to + kEps && l.hook) due.push_back(l.hook);
        }
    } else {
        for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) {
            const bool before = includeFrom ? it->time <= from + kEps : it->time < from - kEps;
            if (before && it->time >= to - kEps && it->hook) due.push_back(it->hook);
        }
    }
    // A hook may drop the last outside reference to this transition, and run_ is read after each
    // call.
    Ref<Transition> keep(this);
    for (auto& fn : due) {
        fn();
        if (run_ != gen || !playing_) return;
    }
}

// State is settled and the callback moved out before it is called, so it can call play() again
// without its new onComplete_ being overwritten here.
void Transition::finish() {
    playing_ = false;
    ++run_;
    if (Component* owner = owner_.get()) {
        engine::Director::instance().scheduler().unschedule(owner->displayNode(), timerKey(this));
    }
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (fn) fn();
}

// Does nothing when not playing. Label hooks between the current time and the end are not run,
// even with setToEnd; without it the properties stay as they are.
void Transition::stop(bool setToEnd, bool callComplete) {
    if (!playing_) return;
    Ref<Transition> keep(this);
    playing_ = false;
    ++run_;
    if (Component* owner = owner_.get()) {
        engine::Director::instance().scheduler().unschedule(owner->displayNode(), timerKey(this));
    }
    if (setToEnd) {
        time_ = reversed_ ? 0 : duration();
        applyAt(time_);
    }
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callComplete && fn) fn();
}

void Transition::applyAt(float t) {
    Component* owner = owner_.get();
    if (!owner) return;
    Ref<Component> keep(owner);
    for (const auto& tr : tracks_) {
        if (tr.keys.empty()) continue;
        // Looked up by name at each call, so a child that is removed or replaced during playback
        // is skipped or picked up from the next frame on.
        Object* target = tr.target.empty() ? owner : owner->child(tr.target);
        if (!target) continue;
        // Before its first key a track leaves the property alone.
        if (t < tr.keys.front().time - kEps) continue;
        float v[3];
        // Finds the last key that is not later than t, within the tolerance.
        size_t i = 0;
        while (i + 1 < tr.keys.size() && tr.keys[i + 1].time <= t + kEps) ++i;
        const Key& a = tr.keys[i];
        // After the last key its value holds. Visible takes the earlier key's value until the next
        // key is reached, with no blending.
        if (i + 1 >= tr.keys.size() || tr.property == Property::Visible) {
            std::copy(a.value, a.value + 3, v);
        } else {
            const Key& b = tr.keys[i + 1];
            const float span = b.time - a.time;
            // For keys at 1 s and 3 s, t = 1.5 gives the ease an input of 0.25. The span test
            // avoids dividing by zero.
            const float f = span > 0 ? engine::applyEase(b.ease, (t - a.time) / span) : 1.0f;
            for (int k = 0; k < 3; ++k) v[k] = lerp(a.value[k], b.value[k], f);
        }
        switch (tr.property) {
        case Property::Position: target->setPosition(v[0], v[1]); break;
        case Property::Scale: target->setScale(v[0], v[1]); break;
        case Property::Rotation: target->setRotation(v[0]); break;
        case Property::Alpha: target->setAlpha(v[0]); break;
        case Property::Visible: target->setVisible(v[0] != 0); break;
        case Property::Color: {
            // Clamping comes first, as an ease may overshoot. Adding 0.5 rounds: 127.6 becomes
            // 128, while 255.5 is cut to 255 and still fits.
            auto c8 = [](float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f) + 0.5f); };
            target->setColor({c8(v[0]), c8(v[1]), c8(v[2])});
            break;
        }
        }
    }
}

}  // namespace ui
