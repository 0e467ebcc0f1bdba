// The tables of an effect file as plain data: packed textures, the editor
// records of groups, layers and emitter trees, particle records, custom spawn
// zones, clip and sequence textures and motion paths. The reader fills them,
// the writer and the JSON description produce them, the runtime plays them.
// Every table is an ordered map by name (name order is the order "first"
// means). README.md of this folder gives the meaning of every field.
//
// Plain values: no engine state, no allocation beyond the containers. The
// create functions of the editor records are defined with the runtime
// (editor_data.cpp); the file tools only use the data.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

class ExtendParticleDataManager;
class ParticleGroup;
class ParticleLayer;
class ParticleSystemExtend;

// Effect files come in format versions 100 to 106; later fields are gated on
// the version.
constexpr int kParticleFormatMin = 100;
constexpr int kParticleFormatMax = 106;

// One rectangle of a packed-texture frame, pixels, y down from the top-left.
struct PackedRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PackedRect&) const = default;
};

struct PackedTextureData {
    std::string name;
    std::string texture;  // image file, relative to the manager's base folder
    std::map<std::string, std::vector<PackedRect>> frames;
    bool operator==(const PackedTextureData&) const = default;
};

// One editor emitter and the emitters below it.
struct ParticleEmitterEditorData {
    std::string name;
    std::string namePath;  // parent's name path, a backslash, the name
    float x = 0, y = 0;
    int32_t zOrder = 0;
    std::string pathName;  // motion path (files above version 102)
    std::map<std::string, ParticleEmitterEditorData> children;

    bool operator==(const ParticleEmitterEditorData&) const = default;

    // top: builds the emitter and its sub-emitter records into it and
    // returns it; otherwise only collects the name paths below into
    // `descendants` and returns null.
    engine::Ref<ParticleSystemExtend> createParticleEmitter(std::vector<std::string>& descendants,
                                                            ParticleGroup* group, bool top,
                                                            ExtendParticleDataManager* manager) const;
};

struct ParticleLayerEditorData {
    std::string name;
    std::string note;  // the layer's second text (kept, no meaning)
    float x = 0, y = 0;
    int32_t zOrder = 0;
    std::string pathName;
    std::map<std::string, ParticleEmitterEditorData> emitters;

    bool operator==(const ParticleLayerEditorData&) const = default;

    engine::Ref<ParticleLayer> createParticleLayer(const std::string& groupName, ParticleGroup* group,
                                                   ExtendParticleDataManager* manager) const;
};

struct ParticleGroupEditorData {
    std::string name;
    std::string note;  // the group's second text (kept, no meaning)
    float x = 0, y = 0;
    int32_t zOrder = 0;
    std::string pathName;
    std::map<std::string, ParticleLayerEditorData> layers;
    bool operator==(const ParticleGroupEditorData&) const = default;
};

// One effect event (of a path point or a particle record).
struct EventData {
    float eventType = 0;  // 0 sound, 1 group
    float trigger = 0;
    std::string eventName;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string eventText;
    bool operator==(const EventData&) const = default;
};

// Renderer-side blend factors of a particle record (the classic graphics
// library's codes are converted on load).
enum class BlendFactor : uint8_t {
    Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha,
    DstAlpha, OneMinusDstAlpha, DstColor, OneMinusDstColor, SrcAlphaSaturate,
};
// The factor of a code; false (and `out` untouched) for an unknown code.
bool blendFactorFromCode(int code, BlendFactor& out);

// What a particle property does over time (types of the time lines).
enum TimeLineType : int16_t {
    kLineEmissionRate = 0,  // particles per second (emitter time)
    kLineLife = 1,          // seconds (emitter time, drawn at birth)
    kLineSpeed = 2,         // units per second (emitter time, drawn at birth)
    kLineDirection = 3,     // degrees, 0 right, 90 up (emitter time, drawn at birth)
    kLineGravityX = 4,      // units per second squared (particle life)
    kLineGravityY = 5,
    kLineSize = 6,          // units (particle life)
    kLineSpin = 7,          // degrees per second, clockwise (particle life)
    kLineRed = 8,           // 0..255 (particle life)
    kLineGreen = 9,
    kLineBlue = 10,
    kLineAlpha = 11,
    kLineSpawnWidth = 12,   // units (emitter time): box width or circle radius
    kLineSpawnHeight = 13,  // units (emitter time): box height
    kLineAspect = 14,       // height / width of a particle (particle life)
    kLineDrag = 15,         // velocity lost per second, 0..1 (particle life)
    kLineTypeCount = 16,
};

// Points (time, value) over normalised time 0..1, `variance` added once per
// particle (± variance), `period` > 0 makes the line repeat every `period`
// seconds of age instead of spanning the particle's life.
struct TimeLineData {
    int16_t type = 0;
    float variance = 0;
    float period = 0;
    std::vector<std::pair<float, float>> points;
    bool operator==(const TimeLineData&) const = default;
};

// One emitter's particle record, fields in file order.
struct ParticleData {
    // Texts.
    std::string name;         // 1: display name
    std::string namePath;     // 2: the key, the emitter's name path
    std::string pathName;     // 3: motion path run again by a reset
    std::string textureFile;  // 4: image file
    std::string packedName;   // 5 (above 105): packed texture
    std::string frameName;    // 6: packed frame, or a clip or sequence texture
    std::string zoneName;     // 7 (above 100): custom spawn zone
    // Second field group.
    bool worldSpace = false;        // particles stay where they were born
    bool orientToMotion = false;    // a particle turns along its velocity
    int8_t emissionMode = 0;        // 0 continuous, 1 one burst per run
    int8_t spawnShape = 0;          // 0 box, 1 disc, 2 ring
    int32_t totalParticles = 0;     // live particles at most, and per-slot copies
    float duration = -1;            // seconds of emission per run; < 0 forever
    int32_t repeatCount = 1;        // runs; < 0 forever
    int8_t subEmitterTrigger = 0;   // 0 copies start at birth, 1 at death
    bool randomRotation = false;    // particles start at a random angle
    bool removeWhenFinished = false;
    bool subEmittersFollow = true;  // copies follow their particle
    // Blend (the codes as in the file and the factors they give).
    int16_t srcBlendCode = 0x0302;  // source alpha
    int16_t dstBlendCode = 0x0303;  // one minus source alpha
    BlendFactor srcBlend = BlendFactor::SrcAlpha;
    BlendFactor dstBlend = BlendFactor::OneMinusSrcAlpha;
    bool randomSpinDirection = false;
    // Above 100.
    int8_t clipOrder = 0;  // 0 random clip cell per particle, 1 in birth order
    // Above 104: flip x at random, flip y at random, sequence spread over
    // the life, then four kept without meaning.
    std::array<bool, 7> extraFlags{};
    // Above 101.
    std::string startSound;  // text 8: played at every (re)start
    std::vector<EventData> emitterEvents;   // trigger: seconds into a run
    std::vector<EventData> particleEvents;  // trigger: fraction of a life
    std::map<int16_t, TimeLineData> timeLines;

    bool operator==(const ParticleData&) const = default;
};

// A custom spawn zone: points packed x << 16 | y (pixels, y down) in a
// width x height area centred on the emitter.
struct CustomZoneData {
    std::string name;
    float width = 0, height = 0;
    std::vector<int32_t> points;
    bool operator==(const CustomZoneData&) const = default;
};

// An image cut into columns x rows cells; a particle shows one cell.
struct ClipTextureData {
    std::string name;
    std::string texture;
    int32_t columns = 1, rows = 1;
    bool operator==(const ClipTextureData&) const = default;
};

// An image cut into square cells `columns` across, played as frames
// (cell index, hold in milliseconds).
struct DynamicTextureData {
    std::string name;
    std::string texture;
    int8_t columns = 1;
    bool loop = true;
    std::vector<std::pair<int16_t, int16_t>> frames;
    bool operator==(const DynamicTextureData&) const = default;
};

using EaseType = uint8_t;

struct PathPointData {
    int32_t moveKind = 0;  // 0 straight move, 1 cubic Bezier curve
    float duration = 0, durationVariance = 0;
    EaseType moveEase = 0;
    engine::Vec3 target, targetVariance;
    engine::Vec3 control1, control1Variance;
    engine::Vec3 control2, control2Variance;
    bool rotateRelative = false, rotateEnabled = false;
    EaseType rotateEase = 0;
    engine::Vec3 rotateAngles, rotateVariance;
    bool scaleRelative = false, scaleEnabled = false;
    EaseType scaleEase = 0;
    engine::Vec3 scaleFactors{1, 1, 1}, scaleVariance;
    bool skewRelative = false, skewEnabled = false;
    EaseType skewEase = 0;
    engine::Vec2 skewAngles, skewVariance;
    std::vector<EventData> events;
    bool operator==(const PathPointData&) const = default;
};

struct PathData {
    std::string pathName;
    bool loopForever = false;
    int32_t repeatCount = 1;
    bool freshEachRun = false;
    engine::Vec3 startOffset, startVariance;
    EaseType pathEase = 0;
    std::vector<PathPointData> points;
    bool operator==(const PathData&) const = default;
};

// Everything one effect file holds.
struct ParticleTables {
    int version = kParticleFormatMax;
    std::string header;  // the text of files above version 104
    std::map<std::string, PackedTextureData> packed;
    std::map<std::string, ParticleGroupEditorData> groups;
    std::map<std::string, ParticleData> particles;
    std::map<std::string, CustomZoneData> zones;
    std::map<std::string, ClipTextureData> clips;
    std::map<std::string, DynamicTextureData> sequences;
    std::map<std::string, PathData> paths;

    bool operator==(const ParticleTables&) const = default;
    bool empty() const {
        return packed.empty() && groups.empty() && particles.empty() && zones.empty() && clips.empty() &&
               sequences.empty() && paths.empty();
    }
};
