// Writes tables as the bytes of an effect file of a given format version.
#include <algorithm>
#include <cmath>

#include "particles/input_stream.h"
#include "particles/particle_file.h"

// Tries exponents from 0 upwards and checks each candidate by decoding it again. For 0.25,
// exponent 0 gives 0 and exponent 1 gives 3 (0.3), neither equal; exponent 2 gives 25, which reads
// back exactly, so the result is (2, 25).
void encodeJFloat(float f, uint8_t& exponent, int32_t& value) {
    exponent = 0;
    value = 0;
    // NaN equals nothing, not even itself, so no candidate could ever match; it is written as 0.
    if (std::isnan(f)) return;
    // The exponent is a whole byte: tiny values (down to the denormals) need
    // far more than nine decimals. Every float a file holds has an exact form
    // by the time value carries eight significant digits, so the search ends
    // early for them; it runs on only for values no file could hold.
    double bestError = INFINITY;
    for (int e = 0; e <= 255; ++e) {
        const double scaled = static_cast<double>(f) * std::pow(10.0, e);
        // Beyond the 32-bit range every larger exponent is too; at e = 0 the
        // nearest end of the range is still the closest form (2^31 itself
        // reads back from 2^31 - 1).
        const bool fits = std::fabs(scaled) <= 2147483648.0;
        // The best candidate so far is already in exponent and value, so leaving the loop here
        // still returns a usable pair.
        if (!fits && e > 0) break;
        // The clamp comes before the cast because converting a double outside the int32 range is
        // undefined behaviour.
        const auto v = static_cast<int32_t>(std::clamp(std::round(scaled), -2147483648.0, 2147483647.0));
        const float back = decodeJFloat(static_cast<uint8_t>(e), v);
        const double err = std::fabs(static_cast<double>(back) - f);
        // Strictly less, so between two equally close forms the smaller exponent stays.
        if (err < bestError) {
            bestError = err;
            exponent = static_cast<uint8_t>(e);
            value = v;
        }
        if (back == f || !fits) return;
    }
}

namespace {

// The JInt32 that reads back as f. Event types are read as the float of a
// JInt32, and the floats from 2^31 up (the reading of 2^31 - 1 and its
// neighbours) must not overflow the conversion back.
int32_t int32Of(float f) {
    // NaN has to be caught first: the clamp would let it through, and casting it to an integer is
    // undefined.
    if (std::isnan(f)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(f)), -2147483648.0, 2147483647.0));
}

// Appends fields to one growing buffer and never goes back to patch it, so every count is written
// before its items. The order of the calls is the file layout: moving one shifts everything the
// reader finds after it. Fields that depend on the format are gated on v_.
class Writer {
public:
    Writer(int version) : v_(version) {}

    std::string out;

    // Big-endian, keeping the low 16 bits: 0x0302 becomes the bytes 03 02. Going through unsigned
    // makes negative values come out as two's complement, -1 as FF FF.
    void int16(int32_t x) {
        const auto u = static_cast<uint16_t>(x);
        out.push_back(static_cast<char>(u >> 8));
        out.push_back(static_cast<char>(u & 0xFF));
    }
    void int32(int32_t x) {
        const auto u = static_cast<uint32_t>(x);
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((u >> s) & 0xFF));
    }
    // Lowest byte first, the counterpart of InputStream::readInt32: 1 becomes 01 00 00 00, where
    // int32 gives 00 00 00 01. Zone points and the int of path point events use it.
    void int32le(int32_t x) {
        const auto u = static_cast<uint32_t>(x);
        for (int s = 0; s <= 24; s += 8) out.push_back(static_cast<char>((u >> s) & 0xFF));
    }
    void int8(int x) { out.push_back(static_cast<char>(static_cast<int8_t>(x))); }
    void flag(bool b) { out.push_back(b ? 1 : 0); }
    // Always five bytes, the exponent and then the big-endian value: 0.25 is 02 00 00 00 19.
    void jfloat(float f) {
        uint8_t e = 0;
        int32_t v = 0;
        encodeJFloat(f, e, v);
        out.push_back(static_cast<char>(e));
        int32(v);
    }
    void text(const std::string& s) {
        // Texts longer than the 16-bit length holds are cut (the format cannot carry them).
        const size_t n = std::min<size_t>(s.size(), 32767);
        // The length counts bytes, not characters. It is signed when read, so 32768 would come
        // back as -32768 and fail the load; hence the limit of 32767.
        int16(static_cast<int32_t>(n));
        out.append(s, 0, n);
    }
    void vec3(engine::Vec3 p) {
        jfloat(p.x);
        jfloat(p.y);
        jfloat(p.z);
    }

    // Depth first: each emitter is followed at once by the count and records of its children, and
    // a count of 0 ends a branch. The name comes from the map key; namePath is not stored, as it
    // follows from the nesting.
    void tree(const std::map<std::string, ParticleEmitterEditorData>& emitters) {
        int32(static_cast<int32_t>(emitters.size()));
        for (const auto& [name, e] : emitters) {
            text(name);
            jfloat(e.x);
            jfloat(e.y);
            int32(e.zOrder);
            if (v_ > 102) text(e.pathName);
            tree(e.children);
        }
    }

    void events(const std::vector<EventData>& list) {
        int32(static_cast<int32_t>(list.size()));
        for (const EventData& e : list) {
            // The type is a float in memory but a whole JInt32 in the file, so a fraction is
            // dropped: 1.5 is written as 1.
            int32(int32Of(e.eventType));
            jfloat(e.trigger);
            text(e.eventName);
            int32(e.intValue);
            jfloat(e.floatValue);
            text(e.eventText);
        }
    }

    // The file in the order it is read: each table, where the version has it.
    void all(const ParticleTables& t) {
        // The version goes first because it decides which of the later fields exist. Version 102,
        // for instance, has groups, particles, zones, clips and sequences, but no header, packed
        // textures or paths.
        int16(v_);
        if (v_ > 104) text(t.header);
        if (v_ > 105) packed(t.packed);
        groups(t.groups);
        particles(t.particles);
        if (v_ > 100) zones(t.zones);
        if (v_ > 101) {
            clips(t.clips);
            sequences(t.sequences);
        }
        if (v_ > 102) paths(t.paths);
    }

private:
    void packed(const std::map<std::string, PackedTextureData>& table) {
        int32(static_cast<int32_t>(table.size()));
        for (const auto& [name, p] : table) {
            text(name);
            text(p.texture);
            int32(static_cast<int32_t>(p.frames.size()));
            for (const auto& [frame, rects] : p.frames) {
                text(frame);
                int32(static_cast<int32_t>(rects.size()));
                for (const PackedRect& r : rects) {
                    // Two 16-bit halves in one JInt32, x above y. The mask keeps a negative y out
                    // of the upper half: x = 3, y = -1 gives 0x0003FFFF, where without it the sign
                    // bits would turn x into -1 as well.
                    int32(static_cast<int32_t>(static_cast<uint32_t>(r.x) << 16 | (static_cast<uint32_t>(r.y) & 0xFFFF)));
                    int32(static_cast<int32_t>(static_cast<uint32_t>(r.width) << 16 |
                                               (static_cast<uint32_t>(r.height) & 0xFFFF)));
                }
            }
        }
    }

    // Three nested levels, group, layer and emitter tree, each with its own count. The motion path
    // name appears at all three under the same version test, so a change to that gate has to be
    // made in each.
    void groups(const std::map<std::string, ParticleGroupEditorData>& table) {
        int32(static_cast<int32_t>(table.size()));
        for (const auto& [name, g] : table) {
            text(name);
            text(g.note);
            jfloat(g.x);
            jfloat(g.y);
            int32(g.zOrder);
            if (v_ > 102) text(g.pathName);
            int32(static_cast<int32_t>(g.layers.size()));
            for (const auto& [lname, l] : g.layers) {
                text(lname);
                text(l.note);
                jfloat(l.x);
                jfloat(l.y);
                int32(l.zOrder);
                if (v_ > 102) text(l.pathName);
                tree(l.emitters);
            }
        }
    }

    void particles(const std::map<std::string, ParticleData>& table) {
        int32(static_cast<int32_t>(table.size()));
        for (const auto& [key, d] : table) {
            text(d.name);
            // The map key is written as the name path, not d.namePath; the display name before it
            // is a separate text.
            text(key);
            text(d.pathName);
            text(d.textureFile);
            if (v_ > 105) text(d.packedName);
            text(d.frameName);
            if (v_ > 100) text(d.zoneName);
            flag(d.worldSpace);
            flag(d.orientToMotion);
            int8(d.emissionMode);
            int8(d.spawnShape);
            int32(d.totalParticles);
            jfloat(d.duration);
            int32(d.repeatCount);
            int8(d.subEmitterTrigger);
            flag(d.randomRotation);
            flag(d.removeWhenFinished);
            flag(d.subEmittersFollow);
            // Only the codes are stored. srcBlend and dstBlend are derived from them on load, so
            // changing a factor without its code does not reach the file.
            int16(d.srcBlendCode);
            int16(d.dstBlendCode);
            flag(d.randomSpinDirection);
            if (v_ > 100) {
                int8(d.clipOrder);
                // The newer flags sit between two older fields, which is why the test for 104
                // comes before the one for 101. Version 103 goes straight from clipOrder to the
                // start sound.
                if (v_ > 104)
                    for (bool f : d.extraFlags) flag(f);
                if (v_ > 101) {
                    text(d.startSound);
                    events(d.emitterEvents);
                    events(d.particleEvents);
                }
            }
            timeLines(d.timeLines);
        }
    }

    void timeLines(const std::map<int16_t, TimeLineData>& lines) {
        int16(static_cast<int32_t>(lines.size()));
        for (const auto& [type, line] : lines) {
            int16(type);
            jfloat(line.variance);
            jfloat(line.period);
            int32(static_cast<int32_t>(line.points.size()));
            for (const auto& [time, value] : line.points) {
                jfloat(time);
                jfloat(value);
            }
        }
    }

    void zones(const std::map<std::string, CustomZoneData>& table) {
        int16(static_cast<int32_t>(table.size()));
        for (const auto& [name, z] : table) {
            text(name);
            // The size is a float in memory and a 16-bit integer in the file, so 64.5 is written
            // as 64.
            int16(static_cast<int32_t>(z.width));
            int16(static_cast<int32_t>(z.height));
            int32(static_cast<int32_t>(z.points.size()));
            // The points are already packed as x << 16 | y and go out as they are, but
            // little-endian, unlike the packed rectangles.
            for (int32_t p : z.points) int32le(p);
        }
    }

    void clips(const std::map<std::string, ClipTextureData>& table) {
        int16(static_cast<int32_t>(table.size()));
        for (const auto& [name, c] : table) {
            text(name);
            text(c.texture);
            // Columns and rows take 32 bits each here, while a sequence stores its columns in a
            // single byte.
            int32(c.columns);
            int32(c.rows);
        }
    }

    void sequences(const std::map<std::string, DynamicTextureData>& table) {
        int16(static_cast<int32_t>(table.size()));
        for (const auto& [name, s] : table) {
            text(name);
            text(s.texture);
            int8(s.columns);
            flag(s.loop);
            int32(static_cast<int32_t>(s.frames.size()));
            for (const auto& [cell, hold] : s.frames) {
                // Each frame is four bytes: the cell index, then its hold in milliseconds.
                int16(cell);
                int16(hold);
            }
        }
    }

    void paths(const std::map<std::string, PathData>& table) {
        int16(static_cast<int32_t>(table.size()));
        for (const auto& [name, p] : table) {
            text(name);
            vec3(p.startOffset);
            vec3(p.startVariance);
            flag(p.loopForever);
            int32(p.repeatCount);
            int8(p.pathEase);
            // Sits between the ease and the point count, and only above version 103; a 103 file
            // goes straight on to the count.
            if (v_ > 103) flag(p.freshEachRun);
            int32(static_cast<int32_t>(p.points.size()));
            for (const PathPointData& pt : p.points) pathPoint(pt);
        }
    }

    // A fixed layout of 191 bytes before the events: nothing is skipped, so a straight move still
    // carries its curve controls and a disabled rotation its angles. A reader can therefore take
    // the fields in order without looking at moveKind or the enabled flags.
    void pathPoint(const PathPointData& pt) {
        int8(pt.moveKind);
        jfloat(pt.duration);
        jfloat(pt.durationVariance);
        int8(pt.moveEase);
        vec3(pt.target);
        vec3(pt.targetVariance);
        vec3(pt.control1);
        vec3(pt.control1Variance);
        vec3(pt.control2);
        vec3(pt.control2Variance);
        flag(pt.rotateRelative);
        flag(pt.rotateEnabled);
        int8(pt.rotateEase);
        vec3(pt.rotateAngles);
        vec3(pt.rotateVariance);
        flag(pt.scaleRelative);
        flag(pt.scaleEnabled);
        int8(pt.scaleEase);
        vec3(pt.scaleFactors);
        vec3(pt.scaleVariance);
        flag(pt.skewRelative);
        flag(pt.skewEnabled);
        int8(pt.skewEase);
        // Skew has two axes only, so it is written by component instead of through vec3.
        jfloat(pt.skewAngles.x);
        jfloat(pt.skewAngles.y);
        jfloat(pt.skewVariance.x);
        jfloat(pt.skewVariance.y);
        // A path point's events are the short form: no trigger, the int little-endian.
        int16(static_cast<int32_t>(pt.events.size()));
        for (const EventData& e : pt.events) {
            int32(int32Of(e.eventType));
            text(e.eventName);
            int32le(e.intValue);
            jfloat(e.floatValue);
            text(e.eventText);
        }
    }

    // The target format version, which the gates compare with "above" tests: v_ > 102 means 103
    // and later.
    int v_;
};

}  // namespace

std::string writeParticleTables(const ParticleTables& tables, int version) {
    Writer w(version);
    w.all(tables);
    // w.out is a member, not a local variable, so without the move the whole buffer would be
    // copied on return.
    return std::move(w.out);
}
