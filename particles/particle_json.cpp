// JSON effect descriptions to tables.
#include "particles/particle_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <limits>
#include <set>
#include <stdexcept>

namespace {

const char* const kLineNames[kLineTypeCount] = {
    "rate", "life", "speed", "direction", "gravityX", "gravityY", "size", "spin",
    "red", "green", "blue", "alpha", "spawnWidth", "spawnHeight", "aspect", "drag",
};

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = rapidjson::Value;

// An object whose keys are checked: every key read is marked, and done()
// refuses any key that was not.
class Obj {
public:
    Obj(const Value& v, std::string where) : v_(v), where_(std::move(where)) {
        if (!v.IsObject()) throw Fault(where_ + ": not an object");
    }

    const Value* get(const char* key) {
        used_.insert(key);
        auto it = v_.FindMember(key);
        return it == v_.MemberEnd() ? nullptr : &it->value;
    }
    std::string at(const char* key) const { return where_ + "." + key; }
    const std::string& where() const { return where_; }

    void str(const char* key, std::string& out, bool required = false) {
        const Value* v = get(key);
        if (!v) {
            if (required) throw Fault(at(key) + ": missing");
            return;
        }
        if (!v->IsString()) throw Fault(at(key) + ": not a text");
        out.assign(v->GetString(), v->GetStringLength());
    }
    void num(const char* key, float& out) {
        if (const Value* v = get(key)) {
            if (!v->IsNumber()) throw Fault(at(key) + ": not a number");
            out = static_cast<float>(v->GetDouble());
        }
    }
    template <class Int>
    void integer(const char* key, Int& out) {
        if (const Value* v = get(key)) {
            if (!v->IsInt64()) throw Fault(at(key) + ": not a whole number");
            const int64_t x = v->GetInt64();
            if (x < std::numeric_limits<Int>::min() || x > std::numeric_limits<Int>::max())
                throw Fault(at(key) + ": out of range");
            out = static_cast<Int>(x);
        }
    }
    void boolean(const char* key, bool& out) {
        if (const Value* v = get(key)) {
            if (!v->IsBool()) throw Fault(at(key) + ": not true or false");
            out = v->GetBool();
        }
    }
    void vec3(const char* key, engine::Vec3& out) {
        if (const Value* v = get(key)) {
            if (!v->IsArray() || v->Size() < 2 || v->Size() > 3) throw Fault(at(key) + ": not [x, y] or [x, y, z]");
            float c[3] = {0, 0, 0};
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                if (!(*v)[i].IsNumber()) throw Fault(at(key) + ": not numbers");
                c[i] = static_cast<float>((*v)[i].GetDouble());
            }
            out = {c[0], c[1], c[2]};
        }
    }
    void vec2(const char* key, engine::Vec2& out) {
        engine::Vec3 p{out.x, out.y, 0};
        vec3(key, p);
        out = {p.x, p.y};
    }
    // Each element of an array member.
    template <class Fn>
    void each(const char* key, Fn fn) {
        if (const Value* v = get(key)) {
            if (!v->IsArray()) throw Fault(at(key) + ": not a list");
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
                fn((*v)[i], at(key) + "[" + std::to_string(i) + "]");
        }
    }
    void done() const {
        for (auto it = v_.MemberBegin(); it != v_.MemberEnd(); ++it) {
            const std::string k(it->name.GetString(), it->name.GetStringLength());
            if (!used_.count(k)) throw Fault(where_ + ": unknown key '" + k + "'");
        }
    }

private:
    const Value& v_;
    std::string where_;
    std::set<std::string> used_;
};

template <class T>
void file(std::map<std::string, T>& table, T&& item, std::string name, const std::string& where) {
    if (!table.emplace(name, std::move(item)).second) throw Fault(where + ": the name '" + name + "' repeats");
}

EventData event(const Value& v, const std::string& where) {
    Obj o(v, where);
    EventData e;
    o.num("type", e.eventType);
    o.num("trigger", e.trigger);
    o.str("name", e.eventName);
    o.integer("int", e.intValue);
    o.num("float", e.floatValue);
    o.str("text", e.eventText);
    o.done();
    return e;
}

void emitters(Obj& parent, const char* key, std::map<std::string, ParticleEmitterEditorData>& into,
              const std::string& parentPath) {
    parent.each(key, [&](const Value& v, const std::string& where) {
        Obj o(v, where);
        ParticleEmitterEditorData e;
        o.str("name", e.name, true);
        e.namePath = parentPath + "\\" + e.name;
        o.num("x", e.x);
        o.num("y", e.y);
        o.integer("z", e.zOrder);
        o.str("path", e.pathName);
        emitters(o, "children", e.children, e.namePath);
        o.done();
        file(into, std::move(e), e.name, where);
    });
}

void particle(const Value& v, const std::string& where, ParticleTables& t) {
    Obj o(v, where);
    ParticleData d;
    o.str("key", d.namePath, true);
    o.str("name", d.name);
    o.str("path", d.pathName);
    o.str("texture", d.textureFile);
    o.str("packed", d.packedName);
    o.str("frame", d.frameName);
    o.str("zone", d.zoneName);
    o.boolean("worldSpace", d.worldSpace);
    o.boolean("orientToMotion", d.orientToMotion);
    o.integer("emissionMode", d.emissionMode);
    o.integer("spawnShape", d.spawnShape);
    o.integer("count", d.totalParticles);
    o.num("duration", d.duration);
    o.integer("repeat", d.repeatCount);
    o.integer("subEmitterTrigger", d.subEmitterTrigger);
    o.boolean("randomRotation", d.randomRotation);
    o.boolean("remove", d.removeWhenFinished);
    o.boolean("subEmittersFollow", d.subEmittersFollow);
    o.integer("blendSrc", d.srcBlendCode);
    o.integer("blendDst", d.dstBlendCode);
    if (!blendFactorFromCode(d.srcBlendCode, d.srcBlend) && o.get("blendSrc"))
        d.srcBlend = BlendFactor::SrcAlpha;
    if (!blendFactorFromCode(d.dstBlendCode, d.dstBlend) && o.get("blendDst"))
        d.dstBlend = BlendFactor::OneMinusSrcAlpha;
    o.boolean("randomSpinDirection", d.randomSpinDirection);
    o.integer("clipOrder", d.clipOrder);
    o.each("flags", [&](const Value& f, const std::string& w) {
        if (!f.IsInt() || f.GetInt() < 0 || f.GetInt() >= 7) throw Fault(w + ": not a flag number 0 to 6");
        d.extraFlags[static_cast<size_t>(f.GetInt())] = true;
    });
    o.str("startSound", d.startSound);
    o.each("emitterEvents", [&](const Value& e, const std::string& w) { d.emitterEvents.push_back(event(e, w)); });
    o.each("particleEvents", [&](const Value& e, const std::string& w) { d.particleEvents.push_back(event(e, w)); });
    if (const Value* lines = o.get("lines")) {
        if (!lines->IsObject()) throw Fault(o.at("lines") + ": not an object");
        for (auto it = lines->MemberBegin(); it != lines->MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            const std::string w = o.at("lines") + "." + name;
            const int type = timeLineTypeByName(name);
            if (type < 0) throw Fault(w + ": unknown time line");
            TimeLineData line;
            line.type = static_cast<int16_t>(type);
            const Value* points = &it->value;
            if (it->value.IsObject()) {
                Obj lo(it->value, w);
                lo.num("variance", line.variance);
                lo.num("period", line.period);
                points = lo.get("points");
                lo.done();
                if (!points) throw Fault(w + ".points: missing");
            }
            // A single number is a constant line.
            if (points->IsNumber()) {
                line.points.emplace_back(0.0f, static_cast<float>(points->GetDouble()));
            } else {
                if (!points->IsArray()) throw Fault(w + ": not a number, a list of [time, value] or an object");
                for (const Value& p : points->GetArray()) {
                    if (!p.IsArray() || p.Size() != 2 || !p[0].IsNumber() || !p[1].IsNumber())
                        throw Fault(w + ": a point is not [time, value]");
                    line.points.emplace_back(static_cast<float>(p[0].GetDouble()),
                                             static_cast<float>(p[1].GetDouble()));
                }
            }
            d.timeLines.emplace(line.type, std::move(line));
        }
    }
    o.done();
    file(t.particles, std::move(d), d.namePath, where);
}

PathPointData point(const Value& v, const std::string& where) {
    Obj o(v, where);
    PathPointData p;
    std::string kind = "move";
    o.str("kind", kind);
    if (kind == "move") p.moveKind = 0;
    else if (kind == "bezier") p.moveKind = 1;
    else throw Fault(o.at("kind") + ": not \"move\" or \"bezier\"");
    o.num("duration", p.duration);
    o.num("durationVariance", p.durationVariance);
    o.integer("ease", p.moveEase);
    o.vec3("target", p.target);
    o.vec3("targetVariance", p.targetVariance);
    o.vec3("control1", p.control1);
    o.vec3("control1Variance", p.control1Variance);
    o.vec3("control2", p.control2);
    o.vec3("control2Variance", p.control2Variance);
    if (const Value* r = o.get("rotate")) {
        Obj g(*r, o.at("rotate"));
        p.rotateEnabled = true;
        g.boolean("relative", p.rotateRelative);
        g.integer("ease", p.rotateEase);
        g.vec3("angles", p.rotateAngles);
        g.vec3("variance", p.rotateVariance);
        g.done();
    }
    if (const Value* s = o.get("scale")) {
        Obj g(*s, o.at("scale"));
        p.scaleEnabled = true;
        g.boolean("relative", p.scaleRelative);
        g.integer("ease", p.scaleEase);
        g.vec3("factors", p.scaleFactors);
        g.vec3("variance", p.scaleVariance);
        g.done();
    }
    if (const Value* s = o.get("skew")) {
        Obj g(*s, o.at("skew"));
        p.skewEnabled = true;
        g.boolean("relative", p.skewRelative);
        g.integer("ease", p.skewEase);
        g.vec2("angles", p.skewAngles);
        g.vec2("variance", p.skewVariance);
        g.done();
    }
    o.each("events", [&](const Value& e, const std::string& w) {
        EventData ev = event(e, w);
        ev.trigger = 0;
        p.events.push_back(std::move(ev));
    });
    o.done();
    return p;
}

void parse(const Value& root, ParticleTables& t) {
    Obj o(root, "effect");
    o.integer("version", t.version);
    if (t.version < kParticleFormatMin || t.version > kParticleFormatMax)
        throw Fault(o.at("version") + ": not 100 to 106");
    o.str("header", t.header);
    o.each("packed", [&](const Value& v, const std::string& where) {
        Obj p(v, where);
        PackedTextureData d;
        p.str("name", d.name, true);
        p.str("texture", d.texture);
        if (const Value* frames = p.get("frames")) {
            if (!frames->IsObject()) throw Fault(p.at("frames") + ": not an object");
            for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
                std::vector<PackedRect> rects;
                if (!it->value.IsArray()) throw Fault(p.at("frames") + ": a frame is not a list of rectangles");
                for (const Value& r : it->value.GetArray()) {
                    if (!r.IsArray() || r.Size() != 4 || !r[0].IsInt() || !r[1].IsInt() || !r[2].IsInt() ||
                        !r[3].IsInt())
                        throw Fault(p.at("frames") + ": a rectangle is not [x, y, w, h]");
                    rects.push_back({r[0].GetInt(), r[1].GetInt(), r[2].GetInt(), r[3].GetInt()});
                }
                d.frames.emplace(it->name.GetString(), std::move(rects));
            }
        }
        p.done();
        file(t.packed, std::move(d), d.name, where);
    });
    o.each("groups", [&](const Value& v, const std::string& where) {
        Obj g(v, where);
        ParticleGroupEditorData d;
        g.str("name", d.name, true);
        g.str("note", d.note);
        g.num("x", d.x);
        g.num("y", d.y);
        g.integer("z", d.zOrder);
        g.str("path", d.pathName);
        g.each("layers", [&](const Value& lv, const std::string& lwhere) {
            Obj l(lv, lwhere);
            ParticleLayerEditorData layer;
            l.str("name", layer.name, true);
            l.str("note", layer.note);
            l.num("x", layer.x);
            l.num("y", layer.y);
            l.integer("z", layer.zOrder);
            l.str("path", layer.pathName);
            emitters(l, "emitters", layer.emitters, d.name + "\\" + layer.name);
            l.done();
            file(d.layers, std::move(layer), layer.name, lwhere);
        });
        g.done();
        file(t.groups, std::move(d), d.name, where);
    });
    o.each("particles", [&](const Value& v, const std::string& where) { particle(v, where, t); });
    o.each("zones", [&](const Value& v, const std::string& where) {
        Obj z(v, where);
        CustomZoneData d;
        z.str("name", d.name, true);
        z.num("width", d.width);
        z.num("height", d.height);
        z.each("points", [&](const Value& p, const std::string& w) {
            if (!p.IsArray() || p.Size() != 2 || !p[0].IsInt() || !p[1].IsInt()) throw Fault(w + ": not [x, y]");
            d.points.push_back(static_cast<int32_t>(static_cast<uint32_t>(p[0].GetInt()) << 16 |
                                                    (static_cast<uint32_t>(p[1].GetInt()) & 0xFFFF)));
        });
        z.done();
        file(t.zones, std::move(d), d.name, where);
    });
    o.each("clips", [&](const Value& v, const std::string& where) {
        Obj c(v, where);
        ClipTextureData d;
        c.str("name", d.name, true);
        c.str("texture", d.texture);
        c.integer("columns", d.columns);
        c.integer("rows", d.rows);
        c.done();
        file(t.clips, std::move(d), d.name, where);
    });
    o.each("sequences", [&](const Value& v, const std::string& where) {
        Obj s(v, where);
        DynamicTextureData d;
        s.str("name", d.name, true);
        s.str("texture", d.texture);
        s.integer("columns", d.columns);
        s.boolean("loop", d.loop);
        s.each("frames", [&](const Value& f, const std::string& w) {
            if (!f.IsArray() || f.Size() != 2 || !f[0].IsInt() || !f[1].IsInt()) throw Fault(w + ": not [cell, ms]");
            d.frames.emplace_back(static_cast<int16_t>(f[0].GetInt()), static_cast<int16_t>(f[1].GetInt()));
        });
        s.done();
        file(t.sequences, std::move(d), d.name, where);
    });
    o.each("paths", [&](const Value& v, const std::string& where) {
        Obj p(v, where);
        PathData d;
        p.str("name", d.pathName, true);
        p.boolean("loopForever", d.loopForever);
        p.integer("repeat", d.repeatCount);
        p.boolean("freshEachRun", d.freshEachRun);
        p.vec3("startOffset", d.startOffset);
        p.vec3("startVariance", d.startVariance);
        p.integer("ease", d.pathEase);
        p.each("points", [&](const Value& pt, const std::string& w) { d.points.push_back(point(pt, w)); });
        p.done();
        file(t.paths, std::move(d), d.pathName, where);
    });
    o.done();
}

}  // namespace

int timeLineTypeByName(const std::string& name) {
    for (int i = 0; i < kLineTypeCount; ++i)
        if (name == kLineNames[i]) return i;
    return -1;
}

bool parseParticleJson(const std::string& text, ParticleTables& out, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = "not JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    ParticleTables t;
    try {
        parse(doc, t);
    } catch (const Fault& f) {
        error = f.what();
        return false;
    }
    out = std::move(t);
    return true;
}
