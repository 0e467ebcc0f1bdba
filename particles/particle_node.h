// ParticleNode: the engine node every part of an effect is (group, layer,
// emitter): its editor record's position as `basePosition`, where a motion
// path starts from, and the group it belongs to (a group owns itself).
// The owner is held weakly: a node never keeps its group alive.
#pragma once

#include "platform/engine/node.h"
#include "platform/engine/ref.h"

class ParticleGroup;

class ParticleNode : public engine::Node {
public:
    engine::Vec3 basePosition;

    ParticleGroup* ownerGroup() const { return owner_.get(); }
    void setOwnerGroup(ParticleGroup* group);

protected:
    ParticleNode() = default;

private:
    engine::Weak<ParticleGroup> owner_;
};
