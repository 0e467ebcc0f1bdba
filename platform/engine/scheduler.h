// The scheduler: per-frame updates by priority, timers and delayed calls bound
// to an owner, and the run-on-main-thread queue.
//
// Lifetime rules: every entry names an owner (any RefCounted, usually a node)
// and is dropped without a call once the owner is destroyed; a node's cleanup
// (removal from its parent) cancels its entries too. Entries with a null owner
// live until they finish or are cancelled by id.
// Threads: runOnMainThread() may be called from any thread; everything else is
// main thread only. The queue is drained once a frame, before the updates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"

namespace engine {

class Scheduler {
public:
    using TimerId = uint64_t;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls fn(dt) every frame, lower priority first, ties in order of
    // scheduling. One per owner: scheduling again replaces fn and priority.
    void scheduleUpdate(const RefCounted* owner, int priority, std::function<void(float)> fn);
    void unscheduleUpdate(const RefCounted* owner);

    // Calls fn(dt) every `interval` seconds (0: every frame), first after
    // `delay`, then `repeat` more times (kRepeatForever: until cancelled). A key
    // names the timer within its owner; scheduling the same key again replaces it.
    TimerId schedule(const RefCounted* owner, const std::string& key, std::function<void(float)> fn,
                     float interval, unsigned repeat, float delay);
    // One call of fn after `delay` seconds (0: at the next frame's update).
    TimerId scheduleOnce(const RefCounted* owner, std::function<void()> fn, float delay,
                         const std::string& key = "");

    void unschedule(TimerId id);
    void unschedule(const RefCounted* owner, const std::string& key);
    // Cancels the owner's timers and per-frame update.
    void unscheduleAll(const RefCounted* owner);
    bool isScheduled(const RefCounted* owner, const std::string& key) const;

    // Thread-safe: queues fn to run on the main thread at the next frame.
    void runOnMainThread(std::function<void()> fn);
    // Runs what was queued before this call (work queued while draining waits
    // for the next frame). Called by the director at the start of each frame.
    void drainMainThreadQueue();
    size_t pendingMainThreadCalls() const;

    // One frame: per-frame updates, then the timers that are due.
    void update(float dt);

    // Drops everything (used when the director shuts down).
    void clear();

private:
    struct Update {
        Weak<RefCounted> owner;
        const RefCounted* key = nullptr;
        int priority = 0;
        uint64_t order = 0;
        std::function<void(float)> fn;
        bool cancelled = false;
    };
    struct Timer {
        TimerId id = 0;
        Weak<RefCounted> owner;
        const RefCounted* ownerKey = nullptr;
        bool owned = false;
        std::string key;
        size_t keyHash = 0;  // compared before the key itself
        std::function<void(float)> fn;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = 0, fired = 0;
        bool firstDone = false;
        bool cancelled = false;
    };

    bool ownerGone(const Weak<RefCounted>& owner, bool owned) const;
    void dropTimer(const Timer& t);

    std::vector<std::shared_ptr<Update>> updates_;
    bool updatesDirty_ = false;
    std::vector<std::shared_ptr<Timer>> timers_;
    // The timers of timers_ (kept in the order of their ids) per owner (null
    // for timers without one), less those cancelled by unschedule() or
    // unscheduleAll(): cancelling an owner's timers looks at its own live
    // ones only, and an owner without any (most nodes) at none.
    std::unordered_map<const RefCounted*, std::vector<Timer*>> timersByOwner_;
    TimerId nextId_ = 1;
    uint64_t nextOrder_ = 1;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
