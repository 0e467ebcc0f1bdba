// JSON effect descriptions to tables.
#include "particles/particle_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <array>
#include <limits>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace {

// Reads a JSON effect description into tables, all or nothing. parseParticleJson parses the text,
// then parse() walks down from the root, wrapping objects with fixed keys in an Obj that notes
// which keys were asked for and refuses the rest. The first mistake throws a Fault naming the
// place, which ends the walk and becomes the error text; the caller's tables are replaced only on
// success. In the list below a name's position is its time line type, so "rate" is 0 and "life" is
// 1, and reordering it would change what stored numbers mean.
const char* const kLineNames[kLineTypeCount] = {
    "rate", "life", "speed", "direction", "gravityX", "gravityY", "size", "spin",
    "red", "green", "blue", "alpha", "spawnWidth", "spawnHeight", "aspect", "drag",
};

// Carries the message for the caller and is caught only in parseParticleJson. Being a type of its
// own, it lets other exceptions, such as running out of memory, pass through.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = rapidjson::Value;

// An object whose keys are checked: every key read is marked, and done()
// refuses any key that was not.
class Obj {
public:
    // Keeps a reference into the parsed document, so an Obj must not outlive it. The place is a
    // readable path such as effect.groups[0], used in the messages.
    Obj(const Value& v, std::string where) : v_(v), where_(std::move(where)) {
        if (!v.IsObject()) throw Fault(where_ + ": not an object");
    }

    // Marks the key even when it is absent, so an optional key needs no special treatment. The
    // pointer leads into the document and stays valid after this Obj is gone.
    const Value* get(const char* key) {
        used_.insert(key);
        auto it = v_.FindMember(key);
        return it == v_.MemberEnd() ? nullptr : &it->value;
    }
    std::string at(const char* key) const { return where_ + "." + key; }
    const std::string& where() const { return where_; }

    // An absent optional text leaves out as it was, so the record's default stands; the other
    // readers treat absence the same way.
    void str(const char* key, std::string& out, bool required = false) {
        const Value* v = get(key);
        if (!v) {
            if (required) throw Fault(at(key) + ": missing");
            return;
        }
        if (!v->IsString()) throw Fault(at(key) + ": not a text");
        out.assign(v->GetString(), v->GetStringLength());
    }
    // Whole numbers are accepted too, but null is not: a key that is present must have the right
    // type.
    void num(const char* key, float& out) {
        if (const Value* v = get(key)) {
            if (!v->IsNumber()) throw Fault(at(key) + ": not a number");
            out = static_cast<float>(v->GetDouble());
        }
    }
    template <class Int>
    void integer(const char* key, Int& out) {
        if (const Value* v = get(key)) {
            // A number written with a fraction, even 1.0, is refused here.
            if (!v->IsInt64()) throw Fault(at(key) + ": not a whole number");
            const int64_t x = v->GetInt64();
            // Checked in 64 bits before narrowing: 300 for an 8-bit field is a fault, where a bare
            // cast would give 44.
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
    void vec(const char* key, engine::Vec3& out) {
        if (const Value* v = get(key)) {
            if (!v->IsArray() || v->Size() < 2 || v->Size() > 3) throw Fault(at(key) + ": not [x, y] or [x, y, z]");
            // With two numbers z becomes 0, whatever it was before.
            float c[3] = {0, 0, 0};
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                if (!(*v)[i].IsNumber()) throw Fault(at(key) + ": not numbers");
                c[i] = static_cast<float>((*v)[i].GetDouble());
            }
            out = {c[0], c[1], c[2]};
        }
    }
    // Goes through the three-number reader, starting from the current values so that an absent key
    // keeps them. A third number is accepted and dropped.
    void vec(const char* key, engine::Vec2& out) {
        engine::Vec3 p{out.x, out.y, 0};
        vec(key, p);
        out = {p.x, p.y};
    }
    // Each element of an array member.
    template <class Fn>
    void each(const char* key, Fn fn) {
        // An absent list counts as an empty one. Each element is passed with its own place, such
        // as effect.groups[2], for its messages.
        if (const Value* v = get(key)) {
            if (!v->IsArray()) throw Fault(at(key) + ": not a list");
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
                fn((*v)[i], at(key) + "[" + std::to_string(i) + "]");
        }
    }
    // Must come after every read of the object, since a key not yet asked for counts as unknown.
    // This is what turns a misspelt optional key into an error instead of a silent default.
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

// The name is taken by value because the caller passes a member of the very item that is moved
// into the table, and the message still needs it after that move.
template <class T>
void file(std::map<std::string, T>& table, T&& item, std::string name, const std::string& where) {
    if (!table.emplace(name, std::move(item)).second) throw Fault(where + ": the name '" + name + "' repeats");
}

// Each object of the list `key`: a record whose name (under `nameKey`, which
// it must have) is its member `name`, its other fields read by `fields`, no
// key left unread, filed in `into` under its name.
template <class T, class Fields>
void records(Obj& parent, const char* key, std::map<std::string, T>& into, const char* nameKey,
             std::string T::*name, Fields fields) {
    parent.each(key, [&](const Value& v, const std::string& where) {
        Obj o(v, where);
        T d;
        // The name is read before the other fields because they may build on it: an emitter's name
        // path and the paths below a layer are made from names already read.
        o.str(nameKey, d.*name, true);
        fields(o, d);
        o.done();
        // Filed last, so a record enters the table only once it is complete and has no unknown
        // key.
        file(into, std::move(d), d.*name, where);
    });
}

// A list of exactly N whole numbers (T integral) or numbers, else `fault`.
template <class T, size_t N>
std::array<T, N> tuple(const Value& v, const std::string& fault) {
    // The length must match exactly; a shorter list is not padded and a longer one is not cut.
    if (!v.IsArray() || v.Size() != N) throw Fault(fault);
    std::array<T, N> out{};
    for (rapidjson::SizeType i = 0; i < N; ++i) {
        if constexpr (std::is_integral_v<T>) {
            // Refuses 1.5 as well as whole numbers beyond 32 bits.
            if (!v[i].IsInt()) throw Fault(fault);
            out[i] = v[i].GetInt();
        } else {
            if (!v[i].IsNumber()) throw Fault(fault);
            out[i] = static_cast<T>(v[i].GetDouble());
        }
    }
    return out;
}

// Where an editor record of the tree (group, layer, emitter) stands.
template <class Record>
void placement(Obj& o, Record& r) {
    o.num("x", r.x);
    o.num("y", r.y);
    o.integer("z", r.zOrder);
    o.str("path", r.pathName);
}

// Serves particle events and path point events alike.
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

void events(Obj& o, const char* key, std::vector<EventData>& into) {
    o.each(key, [&](const Value& e, const std::string& w) { into.push_back(event(e, w)); });
}

// A blend code and the factor it gives; an unknown code draws with `fallback`.
void blend(Obj& o, const char* key, int16_t& code, BlendFactor& factor, BlendFactor fallback) {
    // The factor is worked out even when the key is absent, so it agrees with the default code. An
    // unknown code itself is kept as read, and the writer stores it unchanged.
    o.integer(key, code);
    if (!blendFactorFromCode(code, factor)) factor = fallback;
}

// A rotate, scale or skew group of a path point; one that is present is on.
template <class V>
void pointGroup(Obj& point, const char* key, const char* valuesKey, bool& enabled, bool& relative, EaseType& ease,
                V& values, V& variance) {
    const Value* v = point.get(key);
    if (!v) return;
    Obj g(*v, point.at(key));
    // Presence alone switches the group on, so an empty object enables it with the record's
    // default values.
    enabled = true;
    g.boolean("relative", relative);
    g.integer("ease", ease);
    g.vec(valuesKey, values);
    g.vec("variance", variance);
    g.done();
}

// Calls itself for the children, passing each emitter's path down: below "fx\smoke", puff gets
// "fx\smoke\puff" and its child spark gets "fx\smoke\puff\spark". Each level has its own map, so a
// name must be unique only among its siblings.
void emitters(Obj& parent, const char* key, std::map<std::string, ParticleEmitterEditorData>& into,
              const std::string& parentPath) {
    records(parent, key, into, "name", &ParticleEmitterEditorData::name, [&](Obj& o, ParticleEmitterEditorData& e) {
        e.namePath = parentPath + "\\" + e.name;
        placement(o, e);
        emitters(o, "children", e.children, e.namePath);
    });
}

// The name path has already been read from "key" by records(); "name" is a separate, optional
// text.
void particle(Obj& o, ParticleData& d) {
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
    blend(o, "blendSrc", d.srcBlendCode, d.srcBlend, BlendFactor::SrcAlpha);
    blend(o, "blendDst", d.dstBlendCode, d.dstBlend, BlendFactor::OneMinusSrcAlpha);
    o.boolean("randomSpinDirection", d.randomSpinDirection);
    o.integer("clipOrder", d.clipOrder);
    // The list names the flags to set: [0, 3] sets flags 0 and 3 and leaves the others at their
    // defaults. Naming a flag twice changes nothing.
    o.each("flags", [&](const Value& f, const std::string& w) {
        if (!f.IsInt() || f.GetInt() < 0 || f.GetInt() >= 7) throw Fault(w + ": not a flag number 0 to 6");
        d.extraFlags[static_cast<size_t>(f.GetInt())] = true;
    });
    o.str("startSound", d.startSound);
    events(o, "emitterEvents", d.emitterEvents);
    events(o, "particleEvents", d.particleEvents);
    // Not wrapped in an Obj, because its keys are time line names; the name lookup refuses unknown
    // ones instead.
    if (const Value* lines = o.get("lines")) {
        if (!lines->IsObject()) throw Fault(o.at("lines") + ": not an object");
        for (auto it = lines->MemberBegin(); it != lines->MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            const std::string w = o.at("lines") + "." + name;
            const int type = timeLineTypeByName(name);
            if (type < 0) throw Fault(w + ": unknown time line");
            TimeLineData line;
            line.type = static_cast<int16_t>(type);
            // Points at the value itself for the short forms, or at its "points" member for the
            // object form, so the code below handles both. The target lies in the document and
            // outlives lo.
            const Value* points = &it->value;
            if (it->value.IsObject()) {
                Obj lo(it->value, w);
                lo.num("variance", line.variance);
                lo.num("period", line.period);
                points = lo.get("points");
                // Checked before the missing points, so a misspelt "points" is reported as an
                // unknown key.
                lo.done();
                if (!points) throw Fault(w + ".points: missing");
            }
            // A single number is a constant line.
            if (points->IsNumber()) {
                // Writing "life": 2 gives the single point (0, 2).
                line.points.emplace_back(0.0f, static_cast<float>(points->GetDouble()));
            } else {
                if (!points->IsArray()) throw Fault(w + ": not a number, a list of [time, value] or an object");
                // Points keep the order they have in the text; nothing sorts them by time here.
                for (const Value& p : points->GetArray()) {
                    const auto [time, value] = tuple<float, 2>(p, w + ": a point is not [time, value]");
                    line.points.emplace_back(time, value);
                }
            }
            d.timeLines.emplace(line.type, std::move(line));
        }
    }
}

PathPointData point(const Value& v, const std::string& where) {
    Obj o(v, where);
    PathPointData p;
    // Stays "move" when the key is absent, so only curved moves need to state their kind.
    std::string kind = "move";
    o.str("kind", kind);
    if (kind == "move") p.moveKind = 0;
    else if (kind == "bezier") p.moveKind = 1;
    else throw Fault(o.at("kind") + ": not \"move\" or \"bezier\"");
    o.num("duration", p.duration);
    o.num("durationVariance", p.durationVariance);
    o.integer("ease", p.moveEase);
    // The control points are read for either kind, so they are known keys in a plain move too.
    o.vec("target", p.target);
    o.vec("targetVariance", p.targetVariance);
    o.vec("control1", p.control1);
    o.vec("control1Variance", p.control1Variance);
    o.vec("control2", p.control2);
    o.vec("control2Variance", p.control2Variance);
    pointGroup(o, "rotate", "angles", p.rotateEnabled, p.rotateRelative, p.rotateEase, p.rotateAngles,
               p.rotateVariance);
    pointGroup(o, "scale", "factors", p.scaleEnabled, p.scaleRelative, p.scaleEase, p.scaleFactors,
               p.scaleVariance);
    pointGroup(o, "skew", "angles", p.skewEnabled, p.skewRelative, p.skewEase, p.skewAngles, p.skewVariance);
    events(o, "events", p.events);
    // A trigger in the text is accepted but has no effect, in line with the file layout, which
    // stores none for these events.
    for (EventData& e : p.events) e.trigger = 0;  // a point's events fire as it starts
    o.done();
    return p;
}

void parse(const Value& root, ParticleTables& t) {
    Obj o(root, "effect");
    o.integer("version", t.version);
    // An absent version keeps the table's default, which is tested too. The version does not limit
    // which sections are read here; the writer leaves out what a version cannot hold.
    if (t.version < kParticleFormatMin || t.version > kParticleFormatMax)
        throw Fault(o.at("version") + ": not 100 to 106");
    o.str("header", t.header);
    records(o, "packed", t.packed, "name", &PackedTextureData::name, [](Obj& p, PackedTextureData& d) {
        p.str("texture", d.texture);
        if (const Value* frames = p.get("frames")) {
            if (!frames->IsObject()) throw Fault(p.at("frames") + ": not an object");
            // The keys are frame names chosen by the effect, so any name is allowed and each holds
            // a list of [x, y, w, h].
            for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
                std::vector<PackedRect> rects;
                if (!it->value.IsArray()) throw Fault(p.at("frames") + ": a frame is not a list of rectangles");
                for (const Value& r : it->value.GetArray()) {
                    const auto [x, y, w, h] = tuple<int, 4>(r, p.at("frames") + ": a rectangle is not [x, y, w, h]");
                    rects.push_back({x, y, w, h});
                }
                d.frames.emplace(it->name.GetString(), std::move(rects));
            }
        }
    });
    records(o, "groups", t.groups, "name", &ParticleGroupEditorData::name, [](Obj& g, ParticleGroupEditorData& d) {
        g.str("note", d.note);
        placement(g, d);
        records(g, "layers", d.layers, "name", &ParticleLayerEditorData::name,
                [&](Obj& l, ParticleLayerEditorData& layer) {
                    l.str("note", layer.note);
                    placement(l, layer);
                    // The group's and layer's names have been read by now, and joined they start
                    // the name path of every emitter below: "fx\smoke".
                    emitters(l, "emitters", layer.emitters, d.name + "\\" + layer.name);
                });
    });
    // The table is keyed by the name path, given as "key", so two particles may share a "name".
    records(o, "particles", t.particles, "key", &ParticleData::namePath, particle);
    records(o, "zones", t.zones, "name", &CustomZoneData::name, [](Obj& z, CustomZoneData& d) {
        z.num("width", d.width);
        z.num("height", d.height);
        z.each("points", [&](const Value& p, const std::string& w) {
            // Packed with x in the high half and y in the low half, the form in which zone points
            // are written. Point (2, -1) gives 0x0002FFFF; without the mask the sign of y would
            // wipe out x.
            const auto [x, y] = tuple<int, 2>(p, w + ": not [x, y]");
            d.points.push_back(
                static_cast<int32_t>(static_cast<uint32_t>(x) << 16 | (static_cast<uint32_t>(y) & 0xFFFF)));
        });
    });
    records(o, "clips", t.clips, "name", &ClipTextureData::name, [](Obj& c, ClipTextureData& d) {
        c.str("texture", d.texture);
        c.integer("columns", d.columns);
        c.integer("rows", d.rows);
    });
    records(o, "sequences", t.sequences, "name", &DynamicTextureData::name, [](Obj& s, DynamicTextureData& d) {
        s.str("texture", d.texture);
        s.integer("columns", d.columns);
        s.boolean("loop", d.loop);
        s.each("frames", [&](const Value& f, const std::string& w) {
            const auto [cell, ms] = tuple<int, 2>(f, w + ": not [cell, ms]");
            d.frames.emplace_back(static_cast<int16_t>(cell), static_cast<int16_t>(ms));
        });
    });
    records(o, "paths", t.paths, "name", &PathData::pathName, [](Obj& p, PathData& d) {
        p.boolean("loopForever", d.loopForever);
        p.integer("repeat", d.repeatCount);
        p.boolean("freshEachRun", d.freshEachRun);
        p.vec("startOffset", d.startOffset);
        p.vec("startVariance", d.startVariance);
        p.integer("ease", d.pathEase);
        p.each("points", [&](const Value& pt, const std::string& w) { d.points.push_back(point(pt, w)); });
    });
    // Catches misspelt section names, which would otherwise drop a whole table unnoticed.
    o.done();
}

}  // namespace

// The match is exact, including case: "speed" gives 2, "Speed" gives -1. Callers must test for -1
// before using the result as a type.
int timeLineTypeByName(const std::string& name) {
    for (int i = 0; i < kLineTypeCount; ++i)
        if (name == kLineNames[i]) return i;
    return -1;
}

bool parseParticleJson(const std::string& text, ParticleTables& out, std::string& error) {
    rapidjson::Document doc;
    // The size is passed along, so a zero byte inside the text does not end it early.
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = "not JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    // Filled apart from out, so a fault halfway leaves the caller's tables as they were.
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
