// Actions: changes of a node over time, run by the action runner once a frame.
//
// Action is the base; TimedAction has a duration and maps elapsed time to a
// progress t in [0, 1] passed to update(t); InstantAction is a TimedAction of
// duration 0. Game code subclasses TimedAction: override startWithTarget (call
// the base first), update(t) and, if it must restore something, stop() (call
// the base last).
//
// Lifetime rules: a running action is owned by the action runner, which holds
// its target node until the action ends or is stopped; a node's cleanup stops
// its actions. An action object runs on one target at a time; clone() makes an
// independent copy for another.
#pragma once

#include "platform/engine/ref.h"

namespace engine {

class Node;

class Action : public RefCounted {
public:
    static constexpr int kNoTag = -1;

    // Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    // Ends the action; the target stays where the action left it.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets the progress, 0 at the start and 1 at the end.
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const = 0;
    virtual Ref<Action> clone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
};

class TimedAction : public Action {
public:
    bool initWithDuration(float duration);
    float duration() const { return duration_; }
    double elapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // A copy of this action playing backwards, or null when it has no reverse.
    virtual Ref<TimedAction> reverse() const { return nullptr; }
    Ref<Action> clone() const override = 0;
    Ref<TimedAction> cloneTimed() const;

protected:
    float duration_ = 0;
    double elapsed_ = 0;
    bool started_ = false;
};

class InstantAction : public TimedAction {
public:
    InstantAction() { duration_ = 0; }
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

}  // namespace engine
