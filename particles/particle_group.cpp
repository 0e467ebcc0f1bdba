// Effect groups: layers by name, their counts, death and deferred removal,
// and the editor operations by name path.
#include "particles/particle_group.h"

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/director.h"
#include "platform/engine/sprite.h"

// Builds the root node of one effect and sends the operations by name path down to its layers. A
// path is split at its backslashes: the first part must equal this group's name, the second picks
// the layer, and the rest is handed to that layer. The layer counts are public fields: reset
// refills runningLayers from layerCount, and the two doCheck methods act when their count has
// reached zero. Death takes two steps: the listener is told and the group hidden at once, while
// leaving the parent waits for a task on the main thread.
void ParticleNode::setOwnerGroup(ParticleGroup* group) { owner_ = engine::Weak<ParticleGroup>(group); }

void addParticleDebugMarker(engine::Node* node, engine::Color3B colour, float side) {
    if (ParticleDebugShowOpacity <= 0) return;
    // Capped before narrowing, since 300 would wrap to 44 in a uint8_t.
    const auto alpha = static_cast<uint8_t>(std::min(ParticleDebugShowOpacity, 255));
    auto marker = engine::ColorLayer::create({colour.r, colour.g, colour.b, alpha}, {side, side});
    marker->setAnchorAffectsPosition(false);
    marker->setPosition(-side / 2, -side / 2);
    node->addChild(marker);
}

std::vector<std::string> splitNamePath(const std::string& namePath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t cut = namePath.find('\\', start);
        // Text without a backslash gives one part, and empty text gives one empty part, so the
        // result has at least one element.
        parts.push_back(namePath.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

engine::Ref<ParticleGroup> ParticleGroup::create(const std::string& name, ExtendParticleDataManager* manager) {
    engine::Ref<ParticleGroup> g(new ParticleGroup);
    g->manager_ = manager;
    // One budget per group, shared by pointer, so emitters can still give back what they hold
    // while the group is being destroyed.
    g->budget_ = std::make_shared<ParticleBudget>(manager ? manager->particleBudget : ParticleBudgetLimits{});
    g->setName(name);
    g->setCascadeOpacity(true);
    g->setCascadeColor(true);
    addParticleDebugMarker(g.get(), {255, 255, 255}, 100);
    return g;
}

ParticleGroup::~ParticleGroup() = default;

void ParticleGroup::addParticleLayer(engine::Ref<ParticleLayer> layer) {
    if (!layer) return;
    addChild(layer, layer->localZOrder());
    layers_[layer->name()] = layer;
}

ParticleLayer* ParticleGroup::getParticleLayer(const std::string& name) const {
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : it->second.get();
}

void ParticleGroup::addParticleSystem(const std::string& emitterName, const std::string& parentPath) {
    const std::vector<std::string> parts = splitNamePath(parentPath + "\\" + emitterName);
    int z = 0;
    // Needs group, layer and at least one emitter: "fx\smoke" with "puff" gives three parts, and
    // the walk below starts at index 2. Otherwise z stays 0.
    if (manager_ && parts.size() >= 3) {
        // The emitter record at those parts: walk the group's editor tree.
        auto g = manager_->tables().groups.find(parts[0]);
        if (g != manager_->tables().groups.end()) {
            auto l = g->second.layers.find(parts[1]);
            if (l != g->second.layers.end()) {
                const std::map<std::string, ParticleEmitterEditorData>* level = &l->second.emitters;
                const ParticleEmitterEditorData* found = nullptr;
                for (size_t i = 2; i < parts.size() && level; ++i) {
                    auto e = level->find(parts[i]);
                    if (e == level->end()) {
                        // Clears the match of the level above, so a missing record does not
                        // inherit its parent's z order.
                        found = nullptr;
                        break;
                    }
                    found = &e->second;
                    level = &e->second.children;
                }
                if (found) z = found->zOrder;
            }
        }
    }
    // Also guards begin() + 2 below, which needs two parts.
    if (parts.size() < 2 || parts[0] != name()) return;
    ParticleLayer* layer = getParticleLayer(parts[1]);
    if (!layer) return;
    layer->addParticleSystem(std::vector<std::string>(parts.begin() + 2, parts.end()), z);
    budget_->reportCuts("group '" + name() + "'");
}

void ParticleGroup::refreshParticleSystemBaseOptions(const std::string& namePath) {
    const std::vector<std::string> parts = splitNamePath(namePath);
    if (parts.size() < 2 || parts[0] != name()) return;
    if (ParticleLayer* layer = getParticleLayer(parts[1]))
        layer->refreshParticleSystemBaseOptions(std::vector<std::string>(parts.begin() + 2, parts.end()));
}

void ParticleGroup::reset() {
    stopActionByTag(kPathActionTag);
    if (!pathName.empty() && manager_) manager_->runPathToNode(pathName, this);
    for (auto& [layerName, layer] : layers_) layer->reset();
    runningLayers = layerCount;
}

void ParticleGroup::setVisible(bool visible) {
    // Only a real change goes on. Hiding resets the layers just as showing does, so the running
    // count is full again afterwards.
    if (visible == isVisible()) return;
    engine::Node::setVisible(visible);
    reset();
}

void ParticleGroup::doCheckAliveParticleLayerLogic() {
    if (aliveLayers != 0) return;
    // The listener may drop the last reference to this group, and the lines after it still use the
    // group.
    auto self = engine::keepAlive(this);
    if (onAllLayersDead) onAllLayersDead(this);
    setVisible(false);
    // The task holds a raw pointer and does not prolong the group's life. Only the group owns
    // selfWatcher_, so an expired handle means the group is gone, and this must be tested before
    // the pointer is used.
    std::weak_ptr<bool> watcher = selfWatcher_;
    ParticleGroup* group = this;
    engine::Director::instance().scheduler().runOnMainThread([watcher, group] {
        if (watcher.expired()) return;
        group->removeFromParent();
    });
}

void ParticleGroup::doCheckRunningParticleLayerLogic() {
    if (runningLayers != 0) return;
    auto self = engine::keepAlive(this);
    if (onAllLayersStopped) onAllLayersStopped(this);
}
