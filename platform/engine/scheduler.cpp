// Scheduler: updates and timers are iterated over snapshots, so callbacks may
// schedule or cancel anything (themselves included) while a frame runs; the
// owner is held during its call, so a callback may remove its own node.
#include "platform/engine/scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Tolerance for comparing accumulated frame time with a due time, so a delay of
// 0.5 s fires on the 30th frame of 1/60 s and not one frame late.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

bool Scheduler::ownerGone(const Weak<RefCounted>& owner, bool owned) const {
    return owned && owner.expired();
}

void Scheduler::scheduleUpdate(const RefCounted* owner, int priority, std::function<void(float)> fn) {
    unscheduleUpdate(owner);
    auto u = std::make_shared<Update>();
    u->owner = Weak<RefCounted>(owner);
    u->key = owner;
    u->priority = priority;
    u->order = nextOrder_++;
    u->fn = std::move(fn);
    updates_.push_back(std::move(u));
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(const RefCounted* owner) {
    for (auto& u : updates_) {
        if (u->key == owner && !u->cancelled) u->cancelled = true;
    }
}

Scheduler::TimerId Scheduler::schedule(const RefCounted* owner, const std::string& key,
                                       std::function<void(float)> fn, float interval,
                                       unsigned repeat, float delay) {
    if (!key.empty()) unschedule(owner, key);
    auto t = std::make_shared<Timer>();
    t->id = nextId_++;
    t->owner = Weak<RefCounted>(owner);
    t->ownerKey = owner;
    t->owned = owner != nullptr;
    t->key = key;
    t->keyHash = std::hash<std::string>{}(key);
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    if (owner) ++timersPerOwner_[owner];
    timers_.push_back(t);
    return t->id;
}

Scheduler::TimerId Scheduler::scheduleOnce(const RefCounted* owner, std::function<void()> fn,
                                           float delay, const std::string& key) {
    return schedule(owner, key, [fn = std::move(fn)](float) { fn(); }, 0, 0, delay);
}

void Scheduler::unschedule(TimerId id) {
    for (auto& t : timers_) {
        if (t->id == id) t->cancelled = true;
    }
}

void Scheduler::dropTimer(const Timer& t) {
    if (!t.ownerKey) return;
    auto it = timersPerOwner_.find(t.ownerKey);
    if (it != timersPerOwner_.end() && --it->second == 0) timersPerOwner_.erase(it);
}

void Scheduler::unschedule(const RefCounted* owner, const std::string& key) {
    if (owner && !timersPerOwner_.count(owner)) return;
    const size_t h = std::hash<std::string>{}(key);
    for (auto& t : timers_) {
        if (t->ownerKey == owner && t->keyHash == h && t->key == key) t->cancelled = true;
    }
}

void Scheduler::unscheduleAll(const RefCounted* owner) {
    if (!owner) return;
    if (timersPerOwner_.count(owner)) {
        for (auto& t : timers_) {
            if (t->ownerKey == owner) t->cancelled = true;
        }
    }
    unscheduleUpdate(owner);
}

bool Scheduler::isScheduled(const RefCounted* owner, const std::string& key) const {
    if (owner && !timersPerOwner_.count(owner)) return false;
    const size_t h = std::hash<std::string>{}(key);
    for (auto& t : timers_) {
        if (t->ownerKey == owner && t->keyHash == h && t->key == key && !t->cancelled &&
            !ownerGone(t->owner, t->owned))
            return true;
    }
    return false;
}

void Scheduler::runOnMainThread(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void Scheduler::drainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) fn();
}

size_t Scheduler::pendingMainThreadCalls() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void Scheduler::update(float dt) {
    // Per-frame updates, by priority then order of scheduling.
    if (updatesDirty_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        updatesDirty_ = false;
    }
    auto updates = updates_;
    for (auto& u : updates) {
        if (u->cancelled) continue;
        if (u->key && u->owner.expired()) {
            u->cancelled = true;
            continue;
        }
        Ref<RefCounted> keep = keepAlive(u->owner.get());
        u->fn(dt);
    }
    std::erase_if(updates_, [](const auto& u) { return u->cancelled; });

    // Timers, in order of scheduling.
    auto timers = timers_;
    for (auto& t : timers) {
        if (t->cancelled) continue;
        if (ownerGone(t->owner, t->owned)) {
            t->cancelled = true;
            continue;
        }
        t->elapsed += dt;
        if (!t->firstDone) {
            if (t->elapsed + kTimeEpsilon < t->delay) continue;
            t->firstDone = true;
            // Without a delay the first call is given this frame's dt, so
            // that time is used up; a delay carries what is left past it.
            t->elapsed = t->delay > 0 ? t->elapsed - t->delay : 0;
            float callDt = static_cast<float>(t->delay > 0 ? t->delay : dt);
            if (t->repeat != kRepeatForever && t->fired >= t->repeat) t->cancelled = true;
            ++t->fired;
            Ref<RefCounted> keep = keepAlive(t->owner.get());
            t->fn(callDt);
            continue;
        }
        if (t->elapsed + kTimeEpsilon < t->interval) continue;
        float callDt = static_cast<float>(t->interval > 0 ? t->interval : t->elapsed);
        t->elapsed = t->interval > 0 ? t->elapsed - t->interval : 0;
        if (t->repeat != kRepeatForever && t->fired >= t->repeat) t->cancelled = true;
        ++t->fired;
        Ref<RefCounted> keep = keepAlive(t->owner.get());
        t->fn(callDt);
    }
    std::erase_if(timers_, [this](const auto& t) {
        if (!t->cancelled) return false;
        dropTimer(*t);
        return true;
    });
}

void Scheduler::clear() {
    for (auto& u : updates_) u->cancelled = true;
    for (auto& t : timers_) t->cancelled = true;
    updates_.clear();
    timers_.clear();
    timersPerOwner_.clear();
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

}  // namespace engine
