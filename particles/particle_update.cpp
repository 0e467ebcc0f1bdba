// The particle simulation of an emitter: emission over its runs, the life of
// each particle, the copies of sub-emitters that follow particle slots, the
// events of the record, and the finish signal.
#include <algorithm>
#include <cmath>

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/director.h"
#include "platform/engine/random.h"

namespace {
// Moves an emitter forward by one time step: emission first, then each living particle, then the
// test for being finished. Emission reads its time lines at the share of the run that has passed,
// particles read theirs at the share of their life. A particle's slot index also picks its
// sub-emitter copies, which are started at its birth or death and placed along its way. When no
// work is left, finish stops the updates and signals the listeners.
float rnd() { return engine::Random::shared().realf(); }
// v ± w: v + r - w with r uniform in [0, 2w).
float vary(float v, float w) { return w == 0 ? v : v + rnd() * 2 * w - w; }

// Time lines drawn per particle and read over its life.
constexpr int kLifeLines[] = {kLineGravityX, kLineGravityY, kLineSize, kLineSpin, kLineRed,
                              kLineGreen,    kLineBlue,     kLineAlpha, kLineAspect, kLineDrag};
}  // namespace

// Share of the current run, up to 1: 1.5 seconds into a run of 2 gives 0.75. Zero or negative
// durations stay at 0.
float ParticleSystemExtend::emitterTime() const {
    if (!particleData_ || particleData_->duration <= 0) return 0;
    return std::min(1.0f, elapsed_ / particleData_->duration);
}

// A paused emitter that is not a copy still counts as busy, so pausing does not finish it.
bool ParticleSystemExtend::isBusy() const {
    // A copy that is paused but active waits for its slot: it has no work.
    if (active_ && (!paused_ || !subCopy_)) return true;
    if (liveCount_ > 0) return true;
    for (const auto& [name, list] : subSystems)
        for (const auto& copy : list)
            if (copy->updating_ && copy->isBusy()) return true;
    return false;
}

engine::Vec2 ParticleSystemExtend::toNodeSpace(engine::Vec2 p) const {
    return particleData_ && particleData_->worldSpace ? convertToNodeSpace(p) : p;
}

void ParticleSystemExtend::emitOne() {
    const ParticleData& d = *particleData_;
    size_t slot;
    // The slot freed last is reused first; the vector only grows when none is free.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (particles_.size() >= static_cast<size_t>(totalParticles())) return;
        slot = particles_.size();
        particles_.emplace_back();
    }
    Particle& p = particles_[slot];
    const EmitterOptions& o = *options_;
    const float te = emitterTime();
    // Draws a value around the line at the emitter's time: 2 with variance 0.5 gives 1.5 up to
    // 2.5. A line that is absent gives the default without variance.
    auto drawn = [&](int type) {
        const SampledLine& l = o.lines[static_cast<size_t>(type)];
        return l.present ? vary(l.at(te), l.variance) : EmitterOptions::defaultValue(type);
    };
    p = Particle{};
    p.alive = true;
    // Kept above zero because update divides by the life.
    p.life = std::max(0.001f, drawn(kLineLife));
    // Spawn point.
    engine::Vec2 at;
    // A zone that yields a point has already written it to `at`; otherwise the spawn shape
    // decides.
    if (d.zoneName.empty() || !manager_ || !manager_->getRandomCustomParticleCreateZoneData(d.zoneName, at)) {
        const float w = std::max(0.0f, o.value(kLineSpawnWidth, te));
        const float h = std::max(0.0f, o.value(kLineSpawnHeight, te));
        if (d.spawnShape == 1 || d.spawnShape == 2) {
            // The square root spreads points evenly over the disc, as area grows with the square
            // of the radius: width 10 and a draw of 0.25 give radius 5. Shape 2 stays on the rim.
            const float r = d.spawnShape == 1 ? w * std::sqrt(rnd()) : w;
            const float a = rnd() * 2 * engine::kPi;
            at = {r * std::cos(a), r * std::sin(a)};
        } else {
            at = {(rnd() - 0.5f) * w, (rnd() - 0.5f) * h};
        }
    }
    const float speed = drawn(kLineSpeed);
    const float dir = engine::degToRad(drawn(kLineDirection));
    engine::Vec2 v{speed * std::cos(dir), speed * std::sin(dir)};
    if (d.worldSpace) {
        const engine::Mat4 w = nodeToWorldTransform();
        const engine::Vec2 origin = w.transformPoint(engine::Vec2{0, 0});
        at = w.transformPoint(at);
        // Transforming the velocity as a point also adds the node's position; subtracting the
        // transformed origin leaves only rotation and scale.
        v = w.transformPoint(v) - origin;
    }
    p.pos = at;
    p.velocity = v;
    p.rotation = d.randomRotation ? rnd() * 360 : 0;
    p.spinSign = d.randomSpinDirection && rnd() < 0.5f ? -1.0f : 1.0f;
    p.flipX = d.extraFlags[0] && rnd() < 0.5f;
    p.flipY = d.extraFlags[1] && rnd() < 0.5f;
    if (o.textureMode == TextureMode::Cells && !o.cells.empty()) {
        const int n = static_cast<int>(o.cells.size());
        // In order, 4 cells give 0, 1, 2, 3, 0 by birth count.
        p.cell = o.cellsInOrder ? births_ % n : engine::Random::shared().uniformInt(0, n - 1);
    }
    // Drawn once and kept for the whole life, so a varied value does not jitter from step to step.
    for (int type : kLifeLines) {
        const SampledLine& l = o.lines[static_cast<size_t>(type)];
        p.offset[static_cast<size_t>(type)] = l.variance == 0 ? 0 : vary(0, l.variance);
    }
    ++births_;
    ++liveCount_;
    if (d.subEmitterTrigger == 0) startCopies(slot, toNodeSpace(p.pos));
}

void ParticleSystemExtend::startCopies(size_t slot, engine::Vec2 at) {
    for (auto& [name, list] : subSystems) {
        // The budget may have granted fewer copies than slots; particles in the slots beyond them
        // have none.
        if (slot >= list.size()) continue;
        ParticleSystemExtend* copy = list[slot].get();
        copy->setPosition(at);
        // Also lifts the pause the copy was waiting in, and drops particles it still had from an
        // earlier use.
        copy->resetSystem();
    }
}

void ParticleSystemExtend::placeCopies(size_t slot, engine::Vec2 at) {
    for (auto& [name, list] : subSystems)
        if (slot < list.size()) list[slot]->setPosition(at);
}

void ParticleSystemExtend::killParticle(size_t slot) {
    Particle& p = particles_[slot];
    // A second kill would put the slot on the free list twice and lower the count again.
    if (!p.alive) return;
    p.alive = false;
    --liveCount_;
    freeSlots_.push_back(slot);
    if (!particleData_) return;
    if (particleData_->subEmitterTrigger == 1) {
        startCopies(slot, toNodeSpace(p.pos));
    } else {
        // The particle's copies stop making new particles; theirs run out.
        for (auto& [name, list] : subSystems)
            if (slot < list.size()) list[slot]->stopSystem();
    }
}

void ParticleSystemExtend::update(float dt) {
    if (!updating_ || !particleData_) return;
    // Events and finish callbacks can release this emitter while the step is still running.
    auto self = engine::keepAlive(this);
    const ParticleData& d = *particleData_;

    // Emission.
    if (active_ && !paused_) {
        if (startSoundDue_) {
            startSoundDue_ = false;
            if (!d.startSound.empty()) engine::Director::instance().audio().play2d(d.startSound, false, 1.0f, nullptr);
        }
        // Events fire when their time lies from `before` up to, but not including, the new time,
        // so consecutive steps do not fire one twice.
        const float before = elapsed_;
        elapsed_ += dt;
        for (const EventData& e : d.emitterEvents)
            if (e.trigger >= before && e.trigger < elapsed_) ExtendParticleDataManager::fireEvent(e, this);
        if (d.emissionMode == 1) {
            if (burstPending_) {
                burstPending_ = false;
                // Fills the free slots at once, one time per run.
                for (int i = totalParticles() - liveCount_; i > 0; --i) emitOne();
            }
        } else {
            const EmitterOptions& o = *options_;
            // Without a rate line, the slots are spread over one particle life: 100 slots and a
            // life of 2 give 50 per second.
            const float rate = o.lines[kLineEmissionRate].present
                                   ? std::max(0.0f, o.value(kLineEmissionRate, emitterTime()))
                                   : static_cast<float>(totalParticles()) / std::max(0.001f, o.value(kLineLife, 0));
            // Fractions carry over: 30 per second over 0.05 seconds owes 1.5, so one is emitted
            // and 0.5 waits.
            emitCounter_ += rate * dt;
            while (emitCounter_ >= 1 && liveCount_ < totalParticles()) {
                emitOne();
                emitCounter_ -= 1;
            }
            // While full, the debt stops at one particle, so no flood follows when slots come
            // free.
            if (liveCount_ >= totalParticles()) emitCounter_ = std::min(emitCounter_, 1.0f);
        }
        if (d.duration >= 0 && elapsed_ >= d.duration) {
            ++runsDone_;
            // A negative repeat count runs without end. Counts of 0 and 1 both give a single run,
            // since runsDone_ is already 1 here.
            if (d.repeatCount < 0 || runsDone_ < d.repeatCount) {
                elapsed_ = 0;
                burstPending_ = true;
            } else {
                active_ = false;
            }
        }
    }

    // Particles.
    const EmitterOptions& o = *options_;
    // Particles born in this step are advanced by it too.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        if (!p.alive) continue;
        const float before = p.age / p.life;
        p.age += dt;
        if (p.age >= p.life) {
            // The last step fires every event from `before` on, so one set at the very end of life
            // is not lost.
            for (const EventData& e : d.particleEvents)
                if (e.trigger >= before) ExtendParticleDataManager::fireEventAt(e, this, toNodeSpace(p.pos));
            killParticle(i);
            continue;
        }
        const float t = p.age / p.life;
        auto line = [&](int type) { return o.lifeValue(type, t, p.age, p.offset[static_cast<size_t>(type)]); };
        // Velocity changes before position, so this step's gravity already acts on the move below.
        p.velocity.x += line(kLineGravityX) * dt;
        p.velocity.y += line(kLineGravityY) * dt;
        if (o.lines[kLineDrag].present) {
            // Floored at zero so strong drag stops a particle instead of turning it back: drag 12
            // over 0.1 seconds would give -0.2.
            const float keep = std::max(0.0f, 1 - line(kLineDrag) * dt);
            p.velocity = p.velocity * keep;
        }
        p.pos += p.velocity * dt;
        if (d.orientToMotion) {
            // A particle at rest has no direction and keeps its last rotation.
            if (p.velocity.x != 0 || p.velocity.y != 0)
                p.rotation = -std::atan2(p.velocity.y, p.velocity.x) * 180 / engine::kPi;
        } else {
            p.rotation += line(kLineSpin) * p.spinSign * dt;
        }
        for (const EventData& e : d.particleEvents)
            if (e.trigger >= before && e.trigger < t) ExtendParticleDataManager::fireEventAt(e, this, toNodeSpace(p.pos));
        if (d.subEmitterTrigger == 0 && d.subEmittersFollow && !subSystems.empty()) placeCopies(i, toNodeSpace(p.pos));
    }

    // Tested after the particles, so the death of the last one can finish the emitter in the same
    // step.
    if (!isBusy()) finish();
}

void ParticleSystemExtend::finish() {
    // Cleared before the callbacks, so a callback that resets the emitter can switch updating on
    // again.
    updating_ = false;
    unscheduleUpdate();
    // A copy gives no signals and stays in place until startCopies resets it for its slot.
    if (subCopy_) return;
    if (onStopped) onStopped();
    if (!particleData_ || !particleData_->removeWhenFinished) return;
    if (onDead) onDead();
    if (manager_ && manager_->hideFinishedEmitters) setVisible(false);
    else removeFromParent();
}
