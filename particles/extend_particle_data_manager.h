// ExtendParticleDataManager: one loaded effect file. Owns the tables (see
// particle_data.h), the base folder its textures are found in, and the
// `hideFinishedEmitters` setting; makes effect groups by name, motion-path
// actions for the nodes of an effect, and looks up textures and spawn zones
// for the emitters. Also holds the process-wide registry of effect-event
// handlers and `ParticleDebugShowOpacity`.
//
// Lifetime: reference counted; every group, layer and emitter made from it
// holds it, so it lives as long as any of them. Main thread only.
// Loading never throws: a file that cannot be read or is malformed is logged
// (file name and byte offset) and leaves the tables empty.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "particles/emitter_options.h"
#include "particles/particle_budget.h"
#include "particles/particle_data.h"
#include "platform/engine/action.h"
#include "platform/engine/node.h"
#include "platform/engine/ref.h"
#include "platform/engine/texture.h"

// Square markers of groups (white) and layers (green) at this opacity; 0
// shows none. 50 until an effect file is loaded, which sets it to 0. It stays
// process-wide because a load turns the markers off for every group made
// afterwards, whichever file makes them.
extern int ParticleDebugShowOpacity;
constexpr int kParticleDebugShowOpacityAtStart = 50;
// Back to the start value, as in a fresh process (between tests).
void resetParticleDebugShowOpacity();

// (event type, eventName, intValue, floatValue, eventText, node, owner group, x, y)
using ParticleEventCallBack = std::function<void(int, const std::string&, int, float, const std::string&,
                                                 engine::Node*, ParticleGroup*, float, float)>;

// Tag of the motion-path action on a node, stopped by a reset.
constexpr int kPathActionTag = 345;
// Tag of a group made by a group event.
constexpr int kEventGroupTag = 678;

class ExtendParticleDataManager : public engine::RefCounted {
public:
    static engine::Ref<ExtendParticleDataManager> create();
    static engine::Ref<ExtendParticleDataManager> createWithFile(const std::string& path);
    // A manager over tables already in memory (base folder for textures given).
    static engine::Ref<ExtendParticleDataManager> createWithTables(ParticleTables tables,
                                                                   const std::string& baseFolder);

    bool initWithFile(const std::string& path);

    const ParticleTables& tables() const { return tables_; }
    const std::string& baseFolder() const { return baseFolder_; }
    bool hideFinishedEmitters = true;
    // The budget every group made from now on gets (particle_budget.h).
    ParticleBudgetLimits particleBudget;

    // --- Records ---
    const ParticleData* getParticleDataByNamePath(const std::string& namePath) const;
    bool isParticleGroupExist(const std::string& name) const;
    // The first group in name order, "" when there is none.
    std::string firstGroupName() const;
    engine::Ref<ParticleGroup> createParticleGroupByName(const std::string& name);
    engine::Ref<ParticleGroup> createParticleGroupByName(const std::string& name, engine::Vec2 position);
    bool isPackedDataExist(const std::string& name) const;
    const PackedTextureData* getPackedData(const std::string& name) const;
    const ClipTextureData* getParticleClipTextureData(const std::string& name) const;
    const DynamicTextureData* getParticleDynamicTextrueData(const std::string& name) const;
    // A random point of the zone (an offset from the zone's centre, y up),
    // or false when the zone does not exist or has no points.
    bool getRandomCustomParticleCreateZoneData(const std::string& name, engine::Vec2& out) const;
    // The texture of an image named by the file, looked up in the base folder
    // first; null when it cannot be loaded.
    engine::Ref<engine::Texture> textureFor(const std::string& file) const;
    // The compiled options of a particle record, shared by every emitter of
    // it; `recompile` reads the record again (an editor changed it). Null
    // without a record.
    std::shared_ptr<const EmitterOptions> emitterOptions(const std::string& namePath, bool recompile);

    // --- Motion paths ---
    bool isPathDataExist(const std::string& pathName) const;
    static engine::Ref<engine::TimedAction> createEaseAction(EaseType ease, engine::Ref<engine::TimedAction> action);
    engine::Ref<engine::TimedAction> getPathAction(const std::string& pathName, engine::Node* node) const;
    void runPathToNode(const std::string& pathName, engine::Node* node);

    // --- Effect events (process-wide) ---
    // Files the handler unless one is already filed under the type.
    static void registGlobleParticleEventCallBack(int type, ParticleEventCallBack handler);
    static const ParticleEventCallBack* getGlobleParticleEventCallBack(int type);
    // Drops every handler (for tests, and for a process that unloads effects).
    static void clearGlobleParticleEventCallBacks();
    // Fires an event as a path point or a particle does: the handler of its
    // type with the node's position in its owner group's parent.
    static void fireEvent(const EventData& event, engine::Node* node);
    // As fireEvent, at a given point of the node's space.
    static void fireEventAt(const EventData& event, engine::Node* node, engine::Vec2 local);

private:
    ExtendParticleDataManager() = default;
    engine::Ref<ParticleGroup> buildGroup(const std::string& name, const engine::Vec2* at);
    float vary(float value, float variance) const;

    ParticleTables tables_;
    std::string baseFolder_;
    std::map<std::string, std::shared_ptr<const EmitterOptions>> options_;
};
