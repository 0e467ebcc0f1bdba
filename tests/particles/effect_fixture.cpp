// The particle tests' shared helpers.
#include "effect_fixture.h"

#include <fstream>

#include "platform/engine/director.h"
#include "platform/engine/scene.h"

namespace fx {

ParticleData record(const std::string& key, int count, float duration, bool remove) {
    ParticleData d;
    d.namePath = key;
    // A key without a backslash is its own name: rfind then gives npos, and adding 1 wraps to 0.
    // "g\l\e" gives "e".
    d.name = key.substr(key.rfind('\\') + 1);
    d.totalParticles = count;
    d.duration = duration;
    d.repeatCount = 1;
    d.removeWhenFinished = remove;
    return d;
}

// The paths have the form "g\l\<emitter>", which is the key a matching record() needs. A name
// given twice yields one emitter, since the map entry is overwritten.
ParticleGroupEditorData group(const std::vector<std::string>& emitters) {
    ParticleGroupEditorData g;
    g.name = "g";
    ParticleLayerEditorData l;
    l.name = "l";
    for (const std::string& e : emitters) {
        ParticleEmitterEditorData r;
        r.name = e;
        r.namePath = "g\\l\\" + e;
        l.emitters[e] = r;
    }
    g.layers["l"] = l;
    return g;
}

// Tables with nearly every field set, as the newest version that keptByVersion() knows can hold
// them. Mostly distinct values make a lost or swapped field show up in a comparison.
ParticleTables richTables() {
    ParticleTables t;
    t.version = 106;
    t.header = "made by hand";
    PackedTextureData p;
    p.name = "pack";
    p.texture = "pack.png";
    // The negative offset and 65535 test the signs: read as a signed 16-bit number, 65535 would
    // come back as -1.
    p.frames["a"] = {{-3, 4, 16, 8}, {20, 65535, 1, 2}};
    p.frames["b"] = {};
    t.packed["pack"] = p;

    // The tree is built from the innermost node outwards, because each assignment into a map
    // copies the node. A change made to b after it is stored in a would not reach the tables.
    ParticleEmitterEditorData b;
    b.name = "b";
    b.namePath = "g\\l\\e\\a\\b";
    b.x = -1.5f;
    b.pathName = "p";
    ParticleEmitterEditorData a;
    a.name = "a";
    a.namePath = "g\\l\\e\\a";
    a.y = 2.25f;
    a.zOrder = -2;
    a.children["b"] = b;
    ParticleEmitterEditorData e;
    e.name = "e";
    e.namePath = "g\\l\\e";
    e.x = 10;
    e.y = -20.5f;
    e.zOrder = 3;
    e.pathName = "p";
    e.children["a"] = a;
    ParticleLayerEditorData l;
    l.name = "l";
    l.note = "layer note";
    l.x = 1;
    l.y = 2;
    l.zOrder = 4;
    l.pathName = "p";
    l.emitters["e"] = e;
    ParticleGroupEditorData g;
    g.name = "g";
    g.note = "group note";
    g.x = 100.5f;
    g.y = -7;
    g.zOrder = 9;
    g.pathName = "p";
    g.layers["l"] = l;
    t.groups["g"] = g;

    ParticleData d;
    d.name = "e";
    d.namePath = "g\\l\\e";
    d.pathName = "p";
    d.textureFile = "dot.png";
    d.packedName = "pack";
    d.frameName = "a";
    d.zoneName = "zone";
    d.worldSpace = true;
    d.orientToMotion = true;
    d.emissionMode = 1;
    d.spawnShape = 2;
    d.totalParticles = 30;
    d.duration = 1.25f;
    d.repeatCount = 3;
    d.subEmitterTrigger = 1;
    d.randomRotation = true;
    d.removeWhenFinished = true;
    d.subEmittersFollow = false;
    d.srcBlendCode = 1;
    d.dstBlendCode = 1;
    d.srcBlend = BlendFactor::One;
    d.dstBlend = BlendFactor::One;
    d.randomSpinDirection = true;
    d.clipOrder = 1;
    d.extraFlags = {true, false, true, false, false, true, true};
    d.startSound = "pop.mp3";
    d.emitterEvents = {{1, 0.5f, "g", 7, 2.5f, "t1"}};
    d.particleEvents = {{0, 1, "", -3, -0.125f, "sound.mp3"}, {1, 0.25f, "x", 0, 0, ""}};
    d.timeLines[kLineSize] = {kLineSize, 2.5f, 0, {{0, 10}, {0.5f, 30}, {1, 5}}};
    d.timeLines[kLineAlpha] = {kLineAlpha, 0, 0.75f, {{0, 255}}};
    t.particles[d.namePath] = d;
    // The record for the nested node a, with a negative duration and a time line without points.
    // Its key must equal that node's namePath; node b gets no record.
    ParticleData child = record("g\\l\\e\\a", 2, -1, false);
    child.timeLines[kLineLife] = {kLineLife, 0, 0, {}};
    t.particles[child.namePath] = child;

    t.zones["zone"] = {"zone", 40, 30, {0x00050006, -1, 123456}};
    t.clips["clip"] = {"clip", "clip.png", 4, 2};
    t.sequences["seq"] = {"seq", "seq.png", 3, false, {{0, 100}, {2, -5}}};

    PathData path;
    path.pathName = "p";
    path.loopForever = true;
    path.repeatCount = 4;
    path.freshEachRun = true;
    path.startOffset = {1, 2, 3};
    path.startVariance = {0.5f, 0, 0.25f};
    path.pathEase = 29;
    PathPointData pt;
    pt.moveKind = 1;
    pt.duration = 0.2f;
    pt.durationVariance = 0.5f;
    pt.moveEase = 3;
    // From here the point's vectors count up from 1 to 34, so each component is unique within the
    // point.
    pt.target = {1, 2, 3};
    pt.targetVariance = {4, 5, 6};
    pt.control1 = {7, 8, 9};
    pt.control1Variance = {10, 11, 12};
    pt.control2 = {13, 14, 15};
    pt.control2Variance = {16, 17, 18};
    pt.rotateRelative = true;
    pt.rotateEnabled = true;
    pt.rotateEase = 5;
    pt.rotateAngles = {19, 20, 21};
    pt.rotateVariance = {22, 23, 24};
    pt.scaleRelative = false;
    pt.scaleEnabled = true;
    pt.scaleEase = 6;
    pt.scaleFactors = {25, 26, 27};
    pt.scaleVariance = {28, 29, 30};
    pt.skewRelative = true;
    pt.skewEnabled = false;
    pt.skewEase = 7;
    pt.skewAngles = {31, 32};
    pt.skewVariance = {33, 34};
    pt.events = {{1, 0, "g", 0x01020304, 1.5f, "text"}};
    // The second point keeps its defaults, so a filled and an untouched point stand side by side.
    path.points = {pt, PathPointData{}};
    t.paths["p"] = path;
    return t;
}

// What is left of the tables at version v: a field cleared at v <= N exists from N + 1 on. Version
// 103, for example, loses the header, packed textures, extra flags and freshEachRun but keeps
// paths, zones and clips. The tables come in by value, so the caller's own stay whole.
ParticleTables keptByVersion(ParticleTables t, int v) {
    t.version = v;
    if (v <= 104) t.header.clear();
    if (v <= 105) t.packed.clear();
    for (auto& [key, d] : t.particles) {
        if (v <= 105) d.packedName.clear();
        if (v <= 100) {
            d.zoneName.clear();
            d.clipOrder = 0;
        }
        if (v <= 104) d.extraFlags = {};
        if (v <= 101) {
            d.startSound.clear();
            d.emitterEvents.clear();
            d.particleEvents.clear();
        }
    }
    if (v <= 100) t.zones.clear();
    if (v <= 101) {
        t.clips.clear();
        t.sequences.clear();
    }
    if (v <= 102) {
        t.paths.clear();
        // Emitters nest to any depth, so the function calls itself. That needs a std::function, as
        // a lambda declared with auto cannot name itself in its own body.
        std::function<void(std::map<std::string, ParticleEmitterEditorData>&)> clear =
            [&](std::map<std::string, ParticleEmitterEditorData>& m) {
                for (auto& [n, e] : m) {
                    e.pathName.clear();
                    clear(e.children);
                }
            };
        for (auto& [n, g] : t.groups) {
            g.pathName.clear();
            for (auto& [ln, l] : g.layers) {
                l.pathName.clear();
                clear(l.emitters);
            }
        }
    }
    // Only matters at 103, since below that the paths are already gone.
    if (v <= 103)
        for (auto& [n, p] : t.paths) p.freshEachRun = false;
    return t;
}

// High byte first: 258 becomes 01 02 and -3 becomes FF FD. Higher bits are dropped. Like the other
// writers it returns the object, so calls can be chained.
Bytes& Bytes::i16(int v) {
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
}
// The 64-bit parameter takes both signed and unsigned 32-bit values; the cast wraps modulo 2^32,
// so -1 and 0xFFFFFFFF write the same four bytes, high byte first.
Bytes& Bytes::i32(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((u >> s) & 0xFF));
    return *this;
}
// Low byte first, the reverse of i32(): 1 becomes 01 00 00 00.
Bytes& Bytes::le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int s = 0; s <= 24; s += 8) b.push_back(static_cast<char>((u >> s) & 0xFF));
    return *this;
}
Bytes& Bytes::i8(int v) {
    b.push_back(static_cast<char>(v));
    return *this;
}
// The caller supplies the exponent and value already split; nothing is converted from a float
// here.
Bytes& Bytes::jfloat(int exponent, int32_t value) {
    i8(exponent);
    return i32(value);
}
// The prefix counts bytes, not characters, and has 16 bits, so s must not exceed 65535 bytes.
Bytes& Bytes::text(const std::string& s) {
    i16(static_cast<int>(s.size()));
    b += s;
    return *this;
}
Bytes& Bytes::raw(const std::string& s) {
    b += s;
    return *this;
}

// The sink holds this object's address, so the capture must stay where it was built until it is
// destroyed.
LogCapture::LogCapture() {
    engine::log::setSink([this](engine::log::Level level, const std::string& tag, const std::string& msg) {
        lines.emplace_back(level, tag + ": " + msg);
    });
}
// Clears the sink rather than restoring an earlier one, so captures must not be nested.
LogCapture::~LogCapture() { engine::log::setSink({}); }
// Searches "tag: message", so part may include the tag; case matters.
bool LogCapture::has(const std::string& part) const {
    for (const auto& [level, line] : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}
int LogCapture::warnings() const {
    int n = 0;
    // Each comparison adds 0 or 1, and levels above Warn count too.
    for (const auto& [level, line] : lines) n += level >= engine::log::Level::Warn;
    return n;
}

World::World() {
    ParticleDebugShowOpacity = 0;  // no markers among the particles drawn
    // The callbacks are global, so they are cleared at both ends: a test neither inherits them nor
    // leaves its own behind.
    ExtendParticleDataManager::clearGlobleParticleEventCallBacks();
    platform.director().runScene(engine::Scene::create());
    platform.frame();
}

World::~World() {
    ExtendParticleDataManager::clearGlobleParticleEventCallBacks();
    resetParticleDebugShowOpacity();
}

std::string World::writeFile(const std::string& name, const std::string& bytes) {
    // No separator is added, so writablePath() has to end in one.
    const std::string path = platform.director().files().writablePath() + name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned. Binary mode keeps newline bytes unchanged on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace fx
