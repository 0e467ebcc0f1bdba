// ParticleGroup: the root of one playing effect. Holds its layers by name,
// counts the layers still alive and still running, and when the last layer
// dies tells its listener, hides itself and leaves its parent on the next
// main-thread turn. Also the entry point of the editor operations by name
// path (group\layer\emitter\...): adding an emitter and refreshing an
// emitter's options from its record.
//
// Made only by ExtendParticleDataManager::createParticleGroupByName.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "particles/particle_budget.h"
#include "particles/particle_node.h"

class ExtendParticleDataManager;
class ParticleLayer;

class ParticleGroup : public ParticleNode {
public:
    static engine::Ref<ParticleGroup> create(const std::string& name, ExtendParticleDataManager* manager);
    ~ParticleGroup() override;

    int aliveLayers = 0;
    int layerCount = 0;
    int runningLayers = 0;
    std::string pathName;
    std::function<void(engine::Node*)> onAllLayersDead;
    std::function<void(engine::Node*)> onAllLayersStopped;

    ExtendParticleDataManager* manager() const { return manager_.get(); }
    // What the emitters of this group may hold at once, shared by all of them.
    const std::shared_ptr<ParticleBudget>& budget() const { return budget_; }

    void addParticleLayer(engine::Ref<ParticleLayer> layer);
    ParticleLayer* getParticleLayer(const std::string& name) const;
    const std::unordered_map<std::string, engine::Ref<ParticleLayer>>& layers() const { return layers_; }

    void addParticleSystem(const std::string& name, const std::string& parentPath);
    void refreshParticleSystemBaseOptions(const std::string& namePath);

    void reset();
    void setVisible(bool visible);
    bool isRunning() const { return layerCount >= 1 && runningLayers > 0; }

    void doCheckAliveParticleLayerLogic();
    void doCheckRunningParticleLayerLogic();

private:
    ParticleGroup() = default;
    engine::Ref<ExtendParticleDataManager> manager_;
    std::shared_ptr<ParticleBudget> budget_;
    std::unordered_map<std::string, engine::Ref<ParticleLayer>> layers_;
    // A weak handle to this tells a deferred removal whether the group still exists.
    std::shared_ptr<bool> selfWatcher_ = std::make_shared<bool>(true);
};

// With ParticleDebugShowOpacity above 0, a square of that opacity and the
// colour, side x side, centred on the node's origin.
void addParticleDebugMarker(engine::Node* node, engine::Color3B colour, float side);

// Splits a name path at its backslashes.
std::vector<std::string> splitNamePath(const std::string& namePath);
