// ActionRunner: entries per target in order of first use; an action stopped
// during the update is only marked (its target pointer cleared) and swept
// after the frame's pass.
#include "platform/engine/action_runner.h"

#include <algorithm>

#include "platform/engine/node.h"

namespace engine {

ActionRunner::ActionRunner() = default;
ActionRunner::~ActionRunner() { clear(); }

ActionRunner::Entry* ActionRunner::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionRunner::run(Ref<Action> action, Node* target) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        // Each entry has its own heap allocation, so the raw pointers in byTarget_ and the one
        // held by update() stay valid when entries_ grows.
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = Ref<Node>(target);
        byTarget_[target] = e;
    }
    // Setting the target is also what marks the action as running: compact() drops every action
    // whose target is null.
    action->startWithTarget(target);
    e->actions.push_back(std::move(action));
}

void ActionRunner::stop(Action* action) {
    if (!action) return;
    for (auto& e : entries_) {
        for (auto& a : e->actions) {
            if (a.get() == action && a->target()) {
                Ref<Action> keep = a;
                keep->stop();
            }
        }
    }
    // During a pass the sweep is left to update(), because compacting here would shift or free the
    // entries being walked.
    if (!updating_) compact();
}

void ActionRunner::stopByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Ref<Action> a = e->actions[i];
        if (a->tag() == tag && a->target()) a->stop();
    }
    if (!updating_) compact();
}

void ActionRunner::stopAll(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Ref<Action> a = e->actions[i];
        if (a->target()) a->stop();
    }
    if (!updating_) compact();
}

// Returns the first running match in start order, skipping actions that are stopped but not yet
// swept. The pointer carries no reference of its own.
Action* ActionRunner::byTag(int tag, Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a->tag() == tag && a->target()) return a.get();
    return nullptr;
}

int ActionRunner::runningCount(Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<int>(std::count_if(e->actions.begin(), e->actions.end(),
                                          [](const Ref<Action>& a) { return a->target(); }));
}

int ActionRunner::totalRunning() const {
    int n = 0;
    for (auto& e : entries_)
        for (auto& a : e->actions) n += a->target() ? 1 : 0;
    return n;
}

void ActionRunner::update(float dt) {
    updating_ = true;
    // Entries and actions added during the pass wait for the next frame.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        const size_t count = e->actions.size();
        for (size_t k = 0; k < count; ++k) {
            // A reference of its own, not one into the vector: the step may start another action
            // on this target and make the vector reallocate.
            Ref<Action> a = e->actions[k];
            if (!a->target()) continue;
            a->step(dt);
            // The step may already have stopped the action, which clears its target; the check
            // keeps stop() from running a second time.
            if (a->target() && a->isDone()) a->stop();
        }
    }
    updating_ = false;
    compact();
}

void ActionRunner::compact() {
    // Releasing a target may destroy it, and its destructor may stop more
    // actions; so first detach what is finished, then let it go.
    std::vector<Ref<Node>> released;
    for (auto& e : entries_) {
        std::erase_if(e->actions, [](const Ref<Action>& a) { return !a->target(); });
        if (e->actions.empty()) {
            // The key must be read before the move on the next line empties the entry's target.
            byTarget_.erase(e->target.get());
            released.push_back(std::move(e->target));
        }
    }
    // The entries whose target was moved out above are the finished ones; the others still hold
    // their node.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->target; });
    released.clear();
}

void ActionRunner::clear() {
    std::vector<Ref<Node>> released;
    for (auto& e : entries_) {
        for (auto& a : e->actions)
            if (a->target()) a->stop();
        // The nodes are let go only after both containers are empty, so a destructor that calls
        // back into the runner finds no stale entry.
        released.push_back(std::move(e->target));
    }
    entries_.clear();
    byTarget_.clear();
    released.clear();
}

}  // namespace engine
