// Effect layers: top-level emitters by name, their counts and the editor
// operations below the layer.
#include "particles/particle_layer.h"

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/log.h"

// Keeps the top-level emitters of one layer by name and hands deeper name paths on to them. A path
// of one part concerns an emitter of this layer; a longer one goes to the emitter named first,
// with that part taken off. Adding an emitter leaves the counts alone, reset refills
// runningEmitters from emitterCount, and the two check methods signal through the callbacks when a
// count is zero.
engine::Ref<ParticleLayer> ParticleLayer::create(const std::string& name, const std::string& groupName,
                                                 ExtendParticleDataManager* manager) {
    engine::Ref<ParticleLayer> l(new ParticleLayer);
    l->manager_ = manager;
    l->setName(name);
    l->namePath = groupName + "\\" + name;
    l->setCascadeOpacity(true);
    l->setCascadeColor(true);
    addParticleDebugMarker(l.get(), {0, 255, 0}, 60);
    return l;
}

void ParticleLayer::addParticleSystem(const std::vector<std::string>& parts, int zOrder) {
    PT_LOGI("particles", "==> layer add particle system %s, without count %d", name().c_str(),
            static_cast<int>(parts.size()));
    if (parts.empty()) return;
    if (parts.size() == 1) {
        const std::string& c = parts[0];
        if (emitters.count(c)) {
            PT_LOGI("particles", "==> layer add particle system fails");
            return;
        }
        PT_LOGI("particles", "==> layer add particle system success %s", c.c_str());
        engine::Ref<ParticleSystemExtend> e = ParticleSystemQuadExtend::create(manager_.get());
        e->setName(c);
        e->namePath = namePath + "\\" + c;
        e->setLocalZOrder(zOrder);
        // Must come before the initialisation, which takes slots from the owner group's budget.
        // Without an owner the emitter would make a budget of its own and keep it.
        e->setOwnerGroup(ownerGroup());
        // The result is not used: an emitter without a record stays in the layer with zero slots.
        e->initWithExtendParticalDataNamePath(e->namePath);
        addChild(e, zOrder);
        emitters[c] = e;
        return;
    }
    auto it = emitters.find(parts[0]);
    if (it == emitters.end()) return;
    PT_LOGI("particles", "==> layer add particle system success %s", parts[0].c_str());
    it->second->addParticleSystem(std::vector<std::string>(parts.begin() + 1, parts.end()), zOrder);
}

void ParticleLayer::refreshParticleSystemBaseOptions(const std::vector<std::string>& parts) {
    if (parts.empty()) return;
    auto it = emitters.find(parts[0]);
    if (it == emitters.end()) return;
    // The last part refreshes the emitter itself; with more parts, the copies of its sub-emitters
    // are refreshed instead.
    if (parts.size() == 1) it->second->refreshBaseOptions();
    else it->second->refreshBaseOptionsFromExtendParticleData(std::vector<std::string>(parts.begin() + 1, parts.end()));
}

void ParticleLayer::reset() {
    stopActionByTag(kPathActionTag);
    if (!pathName.empty() && manager_) manager_->runPathToNode(pathName, this);
    for (auto& [name, e] : emitters) e->resetSystem();
    runningEmitters = emitterCount;
}

void ParticleLayer::doCheckAliveParticleEmitterLogic() {
    // Only reads the count, so the caller must have changed it first. Each call made at zero
    // signals again.
    if (aliveEmitters == 0 && onEmittersDead) onEmittersDead();
}

void ParticleLayer::doCheckRunningParticleEmitterLogic() {
    if (runningEmitters == 0 && onEmittersStopped) onEmittersStopped();
}
