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
    timersByOwner_[owner].push_back(t.get());
    timers_.push_back(t);
    return t->id;
}

Scheduler::TimerId Scheduler::scheduleOnce(const RefCounted* owner, std::function<void()> fn,
                                           float delay, const std::string& key) {
    return schedule(owner, key, [fn = std::move(fn)](float) { fn(); }, 0, 0, delay);
}

void Scheduler::unschedule(TimerId id) {
    // timers_ keeps the order of scheduling, which is the order of the ids.
    auto it = std::lower_bound(timers_.begin(), timers_.end(), id,
                               [](const std::shared_ptr<Timer>& t, TimerId want) { return t->id < want; });
    if (it != timers_.end() && (*it)->id == id) (*it)->cancelled = true;
}

void Scheduler::dropTimer(const Timer& t) {
    auto it = timersByOwner_.find(t.ownerKey);
    if (it == timersByOwner_.end()) return;
    std::vector<Timer*>& mine = it->second;
    if (auto at = std::find(mine.begin(), mine.end(), &t); at != mine.end()) mine.erase(at);
    if (mine.empty()) timersByOwner_.erase(it);
}

void Scheduler::unschedule(const RefCounted* owner, const std::string& key) {
    auto it = timersByOwner_.find(owner);
    if (it == timersByOwner_.end()) return;
    const size_t h = std::hash<std::string>{}(key);
    // Cancelled timers leave the owner's list at once (timers_ drops them at
    // the next frame), so the list stays as short as what is live.
    std::erase_if(it->second, [&](Timer* t) {
        if (t->keyHash != h || t->key != key) return false;
        t->cancelled = true;
        return true;
    });
    if (it->second.empty()) timersByOwner_.erase(it);
}

void Scheduler::unscheduleAll(const RefCounted* owner) {
    if (!owner) return;
    if (auto it = timersByOwner_.find(owner); it != timersByOwner_.end()) {
        for (Timer* t : it->second) t->cancelled = true;
        timersByOwner_.erase(it);
    }
    unscheduleUpdate(owner);
}

bool Scheduler::isScheduled(const RefCounted* owner, const std::string& key) const {
    auto it = timersByOwner_.find(owner);
    if (it == timersByOwner_.end()) return false;
    const size_t h = std::hash<std::string>{}(key);
    return std::any_of(it->second.begin(), it->second.end(), [&](const Timer* t) {
        return t->keyHash == h && t->key == key && !t->cancelled && !ownerGone(t->owner, t->owned);
    });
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
    timersByOwner_.clear();
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

}  // namespace engine
