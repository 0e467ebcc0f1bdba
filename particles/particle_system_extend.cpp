// Emitters: creation from a record, sub-emitter copies per particle slot,
// option refresh, reset, stop and the process-wide list of running emitters.
#include "particles/particle_system_extend.h"

#include <algorithm>

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "platform/engine/director.h"

namespace {
// Sets emitters up from their records and manages the tree of sub-emitter copies below them.
// Initialising finds the record by name path, takes particle slots from a budget and then reads
// the options, in that order, because reading the options also trims the particles to the granted
// slots. Each sub-emitter name holds up to one copy per slot, paused until the particle in that
// slot starts it. Reset and stop pass down through the copies, and entering or leaving the scene
// keeps the process-wide list up to date.
std::vector<ParticleSystemExtend*>& allSystems() {
    static std::vector<ParticleSystemExtend*> list;
    return list;
}
}  // namespace

ParticleSystemExtend::ParticleSystemExtend(ExtendParticleDataManager* manager) : manager_(manager) {}

ParticleSystemExtend::~ParticleSystemExtend() {
    // Null when the emitter was never initialised, so nothing was taken.
    if (budget_) {
        budget_->giveBackParticles(slots_);
        if (holdsCopy_) budget_->giveBackCopies(1);
    }
    auto& list = allSystems();
    // Repeats the removal done on exit, because the list holds raw pointers and must not outlive
    // an emitter in them.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

engine::Ref<ParticleSystemQuadExtend> ParticleSystemQuadExtend::create(ExtendParticleDataManager* manager) {
    return engine::Ref<ParticleSystemQuadExtend>(new ParticleSystemQuadExtend(manager));
}

engine::Ref<ParticleSystemExtend> ParticleSystemExtend::createWithExtendParticalDataNamePath(
    const std::string& path, ExtendParticleDataManager* manager) {
    engine::Ref<ParticleSystemExtend> s = ParticleSystemQuadExtend::create(manager);
    if (!s->initWithExtendParticalDataNamePath(path)) return nullptr;
    return s;
}

bool ParticleSystemExtend::initWithExtendParticalDataNamePath(const std::string& path) {
    namePath = path;
    particleData_ = manager_ ? manager_->getParticleDataByNamePath(path) : nullptr;
    grantSlots();
    takeOptions(false);
    particles_.clear();
    freeSlots_.clear();
    liveCount_ = 0;
    births_ = 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    runsDone_ = 0;
    burstPending_ = true;
    active_ = true;
    updating_ = true;
    startSoundDue_ = true;
    return particleData_ != nullptr;
}

void ParticleSystemExtend::refreshBaseOptions() {
    if (manager_) particleData_ = manager_->getParticleDataByNamePath(namePath);
    grantSlots();
    takeOptions(true);
}

void ParticleSystemExtend::takeOptions(bool recompile) {
    static const auto none = std::make_shared<const EmitterOptions>();
    std::shared_ptr<const EmitterOptions> o;
    if (particleData_ && manager_) o = manager_->emitterOptions(namePath, recompile);
    // Falls back to shared empty options, so options_ can be dereferenced even without a record.
    options_ = o ? o : none;
    // A smaller count drops the slots above it.
    const size_t cap = static_cast<size_t>(totalParticles());
    if (particles_.size() <= cap) return;
    // Killing first keeps liveCount_ right and lets the sub-emitter copies react. It also pushes
    // the slots onto the free list, which is why that list is filtered last: with a cap of 3 and 5
    // slots, slots 3 and 4 must not be reused after the shrink.
    for (size_t i = cap; i < particles_.size(); ++i)
        if (particles_[i].alive) killParticle(i);
    particles_.resize(cap);
    freeSlots_.erase(std::remove_if(freeSlots_.begin(), freeSlots_.end(), [cap](size_t s) { return s >= cap; }),
                     freeSlots_.end());
}

void ParticleSystemExtend::grantSlots() {
    // The budget is chosen once: the group's if there is an owner, else a private one. Copies
    // arrive here with their parent's budget already set.
    if (!budget_) {
        if (ParticleGroup* g = ownerGroup()) budget_ = g->budget();
        else budget_ = std::make_shared<ParticleBudget>(manager_ ? manager_->particleBudget : ParticleBudgetLimits{});
    }
    // Giving back first lets the emitter get its own slots again: holding 100 and wanting 120 with
    // 10 left, it can get 110 rather than 10.
    budget_->giveBackParticles(slots_);
    const int wanted = particleData_ ? std::clamp(particleData_->totalParticles, 0, kMaxParticlesPerEmitter) : 0;
    slots_ = budget_->takeParticles(wanted, namePath);
}

void ParticleSystemExtend::makeCopies(const std::string& child, const std::string& path, int zOrder) {
    // One copy per slot, as far as the budget's copies go.
    const int n = budget_ ? budget_->takeCopies(totalParticles(), path) : 0;
    // Creates the entry even when no copy was granted, so the name counts as present from then on.
    SubSystemList& list = subSystems[child];
    for (int i = 0; i < n; ++i) {
        engine::Ref<ParticleSystemExtend> copy = ParticleSystemQuadExtend::create(manager_.get());
        copy->setName(child);
        copy->namePath = path;
        copy->setLocalZOrder(zOrder);
        copy->subCopy_ = true;
        // Set before initialising; without a group, each copy would otherwise open a private
        // budget and escape the shared limit.
        copy->budget_ = budget_;
        copy->holdsCopy_ = true;
        copy->setOwnerGroup(ownerGroup());
        copy->initWithExtendParticalDataNamePath(path);
        // Initialising leaves the copy unpaused. Paused but active is the waiting state that
        // isBusy counts as no work.
        copy->pauseEmissions();
        addChild(copy, zOrder);
        list.push_back(copy);
    }
}

void ParticleSystemExtend::addParticleSystem(const std::vector<std::string>& parts, int zOrder) {
    addParticleSystemBelow(parts, zOrder);
    // A group reports its own cuts once its tree is built.
    if (!ownerGroup() && !subCopy_ && budget_) budget_->reportCuts("emitter '" + namePath + "'");
}

void ParticleSystemExtend::addParticleSystemBelow(const std::vector<std::string>& parts, int zOrder) {
    if (parts.empty()) return;
    const std::string& c = parts[0];
    const std::string path = namePath + "\\" + c;
    if (parts.size() == 1) {
        if (subSystems.count(c)) return;
        if (manager_ && manager_->getParticleDataByNamePath(path)) makeCopies(c, path, zOrder);
        return;
    }
    if (!subSystems.count(c)) makeCopies(c, path, zOrder);
    const std::vector<std::string> rest(parts.begin() + 1, parts.end());
    // Copies multiply with depth: 10 copies of a child with 5 slots each ask for 50 copies of the
    // grandchild, as far as the budget goes.
    for (auto& copy : subSystems[c]) copy->addParticleSystemBelow(rest, zOrder);
}

void ParticleSystemExtend::refreshBaseOptionsFromExtendParticleData(const std::vector<std::string>& parts) {
    if (parts.empty()) return;
    auto it = subSystems.find(parts[0]);
    if (it == subSystems.end()) return;
    if (parts.size() == 1) {
        for (auto& copy : it->second) copy->refreshBaseOptions();
        return;
    }
    const std::vector<std::string> rest(parts.begin() + 1, parts.end());
    for (auto& copy : it->second) copy->refreshBaseOptionsFromExtendParticleData(rest);
}

void ParticleSystemExtend::resetSystem() {
    updating_ = true;
    // A finished emitter has unscheduled its update. Outside a running scene, onEnter schedules it
    // later because updating_ is set again.
    if (isRunning()) scheduleUpdate(1);
    stopActionByTag(kPathActionTag);
    if (particleData_ && !particleData_->pathName.empty() && manager_)
        manager_->runPathToNode(particleData_->pathName, this);
    paused_ = false;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    runsDone_ = 0;
    burstPending_ = true;
    // Particles are dropped without killParticle, so a reset sets off no bursts at their places.
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i].alive = false;
    particles_.clear();
    freeSlots_.clear();
    liveCount_ = 0;
    births_ = 0;
    // A copy reset along with its parent owes no start sound; one reset by startCopies does, as
    // the quiet flag is then off.
    startSoundDue_ = !quietReset_;
    for (auto& [name, list] : subSystems)
        for (auto& copy : list) {
            copy->quietReset_ = true;
            copy->resetSystem();
            copy->quietReset_ = false;
            // No particle lives in any slot after a reset: its copy waits for one.
            copy->pauseEmissions();
        }
}

void ParticleSystemExtend::stopSystem() {
    paused_ = true;
    active_ = false;
    emitCounter_ = 0;
    // Puts the emitter at the end of its last run. Living particles are kept and run out in
    // update, which then finishes the emitter. A negative duration, which means endless, counts as
    // 0 here.
    elapsed_ = particleData_ ? std::max(0.0f, particleData_->duration) : 0;
    runsDone_ = particleData_ ? particleData_->repeatCount : 0;
    for (auto& [name, list] : subSystems)
        for (auto& copy : list) copy->stopSystem();
}

// This is the live list, so callers must not let emitters enter or leave the scene while looping
// over it.
const std::vector<ParticleSystemExtend*>& ParticleSystemExtend::getAllParticleSystems() { return allSystems(); }

void ParticleSystemExtend::onEnter() {
    ParticleNode::onEnter();
    // An emitter that had finished enters without an update until it is reset.
    if (updating_) scheduleUpdate(1);
    allSystems().push_back(this);
}

void ParticleSystemExtend::onExit() {
    unscheduleUpdate();
    auto& list = allSystems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ParticleNode::onExit();
}
