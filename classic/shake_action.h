// ShakeAction: shakes a node by random offsets that grow from nothing to the
// given strength over the action's duration, and puts the node back where it
// started when the action stops. Used for the screen shake of big clears and
// of the hammer strike. Offsets are drawn from the game's shared generator.
#pragma once

#include "platform/engine/action.h"
#include "platform/engine/ref.h"

class ShakeAction : public engine::TimedAction {
public:
    // Both strengths equal.
    static engine::Ref<ShakeAction> create(float duration, float strength);
    static engine::Ref<ShakeAction> createWithStrength(float duration, float strengthX,
                                                       float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    engine::Ref<engine::Action> clone() const override;

private:
    float initialX = 0, initialY = 0;
    float strengthX = 0, strengthY = 0;
};
