// ShakeAction: growing random offsets around the start position.
#include "classic/shake_action.h"

#include "platform/engine/node.h"
#include "platform/engine/random.h"

using engine::Ref;

// Moves a node to a fresh random point around its start on each update. startWithTarget records
// that start, which update and stop both measure from, so it has to run before them.
Ref<ShakeAction> ShakeAction::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

Ref<ShakeAction> ShakeAction::createWithStrength(float duration, float sx, float sy) {
    Ref<ShakeAction> a(new ShakeAction);
    if (!a->initWithDuration(duration, sx, sy)) return nullptr;
    return a;
}

bool ShakeAction::initWithDuration(float duration, float sx, float sy) {
    if (!TimedAction::initWithDuration(duration)) return false;
    strengthX = sx;
    strengthY = sy;
    return true;
}

void ShakeAction::startWithTarget(engine::Node* target) {
    TimedAction::startWithTarget(target);
    initialX = target->position().x;
    initialY = target->position().y;
}

void ShakeAction::update(float t) {
    if (!target_) return;
    // lower + (upper - lower) * u, for each axis in turn.
    auto& rnd = engine::Random::shared();
    // With strengthX 10, a draw of 0.75 gives -10 + 20 * 0.75 = 5; at t = 0.5 the node then sits
    // 2.5 to the right of initialX.
    const float rx = -strengthX + (2 * strengthX) * rnd.realf();
    const float ry = -strengthY + (2 * strengthY) * rnd.realf();
    // Offsets are added to the stored start, not to the current position, so successive shakes
    // never add up to a drift.
    target_->setPosition(initialX + rx * t, initialY + ry * t);
}

void ShakeAction::stop() {
    if (target_) target_->setPosition(initialX, initialY);
    TimedAction::stop();
}

// The start position is not carried over: the copy records its own in startWithTarget.
Ref<engine::Action> ShakeAction::clone() const {
    return createWithStrength(duration_, strengthX, strengthY);
}
