// The action library. Composite actions drive their members by absolute time,
// so a long frame still runs every member (an instant member fires once when
// its time is reached) and ends exactly on the members' end values. After each
// member's update the composite checks whether it was stopped meanwhile (a call
// that removed the target), and then does nothing more.
#include "platform/engine/actions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"

namespace engine {
namespace {
// Tolerance in seconds for comparing the sequence's, parallel's or repeat's time with a member's
// end. Progress is a float multiplied back by the duration, so it can land just under an end that
// this frame was meant to reach.
constexpr double kTimeEpsilon = 1e-5;

template <class T>
Ref<T> makeTimed(float seconds) {
    // A negative time becomes 0 in initWithDuration, so the action ends on its first step.
    Ref<T> a(new T);
    a->initWithDuration(seconds);
    return a;
}

// Playing an eased action backwards needs the curve 1 - f(1 - t), which turns an ease-in into the
// matching ease-out. For f = t * t at t = 0.25 that is 1 - 0.5625 = 0.4375, the ease-out value.
// Curves not listed are kept as they are.
Ease mirrorEase(Ease e) {
    switch (e) {
        case Ease::BackIn: return Ease::BackOut;
        case Ease::BackOut: return Ease::BackIn;
        case Ease::BounceIn: return Ease::BounceOut;
        case Ease::BounceOut: return Ease::BounceIn;
        case Ease::CircleIn: return Ease::CircleOut;
        case Ease::CircleOut: return Ease::CircleIn;
        case Ease::CubicIn: return Ease::CubicOut;
        case Ease::CubicOut: return Ease::CubicIn;
        case Ease::ElasticIn: return Ease::ElasticOut;
        case Ease::ElasticOut: return Ease::ElasticIn;
        case Ease::ExponentialIn: return Ease::ExponentialOut;
        case Ease::ExponentialOut: return Ease::ExponentialIn;
        case Ease::QuadraticIn: return Ease::QuadraticOut;
        case Ease::QuadraticOut: return Ease::QuadraticIn;
        case Ease::QuarticIn: return Ease::QuarticOut;
        case Ease::QuarticOut: return Ease::QuarticIn;
        case Ease::QuinticIn: return Ease::QuinticOut;
        case Ease::QuinticOut: return Ease::QuinticIn;
        case Ease::SineIn: return Ease::SineOut;
        case Ease::SineOut: return Ease::SineIn;
        default: return e;
    }
}
}  // namespace

// --- Instants ---

Ref<Delay> Delay::create(float seconds) { return makeTimed<Delay>(seconds); }

Ref<Call> Call::create(std::function<void()> fn) {
    Ref<Call> c(new Call);
    c->fn_ = std::move(fn);
    return c;
}
void Call::update(float) {
    // The function may stop the very action that is running it, so callers of update() must look
    // at their target again afterwards.
    if (fn_) fn_();
}

Ref<Show> Show::create() { return Ref<Show>(new Show); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Ref<Hide> Hide::create() { return Ref<Hide>(new Hide); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Ref<Place> Place::create(Vec2 p) {
    Ref<Place> a(new Place);
    a->pos_ = p;
    return a;
}
void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}
Ref<RemoveSelf> RemoveSelf::create() { return Ref<RemoveSelf>(new RemoveSelf); }
void RemoveSelf::update(float) {
    // Removal can end this action and the composite around it while both are still inside
    // update(); this is the main reason the composites test target_ after a member's update.
    if (target_) target_->removeFromParent(true);
}

// --- Sequence ---

Ref<Sequence> Sequence::create(std::vector<Ref<TimedAction>> actions) {
    // Null members are dropped before the end times are summed, so ends_ and actions_ keep
    // matching indexes.
    std::erase_if(actions, [](const Ref<TimedAction>& a) { return !a; });
    Ref<Sequence> s(new Sequence);
    double total = 0;
    for (auto& a : actions) {
        total += a->duration();
        // Each entry is the member's end, measured from the start of the sequence: durations 0.5,
        // 0 and 1.5 give 0.5, 0.5 and 2.0. An instant's end equals its begin.
        s->ends_.push_back(total);
    }
    s->actions_ = std::move(actions);
    s->initWithDuration(static_cast<float>(total));
    return s;
}

void Sequence::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Members are not started here but when their turn comes, so each reads the node's state as
    // the member before it left it.
    current_ = 0;
    memberStarted_ = false;
}

// One call may finish several members and then partly advance the next. With a 0.5 s delay and a
// 1.5 s move, t = 0.5 gives now = 1.0: the delay ends, and the move starts and gets (1.0 - 0.5) /
// 1.5, a third of its way.
void Sequence::update(float t) {
    // An overshooting ease gives progress outside [0, 1]: the first timed
    // member then runs before its start and the last timed member past its
    // end (the last one ends with the sequence's stop). Instants fire once,
    // when the progress first reaches them.
    const double now = t * static_cast<double>(duration_);
    // duration_ is the summed total rounded to float and may lie below the last end time; infinity
    // makes sure a full progress reaches every member. The unrounded now is kept for the overshoot
    // of the last member.
    const double reach = t >= 1 ? INFINITY : now;  // members ending by here are done
    const int count = static_cast<int>(actions_.size());
    Node* target = target_;
    while (target_ && current_ < count) {
        TimedAction* a = actions_[current_].get();
        const double begin = current_ == 0 ? 0 : ends_[current_ - 1];
        const double end = ends_[current_];
        const double d = a->duration();
        if (!memberStarted_) {
            // Only a first member with a duration may run at negative progress. A first instant
            // waits until the progress is back at 0, since it could not be undone.
            const bool early = current_ == 0 && d > 0;
            if (reach + kTimeEpsilon < begin && !early) return;
            a->startWithTarget(target);
            memberStarted_ = true;
        }
        if (current_ == count - 1 && d > 0) {
            // At the end the member gets a literal 1, because the division could give a value
            // slightly off and miss the end value. The member stays started, and stop() ends it.
            a->update(t == 1.0f ? 1.0f : static_cast<float>((now - begin) / d));
            return;
        }
        if (reach + kTimeEpsilon >= end) {
            a->update(1);
            // A null target means that stop() has run during the member's update and has already
            // stopped the member, so neither the stop nor the step to the next one may follow.
            if (!target_) return;
            a->stop();
            ++current_;
            memberStarted_ = false;
            continue;
        }
        // The division is safe from zero: an instant that has been started has also been reached,
        // so it took the branch above.
        a->update(static_cast<float>((now - begin) / d));
        return;
    }
}

void Sequence::stop() {
    // Only the current member can be running: earlier ones were stopped in update() and later ones
    // have not started. Clearing the flag keeps a second call from stopping it again.
    if (memberStarted_ && current_ >= 0 && current_ < static_cast<int>(actions_.size()))
        actions_[current_]->stop();
    memberStarted_ = false;
    TimedAction::stop();
}

Ref<Action> Sequence::clone() const {
    // The copy is built from member copies through create(), so it starts fresh and shares no
    // progress with this one.
    std::vector<Ref<TimedAction>> copies;
    for (auto& a : actions_) copies.push_back(a->cloneTimed());
    return create(std::move(copies));
}

Ref<TimedAction> Sequence::reverse() const {
    std::vector<Ref<TimedAction>> rev;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        Ref<TimedAction> r = (*it)->reverse();
        // One member without a reverse leaves the whole sequence without one, rather than a
        // reverse that skips a step.
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(std::move(rev));
}

// --- Parallel ---

Ref<Parallel> Parallel::create(std::vector<Ref<TimedAction>> actions) {
    std::erase_if(actions, [](const Ref<TimedAction>& a) { return !a; });
    Ref<Parallel> p(new Parallel);
    float longest = 0;
    for (auto& a : actions) longest = std::max(longest, a->duration());
    p->actions_ = std::move(actions);
    p->initWithDuration(longest);
    return p;
}

void Parallel::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // All members start together, instants included, so their start values are read before any of
    // them has changed the node.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

// With members of 1 s and 2 s, t = 0.75 gives now = 1.5: the first gets 1 and is stopped, the
// second gets 0.75. Later calls skip the first through finished_, so it no longer writes to the
// node.
void Parallel::update(float t) {
    // The longest members follow the progress wherever an ease takes it and
    // end with the parallel's stop; shorter ones end on their end values, and
    // instants fire once, when the progress first reaches them.
    const double now = t * static_cast<double>(duration_);
    const double reach = t >= 1 ? INFINITY : now;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        TimedAction* a = actions_[i].get();
        const float d = a->duration();
        if (d > 0 && d >= duration_) {
            a->update(t);
            continue;
        }
        const bool ends = reach + kTimeEpsilon >= d;
        // An instant is reached at time 0, so it is held back only while an ease keeps the
        // progress below 0; this also keeps the division below from a zero duration.
        if (d <= 0 && !ends) continue;
        a->update(ends ? 1.0f : static_cast<float>(now / d));
        if (!target_) return;
        if (ends) {
            a->stop();
            finished_[i] = true;
        }
    }
}

void Parallel::stop() {
    // finished_ is empty until the first start, so the size check makes a stop before that leave
    // the members alone.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    // Marking every member finished keeps a second stop from reaching them again.
    finished_.assign(actions_.size(), true);
    TimedAction::stop();
}

Ref<Action> Parallel::clone() const {
    std::vector<Ref<TimedAction>> copies;
    for (auto& a : actions_) copies.push_back(a->cloneTimed());
    return create(std::move(copies));
}

Ref<TimedAction> Parallel::reverse() const {
    std::vector<Ref<TimedAction>> rev;
    for (auto& a : actions_) {
        Ref<TimedAction> r = a->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(std::move(rev));
}

// --- Repeat ---

Ref<Repeat> Repeat::create(Ref<TimedAction> action, unsigned times) {
    if (!action) return nullptr;
    Ref<Repeat> r(new Repeat);
    r->inner_ = std::move(action);
    r->times_ = times;
    // With times 0 the duration is 0 and update() runs no pass; the action then counts as done at
    // once.
    r->initWithDuration(r->inner_->duration() * static_cast<float>(times));
    return r;
}

void Repeat::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

// Runs every pass the progress has covered. With a 0.5 s action repeated 4 times, t = 0.6 gives
// now = 1.2: two passes end, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
void Repeat::update(float t) {
    const double d = inner_->duration();
    const double now = t >= 1 ? INFINITY : t * static_cast<double>(duration_);
    Node* target = target_;
    while (target_ && done_ < times_) {
        if (!innerRunning_) {
            // Each pass starts the inner action anew, so a relative one reads its start value
            // again and the passes add up.
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
        const double begin = done_ * d, end = begin + d;
        if (now + kTimeEpsilon >= end) {
            inner_->update(1);
            // If the update stopped this repeat, stop() has already stopped the inner action too.
            if (!target_) return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        inner_->update(d > 0 ? static_cast<float>((now - begin) / d) : 1.0f);
        return;
    }
}

// The count ends the repeat as soon as the last pass has run; the time test covers the rest.
bool Repeat::isDone() const { return done_ >= times_ || TimedAction::isDone(); }

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    TimedAction::stop();
}

Ref<Action> Repeat::clone() const { return create(inner_->cloneTimed(), times_); }

Ref<TimedAction> Repeat::reverse() const {
    Ref<TimedAction> r = inner_->reverse();
    return r ? Ref<TimedAction>(create(r, times_)) : nullptr;
}

// --- RepeatForever ---

Ref<RepeatForever> RepeatForever::create(Ref<TimedAction> action) {
    if (!action) return nullptr;
    Ref<RepeatForever> r(new RepeatForever);
    r->inner_ = std::move(action);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // Kept for the restarts below; the loop condition still reads target_, which is null once the
    // inner action has caused a stop.
    Node* target = target_;
    inner_->step(dt);
    // Carry the time past the end into the next pass, for as many passes as a
    // long frame covers. A pass of no duration runs once a frame.
    while (target_ && inner_->isDone()) {
        // With a 0.3 s action and a 1.0 s frame, the time left over is 0.7, then 0.4, then 0.1,
        // and the last of these leaves a pass partly done.
        const double over = inner_->elapsed() - inner_->duration();
        inner_->stop();
        inner_->startWithTarget(target);
        // A zero duration would loop without end, as each restart is done again at once. The
        // excess can be slightly negative because isDone() allows a tolerance, and time must not
        // run backwards.
        if (inner_->duration() <= 0 || over <= 0) break;
        inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Ref<Action> RepeatForever::clone() const { return create(inner_->cloneTimed()); }

// --- Eased ---

Ref<Eased> Eased::create(Ref<TimedAction> action, Ease ease) {
    if (!action) return nullptr;
    Ref<Eased> e(new Eased);
    e->inner_ = std::move(action);
    e->ease_ = ease;
    e->initWithDuration(e->inner_->duration());
    return e;
}

Ref<TimedAction> eased(Ref<TimedAction> action, Ease ease) {
    // Without an ease the action itself is returned, not a copy, so the caller gets the same
    // object back.
    if (!action || ease == Ease::None) return action;
    return Eased::create(std::move(action), ease);
}

void Eased::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    inner_->startWithTarget(target);
}
// The inner action is driven by progress alone and its own step() is not called, so its elapsed
// time stays at 0. An overshooting curve hands it values outside [0, 1].
void Eased::update(float t) { inner_->update(applyEase(ease_, t)); }
void Eased::stop() {
    inner_->stop();
    TimedAction::stop();
}
Ref<Action> Eased::clone() const { return create(inner_->cloneTimed(), ease_); }
Ref<TimedAction> Eased::reverse() const {
    Ref<TimedAction> r = inner_->reverse();
    // Both halves are needed: the inner action runs backwards and the curve is mirrored, so the
    // node passes the same places at the mirrored times.
    return r ? Ref<TimedAction>(create(r, mirrorEase(ease_))) : nullptr;
}

// --- Moves ---

Ref<MoveBy> MoveBy::create(float seconds, Vec2 delta) {
    return create(seconds, Vec3{delta.x, delta.y, 0});
}
Ref<MoveBy> MoveBy::create(float seconds, Vec3 delta) {
    auto a = makeTimed<MoveBy>(seconds);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = previous_ = target->position3D();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Relative moves stack: whatever else moved the node since the last update
    // shifts this move's start too.
    const Vec3 now = target_->position3D();
    // From x = 0 with a delta of 100, t = 0.5 puts the node at 50. If another action then moves it
    // to 60, the start becomes 10 and this move ends at 110.
    start_ = start_ + (now - previous_);
    const Vec3 p = start_ + delta_ * t;
    target_->setPosition3D(p);
    previous_ = p;
}
Ref<TimedAction> MoveBy::reverse() const { return create(duration_, delta_ * -1.0f); }

Ref<MoveTo> MoveTo::create(float seconds, Vec2 p) { return create(seconds, Vec3{p.x, p.y, 0}); }
Ref<MoveTo> MoveTo::create(float seconds, Vec3 p) {
    auto a = makeTimed<MoveTo>(seconds);
    a->end_ = p;
    return a;
}
// The distance is worked out at each start, so a repeated or late start still aims at end_ from
// wherever the node is. The update is the relative one, so other moves made meanwhile shift the
// arrival point too.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    Vec3 cur = target->position3D();
    // A 2D target keeps the node's z.
    delta_ = end_ - cur;
}

// --- Bezier ---

namespace {
// Cubic Bezier in one coordinate. The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}
}  // namespace

Ref<BezierBy> BezierBy::create(float seconds, BezierPath path) {
    auto a = makeTimed<BezierBy>(seconds);
    a->path_ = path;
    return a;
}
void BezierBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = previous_ = target->position();
}
void BezierBy::update(float t) {
    if (!target_) return;
    // The path is relative to the node's start, so its first point is 0 and t = 0 leaves the node
    // in place.
    const float x = bezierAt(0, path_.control1.x, path_.control2.x, path_.end.x, t);
    const float y = bezierAt(0, path_.control1.y, path_.control2.y, path_.end.y, t);
    const Vec2 now = target_->position();
    // Takes in what others moved since the last update, as MoveBy does, so both kinds of move can
    // run on one node together.
    start_ += now - previous_;
    const Vec2 p = start_ + Vec2{x, y};
    target_->setPosition(p);
    previous_ = p;
}
Ref<TimedAction> BezierBy::reverse() const {
    // The same curve seen from its end, with the control points swapped. Controls (20, 50) and
    // (80, 50) with end (100, 0) become (-20, 50) and (-80, 50) with end (-100, 0).
    BezierPath r{path_.control2 - path_.end, path_.control1 - path_.end, -path_.end};
    return create(duration_, r);
}

Ref<BezierTo> BezierTo::create(float seconds, BezierPath path) {
    auto a = makeTimed<BezierTo>(seconds);
    a->absolute_ = path;
    return a;
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 s = target->position();
    // absolute_ is left untouched and the relative path is derived anew, so the action can start
    // again from another position.
    path_ = {absolute_.control1 - s, absolute_.control2 - s, absolute_.end - s};
}

// --- Rotations ---

Ref<RotateBy> RotateBy::create(float seconds, float degrees) {
    auto a = makeTimed<RotateBy>(seconds);
    a->delta_ = {0, 0, degrees};
    return a;
}
Ref<RotateBy> RotateBy::create(float seconds, Vec3 degrees) {
    auto a = makeTimed<RotateBy>(seconds);
    a->delta_ = degrees;
    a->is3d_ = true;
    return a;
}
// Unlike the moves, the angle is read once and every update writes start plus progress, so changes
// made by others during the turn are overwritten.
void RotateBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = target->rotation3D();
}
void RotateBy::update(float t) {
    if (!target_) return;
    // The flag chooses the setter: a turn created from a single angle goes through setRotation()
    // and does not write the x and y angles.
    if (is3d_) target_->setRotation3D(start_ + delta_ * t);
    else target_->setRotation(start_.z + delta_.z * t);
}
Ref<Action> RotateBy::clone() const {
    return is3d_ ? Ref<Action>(create(duration_, delta_)) : Ref<Action>(create(duration_, delta_.z));
}
Ref<TimedAction> RotateBy::reverse() const {
    return is3d_ ? Ref<TimedAction>(create(duration_, delta_ * -1.0f))
                 : Ref<TimedAction>(create(duration_, -delta_.z));
}

Ref<RotateTo> RotateTo::create(float seconds, float degrees) {
    auto a = makeTimed<RotateTo>(seconds);
    a->end_ = {0, 0, degrees};
    return a;
}
Ref<RotateTo> RotateTo::create(float seconds, Vec3 degrees) {
    auto a = makeTimed<RotateTo>(seconds);
    a->end_ = degrees;
    a->is3d_ = true;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Plain difference of the angles, with no wrap to the shorter way: from 350 to 10 the node
    // turns by -340 degrees.
    delta_ = end_ - start_;
    if (!is3d_) delta_.x = delta_.y = 0;
}
Ref<Action> RotateTo::clone() const {
    // Copies the end angles, not delta_, which depends on the node this action was last started
    // on.
    return is3d_ ? Ref<Action>(create(duration_, end_)) : Ref<Action>(create(duration_, end_.z));
}

// --- Fades ---

Ref<FadeTo> FadeTo::create(float seconds, uint8_t opacity) {
    auto a = makeTimed<FadeTo>(seconds);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->opacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    const float o = from_ + (static_cast<float>(to_) - from_) * t;
    // An overshooting ease can leave the opacity range: from 255 to 0 at t = 1.1 gives -25.5,
    // which the clamp turns into 0 before the cast to a byte.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(o, 0.0f, 255.0f))));
}
Ref<FadeTo> fadeIn(float seconds) { return FadeTo::create(seconds, 255); }
Ref<FadeTo> fadeOut(float seconds) { return FadeTo::create(seconds, 0); }

// --- Scales ---

Ref<ScaleBy> ScaleBy::create(float seconds, float s) { return create(seconds, s, s, 1); }
Ref<ScaleBy> ScaleBy::create(float seconds, float sx, float sy, float sz) {
    auto a = makeTimed<ScaleBy>(seconds);
    a->factor_ = {sx, sy, sz};
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = {target->scaleX(), target->scaleY(), target->scaleZ()};
    // The factor applies to the scale found at the start: 2 with a factor of 1.5 ends at 3. The
    // update then goes in a straight line, so halfway is 2.5.
    end_ = {start_.x * factor_.x, start_.y * factor_.y, start_.z * factor_.z};
}
void ScaleBy::update(float t) {
    if (!target_) return;
    const Vec3 s = start_ + (end_ - start_) * t;
    target_->setScale(s.x, s.y);
    target_->setScaleZ(s.z);
}
Ref<Action> ScaleBy::clone() const { return create(duration_, factor_.x, factor_.y, factor_.z); }
Ref<TimedAction> ScaleBy::reverse() const {
    // A factor of 0 has no inverse; it yields 0 instead of a division by zero, so such a reverse
    // does not bring the old scale back.
    auto inv = [](float f) { return f != 0 ? 1 / f : 0; };
    return create(duration_, inv(factor_.x), inv(factor_.y), inv(factor_.z));
}

Ref<ScaleTo> ScaleTo::create(float seconds, float s) { return create(seconds, s, s, 1); }
Ref<ScaleTo> ScaleTo::create(float seconds, float sx, float sy, float sz) {
    auto a = makeTimed<ScaleTo>(seconds);
    a->to_ = {sx, sy, sz};
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ScaleBy::startWithTarget(target);
    // Replaces the product worked out by the base with the absolute target; the base's update()
    // then needs no change.
    end_ = to_;
}
Ref<Action> ScaleTo::clone() const { return create(duration_, to_.x, to_.y, to_.z); }

// --- Skews ---

Ref<SkewBy> SkewBy::create(float seconds, float sx, float sy) {
    auto a = makeTimed<SkewBy>(seconds);
    a->delta_ = {sx, sy};
    return a;
}
void SkewBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Read once per start; update() computes from this value and not from the current skew, so
    // rounding does not build up over the frames.
    start_ = {target->skewX(), target->skewY()};
}
void SkewBy::update(float t) {
    if (!target_) return;
    const Vec2 s = start_ + delta_ * t;
    target_->setSkew(s.x, s.y);
}
Ref<TimedAction> SkewBy::reverse() const { return create(duration_, -delta_.x, -delta_.y); }

Ref<SkewTo> SkewTo::create(float seconds, float sx, float sy) {
    auto a = makeTimed<SkewTo>(seconds);
    a->to_ = {sx, sy};
    return a;
}
void SkewTo::startWithTarget(Node* target) {
    SkewBy::startWithTarget(target);
    // Must come after the base call, which reads start_ from the node.
    delta_ = to_ - start_;
}

}  // namespace engine
