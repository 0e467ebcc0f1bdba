// ParticleLayer: one layer of an effect group. Holds its top-level emitters
// by name, counts those alive and running, and tells its group when all are
// dead or stopped. Made by ParticleLayerEditorData::createParticleLayer.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "particles/particle_node.h"

class ExtendParticleDataManager;
class ParticleSystemExtend;

class ParticleLayer : public ParticleNode {
public:
    static engine::Ref<ParticleLayer> create(const std::string& name, const std::string& groupName,
                                             ExtendParticleDataManager* manager);

    std::function<void()> onEmittersDead;
    std::function<void()> onEmittersStopped;
    std::string namePath;
    std::string pathName;
    std::map<std::string, engine::Ref<ParticleSystemExtend>> emitters;
    int aliveEmitters = 0;
    int emitterCount = 0;
    int runningEmitters = 0;

    ExtendParticleDataManager* manager() const { return manager_.get(); }

    void addParticleSystem(const std::vector<std::string>& parts, int zOrder);
    void refreshParticleSystemBaseOptions(const std::vector<std::string>& parts);
    void reset();

    void doCheckAliveParticleEmitterLogic();
    void doCheckRunningParticleEmitterLogic();

private:
    ParticleLayer() = default;
    engine::Ref<ExtendParticleDataManager> manager_;
};
