// Building layers and emitter trees from their editor records.
#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"

// Builds the layer and its top-level emitters from the record. A null manager only skips the path
// here; it is still passed on to the create calls.
engine::Ref<ParticleLayer> ParticleLayerEditorData::createParticleLayer(const std::string& groupName,
                                                                        ParticleGroup* group,
                                                                        ExtendParticleDataManager* manager) const {
    engine::Ref<ParticleLayer> layer = ParticleLayer::create(name, groupName, manager);
    layer->setPosition(x, y);
    layer->setLocalZOrder(zOrder);
    layer->setOwnerGroup(group);
    layer->basePosition = {x, y, 0};
    if (manager) manager->runPathToNode(pathName, layer.get());
    ParticleLayer* l = layer.get();
    for (const auto& [emitterName, record] : emitters) {
        std::vector<std::string> descendants;
        // With top set, the call returns the emitter and fills descendants with the name paths of
        // the whole subtree below it, parents before their children.
        engine::Ref<ParticleSystemExtend> top = record.createParticleEmitter(descendants, group, true, manager);
        if (!top) continue;
        const std::string prefix = top->namePath + "\\";
        // Paths are made relative to the top emitter: with namePath "a", the entry "a\b\c" loses
        // the prefix "a\" and "b\c" is split and added. The separator in the prefix keeps "ab\c"
        // from matching "a".
        for (const std::string& path : descendants) {
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            top->addParticleSystem(splitNamePath(path.substr(prefix.size())), 0);
        }
        layer->addChild(top, record.zOrder);
        // Keyed by the node's name, not by emitterName, because onDead erases by that same name.
        layer->emitters[top->name()] = top;
        ParticleSystemExtend* t = top.get();
        // The closures live in an emitter the layer owns, so a strong reference to the layer would
        // form a cycle. The raw t is enough, since its own closure runs only while it exists.
        engine::Weak<ParticleLayer> weak(l);
        top->onDead = [weak, t] {
            ParticleLayer* self = weak.get();
            if (!self) return;
            self->aliveEmitters -= 1;
            // Erasing the map entry may drop a last reference to the emitter whose closure is
            // running, so it is held until the check is done.
            auto keep = engine::keepAlive(t);
            self->emitters.erase(t->name());
            self->doCheckAliveParticleEmitterLogic();
        };
        top->onStopped = [weak] {
            // A stopped emitter keeps its map entry; only its death removes it.
            ParticleLayer* self = weak.get();
            if (!self) return;
            self->runningEmitters -= 1;
            self->doCheckRunningParticleEmitterLogic();
        };
        layer->aliveEmitters += 1;
        // Recomputed on each pass, so after three emitters all three counters read 3. Emitters
        // skipped above are not counted.
        layer->emitterCount = layer->runningEmitters = layer->aliveEmitters;
    }
    return layer;
}

engine::Ref<ParticleSystemExtend> ParticleEmitterEditorData::createParticleEmitter(
    std::vector<std::string>& descendants, ParticleGroup* group, bool top, ExtendParticleDataManager* manager) const {
    // Below the top level nothing is created: the record adds its path, recurses and returns null,
    // which callers ignore. Children "a\b" and "a\b\c" of "a" give that list in that order,
    // without "a" itself.
    if (!top) {
        descendants.push_back(namePath);
        for (const auto& [childName, child] : children) child.createParticleEmitter(descendants, group, false, manager);
        return nullptr;
    }
    engine::Ref<ParticleSystemExtend> system = ParticleSystemQuadExtend::create(manager);
    system->setOwnerGroup(group);
    system->setPosition(x, y);
    system->basePosition = {x, y, 0};
    if (manager) manager->runPathToNode(pathName, system.get());
    system->setName(name);
    system->namePath = namePath;
    system->setLocalZOrder(zOrder);
    system->initWithExtendParticalDataNamePath(namePath);
    for (const auto& [childName, child] : children) child.createParticleEmitter(descendants, group, false, manager);
    return system;
}
