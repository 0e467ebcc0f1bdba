// Reads an effect file's bytes into its tables, section by section.
#include <cmath>

#include "particles/input_stream.h"
#include "particles/particle_file.h"

namespace {

// Lower bounds of the bytes one item takes in the file, so that a count
// is checked against the bytes left before anything is built for it.
constexpr size_t kMinEmitter = 20, kMinLayer = 22, kMinGroup = 22, kMinRecord = 38;
// Each bound adds up the fields that exist in every version, with texts empty (2 bytes) and a
// JFloat at 5. A motion path is 2 + 30 + 1 + 4 + 1 + 4 = 42; freshEachRun is left out because
// files up to version 103 lack it. A bound above the true minimum would refuse valid files, so a
// newly gated field must not raise it.
constexpr size_t kMinPacked = 8, kMinFrame = 6, kMinRect = 8;
constexpr size_t kMinTimeLine = 16, kMinPair = 10, kMinEvent = 22;
constexpr size_t kMinZone = 10, kMinClip = 12, kMinSequence = 10, kMinPath = 42;
constexpr size_t kMinPoint = 193, kMinPointEvent = 17;

// One pass over the bytes, with in_ as the shared cursor and error state. Every loop stops once
// in_ is no longer ok, and an item is built in a local and moved into its table only while in_ is
// ok, so a half-read item never lands there. The tables use emplace, so of two items with the same
// key the first in the file stays.
class Reader {
public:
    Reader(std::string_view bytes, ParticleTables& t, ParticleFileReport& r) : in_(bytes), t_(t), r_(r) {}

    // Sections follow each other with no tag or length of their own, so the order of the calls and
    // the version gates are the format itself: one field too many or too few shifts everything
    // after it. A version 102 file, for example, has groups, records, zones and clips, but no
    // header, packed textures or paths.
    void run() {
        const int v = in_.readJInt16();
        if (!in_.ok()) return;
        if (v < kParticleFormatMin || v > kParticleFormatMax) {
            in_.failAt(0, "format version " + std::to_string(v) + " is not one of " +
                              std::to_string(kParticleFormatMin) + " to " + std::to_string(kParticleFormatMax));
            return;
        }
        // Set before any section is read, because the gates in the section readers test v_.
        v_ = v;
        t_.version = v;
        if (v_ > 104) t_.header = in_.readText();
        if (v_ > 105) readPacked();
        readGroups();
        readRecords();
        if (v_ > 100) readZones();
        if (v_ > 101) readClips();
        if (v_ > 102) readPaths();
    }

    // Public so that readParticleTables can ask it for the error, the offset and the bytes left
    // after run().
    InputStream in_;

private:
    // Gives 0 when the count is refused, so the caller's loop simply does not run and the failure
    // is left in in_ for run's caller to find.
    int count32(size_t minEach, const char* what) {
        const int32_t n = in_.readJInt32();
        return in_.checkCount(n, minEach, what) ? n : 0;
    }
    // The 16-bit counterpart of count32, with the checks written out here. The cursor is already
    // past the count, so the errors step back 2 bytes to name the count itself.
    int count16(size_t minEach, const char* what) {
        const int16_t n = in_.readJInt16();
        if (!in_.ok()) return 0;
        if (n < 0) {
            in_.failAt(in_.offset() - 2, std::string("negative ") + what + " count " + std::to_string(n));
            return 0;
        }
        // Dividing the bytes left avoids a product that could overflow. With 30 bytes left and 12
        // per clip, 30 / 12 = 2, so a count of 3 is refused.
        if (static_cast<size_t>(n) > in_.remaining() / minEach) {
            in_.failAt(in_.offset() - 2, std::string(what) + " count " + std::to_string(n) + " needs more than the " +
                                             std::to_string(in_.remaining()) + " bytes left");
            return 0;
        }
        return n;
    }

    void readPacked() {
        const int n = count32(kMinPacked, "packed texture");
        for (int i = 0; i < n && in_.ok(); ++i) {
            PackedTextureData p;
            p.name = in_.readText();
            p.texture = in_.readText();
            const int frames = count32(kMinFrame, "packed frame");
            for (int f = 0; f < frames && in_.ok(); ++f) {
                std::string frameName = in_.readText();
                const int rects = count32(kMinRect, "rectangle");
                std::vector<PackedRect> list;
                for (int k = 0; k < rects && in_.ok(); ++k) {
                    const int32_t a = in_.readJInt32();
                    const int32_t b = in_.readJInt32();
                    // Each word holds two 16-bit halves: 0x00400020 gives x 64 and y 32. The shift
                    // keeps the sign, so x and width range from -32768 to 32767, while the masked
                    // y and height range from 0 to 65535.
                    list.push_back({a >> 16, a & 0xFFFF, b >> 16, b & 0xFFFF});
                }
                p.frames.emplace(std::move(frameName), std::move(list));
            }
            if (in_.ok()) t_.packed.emplace(p.name, std::move(p));
        }
    }

    // Reads one level of emitters and recurses into each one's children right after its own
    // fields, so the file holds the tree parent first. Every emitter carries a child count, and a
    // count of 0 ends the branch.
    void readTree(std::map<std::string, ParticleEmitterEditorData>& into, const std::string& parentPath,
                  int depth) {
        const size_t at = in_.offset();
        const int n = count32(kMinEmitter, "emitter");
        // Only a level that has emitters counts as too deep. Emitters at depth 32 still call this
        // with depth 33 to read their own child count, which passes if it is 0.
        if (n > 0 && depth > kMaxEmitterDepth) {
            in_.failAt(at, "emitter tree deeper than " + std::to_string(kMaxEmitterDepth) + " levels");
            return;
        }
        for (int i = 0; i < n && in_.ok(); ++i) {
            ParticleEmitterEditorData e;
            e.name = in_.readText();
            // Not stored in the tree but built on the way down: emitter e in layer l of group g
            // becomes g\l\e. Particle records carry the same kind of path as their key, so a
            // change to the separator here would break the match.
            e.namePath = parentPath + "\\" + e.name;
            e.x = in_.readJFloat();
            e.y = in_.readJFloat();
            e.zOrder = in_.readJInt32();
            if (v_ > 102) e.pathName = in_.readText();
            readTree(e.children, e.namePath, depth + 1);
            // The key is copied before the value is moved, since a pair initialises its first
            // member before its second; the name is therefore still intact when it becomes the
            // key.
            if (in_.ok()) into.emplace(e.name, std::move(e));
        }
    }

    void readGroups() {
        const int n = count32(kMinGroup, "group");
        for (int i = 0; i < n && in_.ok(); ++i) {
            ParticleGroupEditorData g;
            g.name = in_.readText();
            g.note = in_.readText();
            g.x = in_.readJFloat();
            g.y = in_.readJFloat();
            g.zOrder = in_.readJInt32();
            if (v_ > 102) g.pathName = in_.readText();
            const int layers = count32(kMinLayer, "layer");
            for (int l = 0; l < layers && in_.ok(); ++l) {
                ParticleLayerEditorData layer;
                layer.name = in_.readText();
                layer.note = in_.readText();
                layer.x = in_.readJFloat();
                layer.y = in_.readJFloat();
                layer.zOrder = in_.readJInt32();
                if (v_ > 102) layer.pathName = in_.readText();
                // Emitters directly under a layer are depth 1, which is where the depth limit
                // starts counting.
                readTree(layer.emitters, g.name + "\\" + layer.name, 1);
                if (in_.ok()) g.layers.emplace(layer.name, std::move(layer));
            }
            if (in_.ok()) t_.groups.emplace(g.name, std::move(g));
        }
    }

    // Serves both event lists of a record. Events of path points have a shorter layout without a
    // trigger and are read in readPaths.
    void readEvents(std::vector<EventData>& into) {
        const int n = count32(kMinEvent, "event");
        for (int i = 0; i < n && in_.ok(); ++i) {
            EventData e;
            e.eventType = static_cast<float>(in_.readJInt32());
            e.trigger = in_.readJFloat();
            e.eventName = in_.readText();
            e.intValue = in_.readJInt32();
            e.floatValue = in_.readJFloat();
            e.eventText = in_.readText();
            into.push_back(std::move(e));
        }
    }

    // Keeps the raw codes beside the converted factors. An unknown code leaves the factor at its
    // default in the fresh record, which is what the warnings rely on when they name the blend
    // used instead.
    void readBlend(ParticleData& d) {
        const size_t at = in_.offset();
        d.srcBlendCode = in_.readJInt16();
        d.dstBlendCode = in_.readJInt16();
        // Without this, a file that ends inside the two codes could add blend warnings about
        // values that were never read.
        if (!in_.ok()) return;
        if (!blendFactorFromCode(d.srcBlendCode, d.srcBlend))
            warn(at, "unknown source blend code " + std::to_string(d.srcBlendCode) + " of '" + d.namePath +
                         "', drawn with source alpha");
        if (!blendFactorFromCode(d.dstBlendCode, d.dstBlend))
            warn(at + 2, "unknown destination blend code " + std::to_string(d.dstBlendCode) + " of '" +
                             d.namePath + "', drawn with one minus source alpha");
    }

    void readRecords() {
        const int n = count32(kMinRecord, "particle record");
        for (int i = 0; i < n && in_.ok(); ++i) {
            ParticleData d;
            d.name = in_.readText();
            d.namePath = in_.readText();
            d.pathName = in_.readText();
            d.textureFile = in_.readText();
            if (v_ > 105) d.packedName = in_.readText();
            d.frameName = in_.readText();
            if (v_ > 100) d.zoneName = in_.readText();
            d.worldSpace = in_.readFlag();
            d.orientToMotion = in_.readFlag();
            d.emissionMode = in_.readInt8();
            d.spawnShape = in_.readInt8();
            d.totalParticles = in_.readJInt32();
            d.duration = in_.readJFloat();
            d.repeatCount = in_.readJInt32();
            d.subEmitterTrigger = in_.readInt8();
            d.randomRotation = in_.readFlag();
            d.removeWhenFinished = in_.readFlag();
            d.subEmittersFollow = in_.readFlag();
            readBlend(d);
            d.randomSpinDirection = in_.readFlag();
            if (v_ > 100) {
                d.clipOrder = in_.readInt8();
                // The gates nest in file order, not in order of version: the seven flags of
                // versions above 104 sit before the sound and events that came in above 101. A
                // version 102 record goes straight from clipOrder to startSound.
                if (v_ > 104)
                    for (bool& f : d.extraFlags) f = in_.readFlag();
                if (v_ > 101) {
                    d.startSound = in_.readText();
                    readEvents(d.emitterEvents);
                    readEvents(d.particleEvents);
                }
            }
            const int lines = count16(kMinTimeLine, "time line");
            for (int l = 0; l < lines && in_.ok(); ++l) {
                TimeLineData line;
                line.type = in_.readJInt16();
                line.variance = in_.readJFloat();
                line.period = in_.readJFloat();
                const int points = count32(kMinPair, "time-line point");
                for (int p = 0; p < points && in_.ok(); ++p) {
                    // Time and value are read in separate statements because function arguments
                    // have no fixed order of evaluation; reading both inside the emplace_back call
                    // could swap them.
                    const float time = in_.readJFloat();
                    const float value = in_.readJFloat();
                    line.points.emplace_back(time, value);
                }
                if (in_.ok()) d.timeLines.emplace(line.type, std::move(line));
            }
            if (in_.ok()) t_.particles.emplace(d.namePath, std::move(d));
        }
    }

    void readZones() {
        const int n = count16(kMinZone, "spawn zone");
        for (int i = 0; i < n && in_.ok(); ++i) {
            CustomZoneData z;
            z.name = in_.readText();
            z.width = static_cast<float>(in_.readJInt16());
            z.height = static_cast<float>(in_.readJInt16());
            const int points = count32(4, "zone point");
            // The count has already been checked at 4 bytes a point, so the reservation is bounded
            // by the input: with 400 bytes left, at most 100 points.
            z.points.reserve(static_cast<size_t>(points));
            for (int p = 0; p < points && in_.ok(); ++p) z.points.push_back(in_.readInt32());
            if (in_.ok()) t_.zones.emplace(z.name, std::move(z));
        }
    }

    void readClips() {
        const int n = count16(kMinClip, "clip texture");
        for (int i = 0; i < n && in_.ok(); ++i) {
            ClipTextureData c;
            c.name = in_.readText();
            c.texture = in_.readText();
            c.columns = in_.readJInt32();
            c.rows = in_.readJInt32();
            if (in_.ok()) t_.clips.emplace(c.name, std::move(c));
        }
        // Sequence textures share the clips' version gate and follow them directly, so this count
        // is present even when there are no clips.
        const int m = count16(kMinSequence, "sequence texture");
        for (int i = 0; i < m && in_.ok(); ++i) {
            DynamicTextureData s;
            s.name = in_.readText();
            s.texture = in_.readText();
            s.columns = in_.readInt8();
            s.loop = in_.readFlag();
            const int frames = count32(4, "sequence frame");
            s.frames.reserve(static_cast<size_t>(frames));
            for (int f = 0; f < frames && in_.ok(); ++f) {
                const int16_t cell = in_.readJInt16();
                const int16_t hold = in_.readJInt16();
                s.frames.emplace_back(cell, hold);
            }
            if (in_.ok()) t_.sequences.emplace(s.name, std::move(s));
        }
    }

    engine::Vec3 vec3() {
        const float x = in_.readJFloat();
        const float y = in_.readJFloat();
        const float z = in_.readJFloat();
        return {x, y, z};
    }

    void readPaths() {
        const int n = count16(kMinPath, "motion path");
        for (int i = 0; i < n && in_.ok(); ++i) {
            PathData p;
            p.pathName = in_.readText();
            p.startOffset = vec3();
            p.startVariance = vec3();
            p.loopForever = in_.readFlag();
            p.repeatCount = in_.readJInt32();
            // Eases are unsigned in the tables, so a byte read as -1 becomes 255.
            p.pathEase = static_cast<EaseType>(in_.readInt8());
            if (v_ > 103) p.freshEachRun = in_.readFlag();
            const int points = count32(kMinPoint, "path point");
            for (int k = 0; k < points && in_.ok(); ++k) {
                PathPointData pt;
                pt.moveKind = in_.readInt8();
                pt.duration = in_.readJFloat();
                pt.durationVariance = in_.readJFloat();
                pt.moveEase = static_cast<EaseType>(in_.readInt8());
                pt.target = vec3();
                pt.targetVariance = vec3();
                pt.control1 = vec3();
                pt.control1Variance = vec3();
                pt.control2 = vec3();
                pt.control2Variance = vec3();
                pt.rotateRelative = in_.readFlag();
                pt.rotateEnabled = in_.readFlag();
                pt.rotateEase = static_cast<EaseType>(in_.readInt8());
                pt.rotateAngles = vec3();
                pt.rotateVariance = vec3();
                pt.scaleRelative = in_.readFlag();
                pt.scaleEnabled = in_.readFlag();
                pt.scaleEase = static_cast<EaseType>(in_.readInt8());
                pt.scaleFactors = vec3();
                pt.scaleVariance = vec3();
                pt.skewRelative = in_.readFlag();
                pt.skewEnabled = in_.readFlag();
                pt.skewEase = static_cast<EaseType>(in_.readInt8());
                pt.skewAngles.x = in_.readJFloat();
                pt.skewAngles.y = in_.readJFloat();
                pt.skewVariance.x = in_.readJFloat();
                pt.skewVariance.y = in_.readJFloat();
                // Unlike the lists of a record, a point's events have a 16-bit count.
                const int events = count16(kMinPointEvent, "path event");
                for (int e = 0; e < events && in_.ok(); ++e) {
                    EventData ev;
                    ev.eventType = static_cast<float>(in_.readJInt32());
                    // The file stores no trigger for path events; setting 0 keeps the shared
                    // EventData fully defined.
                    ev.trigger = 0;
                    ev.eventName = in_.readText();
                    ev.intValue = in_.readInt32();
                    ev.floatValue = in_.readJFloat();
                    ev.eventText = in_.readText();
                    pt.events.push_back(std::move(ev));
                }
                p.points.push_back(std::move(pt));
            }
            if (in_.ok()) t_.paths.emplace(p.pathName, std::move(p));
        }
    }

    // Records a remark without stopping the load. The caller passes the offset because the cursor
    // has usually moved past the field by then.
    void warn(size_t offset, const std::string& what) {
        r_.warnings.push_back("byte " + std::to_string(offset) + ": " + what);
    }

    int v_ = 0;
    ParticleTables& t_;
    ParticleFileReport& r_;
};

}  // namespace

// The codes are OpenGL's blend constants, so 770 in decimal is 0x0302, source alpha. Negative
// codes reach the default case like any other unknown one.
bool blendFactorFromCode(int code, BlendFactor& out) {
    switch (code) {
        case 0: out = BlendFactor::Zero; return true;
        case 1: out = BlendFactor::One; return true;
        case 0x0300: out = BlendFactor::SrcColor; return true;
        case 0x0301: out = BlendFactor::OneMinusSrcColor; return true;
        case 0x0302: out = BlendFactor::SrcAlpha; return true;
        case 0x0303: out = BlendFactor::OneMinusSrcAlpha; return true;
        case 0x0304: out = BlendFactor::DstAlpha; return true;
        case 0x0305: out = BlendFactor::OneMinusDstAlpha; return true;
        case 0x0306: out = BlendFactor::DstColor; return true;
        case 0x0307: out = BlendFactor::OneMinusDstColor; return true;
        case 0x0308: out = BlendFactor::SrcAlphaSaturate; return true;
        default: return false;
    }
}

// Fills a local set of tables and hands it over only on success, so the caller never sees part of
// a file, and whatever `out` held before is replaced either way. The reader keeps references to
// tables and report, so both are declared before it.
ParticleFileReport readParticleTables(std::string_view bytes, ParticleTables& out) {
    ParticleFileReport report;
    ParticleTables tables;
    Reader reader(bytes, tables, report);
    reader.run();
    const InputStream& in = reader.in_;
    // Warnings gathered before the failure stay in the report next to the error.
    if (!in.ok()) {
        report.error = in.error();
        report.errorOffset = in.errorOffset();
        out = ParticleTables{};
        return report;
    }
    if (in.remaining() > 0)
        report.warnings.push_back("byte " + std::to_string(in.offset()) + ": " + std::to_string(in.remaining()) +
                                  " bytes after the last table, ignored");
    if (in.sawInvalidUtf8())
        report.warnings.push_back("byte " + std::to_string(in.invalidUtf8Offset()) +
                                  ": a text that is not UTF-8, kept byte for byte");
    report.ok = true;
    out = std::move(tables);
    return report;
}
