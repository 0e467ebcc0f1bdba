// ParticleSystemExtend: one emitter of an effect, and its particles.
//
// Tree side: the emitter's record (`namePath` is the key of its particle
// record), its sub-emitters (`subSystems`: for each sub-emitter name one copy
// per particle slot), the finish signals `onStopped` / `onDead` its layer
// listens to, and the editor operations by name path.
//
// Simulation side (particle_update.cpp): emission over the emitter's runs,
// particles with life, speed and direction, gravity, drag, size, colour and
// alpha over their time lines, spin, spawn shapes and custom zones, emitter
// and particle events; the copies of a slot follow its particle (or burst
// where it died). ParticleSystemQuadExtend draws the particles as textured
// quads. README.md of this folder maps every record field to its effect.
//
// Finishing: when emission is over (its runs used up, or stopSystem), no
// particle of its own lives and no copy is still busy, the emitter stops
// updating and calls onStopped; with the record's remove flag it then calls
// onDead and hides (manager's hideFinishedEmitters) or leaves its parent.
// A sub-emitter copy only goes idle: its slot starts it again.
//
// Lifetime: the scene graph owns emitters; copies are children of their
// emitter and also held in `subSystems`. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "particles/emitter_options.h"
#include "particles/particle_budget.h"
#include "particles/particle_node.h"

class ExtendParticleDataManager;

// Live particles of one emitter at most (a larger record count is cut).
constexpr int kMaxParticlesPerEmitter = 65536;

struct Particle {
    engine::Vec2 pos;       // emitter space, or world space for world-space records
    engine::Vec2 velocity;  // units per second
    float age = 0, life = 1;
    float rotation = 0;     // degrees, clockwise
    float spinSign = 1;
    int cell = 0;
    bool alive = false;
    bool flipX = false, flipY = false;
    // The particle's own variance draw of each life time line.
    std::array<float, kLineTypeCount> offset{};
};

class ParticleSystemExtend : public ParticleNode {
public:
    using SubSystemList = std::vector<engine::Ref<ParticleSystemExtend>>;

    // A drawn emitter (ParticleSystemQuadExtend) initialised from the record
    // at namePath; null when no record has it.
    static engine::Ref<ParticleSystemExtend> createWithExtendParticalDataNamePath(const std::string& namePath,
                                                                               ExtendParticleDataManager* manager);
    ~ParticleSystemExtend() override;

    // False when the manager holds no particle record for the name path.
    bool initWithExtendParticalDataNamePath(const std::string& namePath);

    ExtendParticleDataManager* manager() const { return manager_.get(); }
    std::string namePath;
    const ParticleData* particleData() const { return particleData_; }
    std::unordered_map<std::string, SubSystemList> subSystems;
    std::function<void()> onDead;
    std::function<void()> onStopped;

    void addParticleSystem(const std::vector<std::string>& parts, int zOrder);
    void refreshBaseOptionsFromExtendParticleData(const std::vector<std::string>& parts);
    // Re-reads this emitter's options from its record.
    void refreshBaseOptions();
    // Reads the options once, shared with the emitters of the same record.
    void takeOptions(bool recompile);

    void resetSystem();
    void start() { resetSystem(); }
    void stopSystem();
    void stop() { stopSystem(); }
    void pauseEmissions() { paused_ = true; }
    void resumeEmissions() { paused_ = false; }
    bool emissionsPaused() const { return paused_; }
    bool isActive() const { return active_; }
    bool isFull() const { return liveCount_ == totalParticles(); }
    // The particle slots this emitter was granted: its record's total count
    // (cut to kMaxParticlesPerEmitter), or what its group's budget had left;
    // 0 without a record.
    int totalParticles() const { return slots_; }
    int particleCount() const { return liveCount_; }
    // Whether the update still runs (false once finished).
    bool isUpdating() const { return updating_; }
    // Whether this emitter, or any copy below it, has work left.
    bool isBusy() const;
    bool isSubEmitterCopy() const { return subCopy_; }
    const std::vector<Particle>& particles() const { return particles_; }
    const EmitterOptions& options() const { return *options_; }

    // Every emitter in a running scene, in order of entering.
    static const std::vector<ParticleSystemExtend*>& getAllParticleSystems();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    explicit ParticleSystemExtend(ExtendParticleDataManager* manager);

private:
    friend class ParticleSystemQuadExtend;
    void addParticleSystemBelow(const std::vector<std::string>& parts, int zOrder);
    void makeCopies(const std::string& child, const std::string& path, int zOrder);
    // Takes this emitter's slots from the budget (giving back what it held).
    void grantSlots();
    void emitOne();
    void killParticle(size_t slot);
    void startCopies(size_t slot, engine::Vec2 at);
    void placeCopies(size_t slot, engine::Vec2 at);
    engine::Vec2 toNodeSpace(engine::Vec2 p) const;
    void finish();
    float emitterTime() const;

    engine::Ref<ExtendParticleDataManager> manager_;
    const ParticleData* particleData_ = nullptr;
    // Shared by every emitter of one record (copies are many).
    std::shared_ptr<const EmitterOptions> options_;
    std::vector<Particle> particles_;
    std::vector<size_t> freeSlots_;
    int liveCount_ = 0;
    int births_ = 0;
    float elapsed_ = 0;       // seconds into the current run
    float emitCounter_ = 0;   // particles owed by the emission rate
    int runsDone_ = 0;
    bool burstPending_ = true;
    bool paused_ = false;
    bool active_ = true;
    bool updating_ = true;
    bool subCopy_ = false;
    bool quietReset_ = false;  // a reset from the parent plays no start sound
    bool startSoundDue_ = true;  // played by the first update that emits
    // The budget of the group (or of this emitter alone), what it granted.
    std::shared_ptr<ParticleBudget> budget_;
    int slots_ = 0;
    bool holdsCopy_ = false;  // a copy counted in the budget's copies
};

class ParticleSystemQuadExtend : public ParticleSystemExtend {
public:
    static engine::Ref<ParticleSystemQuadExtend> create(ExtendParticleDataManager* manager);
    void draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity, engine::Color3B color) override;

private:
    explicit ParticleSystemQuadExtend(ExtendParticleDataManager* manager) : ParticleSystemExtend(manager) {}
};
