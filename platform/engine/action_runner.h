// The action runner: runs every node's actions once a frame, in the order the
// actions were started. Holds each target while it has running actions.
// Stopping actions from inside an action's update (its own included) is safe.
// Main thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/action.h"

namespace engine {

class ActionRunner {
public:
    ActionRunner();
    ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    // Starts action on target (at the target's next frame update).
    void run(Ref<Action> action, Node* target);
    void stop(Action* action);
    void stopByTag(int tag, Node* target);
    void stopAll(Node* target);
    Action* byTag(int tag, Node* target) const;
    int runningCount(Node* target) const;
    int totalRunning() const;

    void update(float dt);
    void clear();

private:
    struct Entry {
        Ref<Node> target;
        std::vector<Ref<Action>> actions;
    };
    Entry* find(Node* target) const;
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<Node*, Entry*> byTarget_;
    bool updating_ = false;
};

}  // namespace engine
