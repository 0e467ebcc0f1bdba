// The action library: delays, calls, composition (sequence, parallel, repeat),
// eased actions, and moves, Bezier moves, rotations, fades, scales and skews of
// a node. Each factory returns a new action ready to run; "By" actions change
// the node relative to where it is when the action starts, "To" actions end at
// absolute values. Rotations are in degrees, clockwise positive.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/ease.h"
#include "platform/engine/math.h"

namespace engine {

// Waits.
class Delay : public TimedAction {
public:
    static Ref<Delay> create(float seconds);
    Ref<Action> clone() const override { return create(duration_); }
    Ref<TimedAction> reverse() const override { return create(duration_); }
};

// Calls a function once.
class Call : public InstantAction {
public:
    static Ref<Call> create(std::function<void()> fn);
    void update(float t) override;
    Ref<Action> clone() const override { return create(fn_); }
    Ref<TimedAction> reverse() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

// Instant property changes.
class Show : public InstantAction {
public:
    static Ref<Show> create();
    void update(float t) override;
    Ref<Action> clone() const override { return create(); }
};
class Hide : public InstantAction {
public:
    static Ref<Hide> create();
    void update(float t) override;
    Ref<Action> clone() const override { return create(); }
};
class Place : public InstantAction {
public:
    static Ref<Place> create(Vec2 position);
    void update(float t) override;
    Ref<Action> clone() const override { return create(pos_); }

private:
    Vec2 pos_;
};
// Removes the target from its parent (with cleanup).
class RemoveSelf : public InstantAction {
public:
    static Ref<RemoveSelf> create();
    void update(float t) override;
    Ref<Action> clone() const override { return create(); }
};

// Runs actions one after another; lasts the sum of their durations.
class Sequence : public TimedAction {
public:
    static Ref<Sequence> create(std::vector<Ref<TimedAction>> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;

private:
    std::vector<Ref<TimedAction>> actions_;
    std::vector<double> ends_;  // end time of each member
    int current_ = 0;           // member running or next to start
    bool memberStarted_ = false;
};

// Runs actions together; lasts as long as the longest.
class Parallel : public TimedAction {
public:
    static Ref<Parallel> create(std::vector<Ref<TimedAction>> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;

private:
    std::vector<Ref<TimedAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public TimedAction {
public:
    static Ref<Repeat> create(Ref<TimedAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;

private:
    Ref<TimedAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    static Ref<RepeatForever> create(Ref<TimedAction> action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    Ref<Action> clone() const override;

private:
    Ref<TimedAction> inner_;
};

// Runs an action with an easing curve applied to its progress.
class Eased : public TimedAction {
public:
    static Ref<Eased> create(Ref<TimedAction> action, Ease ease);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;
    Ease ease() const { return ease_; }

private:
    Ref<TimedAction> inner_;
    Ease ease_ = Ease::None;
};
// The action eased, or the action itself for Ease::None.
Ref<TimedAction> eased(Ref<TimedAction> action, Ease ease);

class MoveBy : public TimedAction {
public:
    static Ref<MoveBy> create(float seconds, Vec2 delta);
    static Ref<MoveBy> create(float seconds, Vec3 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return create(duration_, delta_); }
    Ref<TimedAction> reverse() const override;

protected:
    Vec3 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
public:
    static Ref<MoveTo> create(float seconds, Vec2 position);
    static Ref<MoveTo> create(float seconds, Vec3 position);
    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override { return create(duration_, end_); }
    Ref<TimedAction> reverse() const override { return nullptr; }

private:
    Vec3 end_;
};

// A cubic Bezier curve: from the start through two control points to the end.
struct BezierPath {
    Vec2 control1, control2, end;
};

// Relative: the path's points are offsets from where the node starts.
class BezierBy : public TimedAction {
public:
    static Ref<BezierBy> create(float seconds, BezierPath path);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return create(duration_, path_); }
    Ref<TimedAction> reverse() const override;

protected:
    BezierPath path_;
    Vec2 start_, previous_;
};

// Absolute: the path's points are positions in the parent's space.
class BezierTo : public BezierBy {
public:
    static Ref<BezierTo> create(float seconds, BezierPath path);
    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override { return create(duration_, absolute_); }
    Ref<TimedAction> reverse() const override { return nullptr; }

private:
    BezierPath absolute_;
};

// Rotation about z (degrees, clockwise), or about x, y and z.
class RotateBy : public TimedAction {
public:
    static Ref<RotateBy> create(float seconds, float degrees);
    static Ref<RotateBy> create(float seconds, Vec3 degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;

protected:
    bool is3d_ = false;
    Vec3 delta_, start_;
};

class RotateTo : public RotateBy {
public:
    static Ref<RotateTo> create(float seconds, float degrees);
    static Ref<RotateTo> create(float seconds, Vec3 degrees);
    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override { return nullptr; }

private:
    Vec3 end_;
};

// Opacity (0-255).
class FadeTo : public TimedAction {
public:
    static Ref<FadeTo> create(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return create(duration_, to_); }

protected:
    uint8_t from_ = 0, to_ = 0;
};
Ref<FadeTo> fadeIn(float seconds);
Ref<FadeTo> fadeOut(float seconds);

class ScaleBy : public TimedAction {
public:
    static Ref<ScaleBy> create(float seconds, float s);
    static Ref<ScaleBy> create(float seconds, float sx, float sy, float sz = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override;

protected:
    Vec3 factor_{1, 1, 1}, start_{1, 1, 1}, end_{1, 1, 1};
};

class ScaleTo : public ScaleBy {
public:
    static Ref<ScaleTo> create(float seconds, float s);
    static Ref<ScaleTo> create(float seconds, float sx, float sy, float sz = 1);
    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    Ref<TimedAction> reverse() const override { return nullptr; }

private:
    Vec3 to_{1, 1, 1};
};

// Skew angles in degrees.
class SkewBy : public TimedAction {
public:
    static Ref<SkewBy> create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override { return create(duration_, delta_.x, delta_.y); }
    Ref<TimedAction> reverse() const override;

protected:
    Vec2 delta_, start_;
};

class SkewTo : public SkewBy {
public:
    static Ref<SkewTo> create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override { return create(duration_, to_.x, to_.y); }
    Ref<TimedAction> reverse() const override { return nullptr; }

private:
    Vec2 to_;
};

// Convenience for building sequences inline: seq({a, b, c}).
inline Ref<Sequence> seq(std::vector<Ref<TimedAction>> actions) {
    return Sequence::create(std::move(actions));
}
inline Ref<Parallel> together(std::vector<Ref<TimedAction>> actions) {
    return Parallel::create(std::move(actions));
}

}  // namespace engine
