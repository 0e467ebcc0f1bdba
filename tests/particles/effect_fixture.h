// Shared helpers of the particle tests: a table set with every field away
// from its default, what a file of an older version keeps of it, a byte
// builder for hand-made files, a log capture, and a headless world that
// loads tables into a manager.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_data.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"

namespace fx {

// Every table filled, every field set to something other than its default.
ParticleTables richTables();
// The tables as a file of `version` carries them (later fields at their defaults).
ParticleTables keptByVersion(ParticleTables t, int version);

// A particle record with the given key and a few basic fields.
ParticleData record(const std::string& key, int count, float duration, bool remove);
// A group "g" with layer "l" holding the given top emitters (no children).
ParticleGroupEditorData group(const std::vector<std::string>& emitters);

// Big-endian bytes, as the effect file holds them.
struct Bytes {
    std::string b;
    Bytes& i16(int v);
    Bytes& i32(int64_t v);
    Bytes& le32(int32_t v);
    Bytes& i8(int v);
    Bytes& jfloat(int exponent, int32_t value);
    Bytes& text(const std::string& s);
    Bytes& raw(const std::string& s);
};

struct LogCapture {
    LogCapture();
    ~LogCapture();
    std::vector<std::pair<engine::log::Level, std::string>> lines;
    bool has(const std::string& part) const;
    int warnings() const;
};

// A headless platform, an emptied event-handler registry and no debug
// markers (ParticleDebugShowOpacity 0, reset to its start value afterwards).
struct World {
    World();
    ~World();
    headless::HeadlessPlatform platform;
    // Writes bytes to a file in the writable folder and returns its path.
    std::string writeFile(const std::string& name, const std::string& bytes);
    // Runs frames for `seconds`.
    void run(double seconds) { platform.advance(seconds); }
    engine::Scene* scene() { return platform.director().runningScene(); }
};

}  // namespace fx
