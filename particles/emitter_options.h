// EmitterOptions: what an emitter plays, compiled from its particle record:
// each time line sampled into a table for a cheap lookup, the renderer blend
// mode, the texture and its cells, the spawn shape. Rebuilt whenever the
// emitter re-reads its record. Plain data plus the texture it holds.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "particles/particle_data.h"
#include "platform/engine/math.h"
#include "platform/engine/render.h"
#include "platform/engine/texture.h"

// A time line sampled at kSamples points over 0..1.
struct SampledLine {
    static constexpr int kSamples = 64;
    bool present = false;
    bool constant = true;
    float variance = 0;
    float period = 0;
    std::array<float, kSamples> values{};

    static SampledLine from(const TimeLineData& line);
    // The value at t (clamped to 0..1).
    float at(float t) const {
        if (constant) return values[0];
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const float f = t * (kSamples - 1);
        const int i = static_cast<int>(f);
        if (i >= kSamples - 1) return values[kSamples - 1];
        const float w = f - static_cast<float>(i);
        return values[static_cast<size_t>(i)] + (values[static_cast<size_t>(i) + 1] - values[static_cast<size_t>(i)]) * w;
    }
};

// Where a particle's picture comes from.
enum class TextureMode : uint8_t {
    Whole,     // the whole image (a file, or the built-in soft dot)
    Cells,     // one cell per particle (packed rectangles or a clip grid)
    Sequence,  // cells played over the particle's age
};

struct EmitterOptions {
    // Lines missing from the record take these constants.
    static float defaultValue(int type);

    std::array<SampledLine, kLineTypeCount> lines;
    engine::Blend blend = engine::Blend::Alpha;
    engine::Ref<engine::Texture> texture;
    TextureMode textureMode = TextureMode::Whole;
    std::vector<engine::Rect> cells;  // pixels, y down
    bool cellsInOrder = false;
    // Sequence: (cell index, end time in seconds) in order, total length.
    std::vector<std::pair<int, float>> sequence;
    float sequenceLength = 0;
    bool sequenceLoop = true;
    bool sequenceOverLife = false;

    float value(int type, float t) const {
        const SampledLine& l = lines[static_cast<size_t>(type)];
        return l.present ? l.at(t) : defaultValue(type);
    }
    // A particle's value of a life line: at `t` (its age over its life), or
    // at its age within the line's period, plus its own variance draw.
    float lifeValue(int type, float t, float age, float offset) const {
        const SampledLine& l = lines[static_cast<size_t>(type)];
        if (!l.present) return defaultValue(type);
        const float lt = l.period > 0 ? std::fmod(age, l.period) / l.period : t;
        return l.at(lt) + offset;
    }
};

class ExtendParticleDataManager;

// Compiles the record (textures through the manager, which may be null: then
// the built-in dot). Never fails: a missing texture or table falls back to
// the dot and is logged.
EmitterOptions compileEmitterOptions(const ParticleData& record, const ExtendParticleDataManager* manager);

// The renderer blend mode of a record's factors: destination One adds light,
// anything else is drawn as straight alpha.
engine::Blend blendModeFor(BlendFactor src, BlendFactor dst);

// The built-in soft round dot (32 x 32), made once.
engine::Ref<engine::Texture> softDotTexture();
