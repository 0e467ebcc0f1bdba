// Parsing and checking of skeleton files, and posing from their data.
//
// Index: messages, value readers, parts, skins, animations (channels, keys),
// load/parse entry points, posing.
#include "platform/skeleton/skeleton_data.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace skeleton {

// --- Messages and value readers ---

class SkeletonParser {
public:
    // Keeps a reference, so the data must outlive the parser; SkeletonData::parse holds both in
    // one call. The parser writes straight into the private members, which it may do as a friend.
    SkeletonParser(SkeletonData& data) : d_(data) {}

    // False means the whole file is rejected. True can still mean that faulty pieces were logged
    // and left out.
    bool parse(const std::string& text);

private:
    using Value = rapidjson::Value;

    // The format positions are 2 and 3 because the implicit this pointer counts as argument 1.
    void error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void warn(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    const char* file() const { return d_.file_.c_str(); }

    // Each reader logs (naming `what`) and returns false when the value is bad.
    bool readNumber(const Value& v, const std::string& what, float& out);
    bool readColor(const Value& v, const std::string& what, engine::Color3B& out);
    bool readRegion(const Value& v, const std::string& what, int& out);
    // Accepts a curve name or an integer ease code.
    bool readCurve(const Value& v, const std::string& what, Curve& out);

    void readBounds(const Value& v);
    void readPart(const Value& v, size_t index);
    void readSkins(const Value& v);
    void readAnimation(const std::string& name, const Value& v);
    // Fills one channel of tl and raises latest to that channel's last key time; on failure both
    // stay as they were.
    bool readChannel(const std::string& where, const std::string& channel, const Value& keys,
                     PartTimeline& tl, float& latest);

    SkeletonData& d_;
};

namespace {
constexpr const char* kTag = "skeleton";

std::string vformat(const char* fmt, va_list args) {
    // A message longer than 511 characters is cut short, since vsnprintf stops at the buffer size
    // and still terminates the text.
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    return buf;
}

// Accepts six hex digits in either case, with or without a leading "#". The output is written
// after the last digit has passed, so a bad text leaves the caller's colour untouched.
bool parseHexColor(const std::string& s, engine::Color3B& out) {
    std::string hex = (!s.empty() && s[0] == '#') ? s.substr(1) : s;
    if (hex.size() != 6) return false;
    unsigned v[3];
    for (int i = 0; i < 3; ++i) {
        unsigned c = 0;
        for (int j = 0; j < 2; ++j) {
            const char ch = hex[size_t(i * 2 + j)];
            int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
            if (digit < 0) return false;
            // Two digits build one channel, high digit first: "1A" gives 1, then 1 * 16 + 10 = 26.
            // "#1A2b3C" therefore becomes (26, 43, 60).
            c = c * 16 + unsigned(digit);
        }
        v[i] = c;
    }
    out = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
    return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

void SkeletonParser::error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string msg = vformat(fmt, args);
    va_end(args);
    PT_LOGE(kTag, "%s: %s", file(), msg.c_str());
}

void SkeletonParser::warn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string msg = vformat(fmt, args);
    va_end(args);
    PT_LOGW(kTag, "%s: %s", file(), msg.c_str());
}

bool SkeletonParser::readNumber(const Value& v, const std::string& what, float& out) {
    // IsNumber must come first, because GetDouble may be called only on a number. Integers pass
    // too and are converted.
    if (!v.IsNumber() || !std::isfinite(v.GetDouble())) {
        error("%s must be a number", what.c_str());
        return false;
    }
    out = static_cast<float>(v.GetDouble());
    return true;
}

bool SkeletonParser::readColor(const Value& v, const std::string& what, engine::Color3B& out) {
    if (!v.IsString() || !parseHexColor(v.GetString(), out)) {
        error("%s must be a colour text \"#rrggbb\"", what.c_str());
        return false;
    }
    return true;
}

bool SkeletonParser::readRegion(const Value& v, const std::string& what, int& out) {
    // Null and an empty text both mean "show nothing", stored as -1; that is how a skin or a key
    // hides a part's picture without touching its visible flag.
    if (v.IsNull()) {
        out = -1;
        return true;
    }
    if (!v.IsString()) {
        error("%s must be a region name or null", what.c_str());
        return false;
    }
    // The name is registered as soon as it is read. If a later key makes its channel fail, the
    // name still stays in regionNames().
    out = v.GetStringLength() == 0 ? -1 : d_.internRegion(v.GetString());
    return true;
}

bool SkeletonParser::readCurve(const Value& v, const std::string& what, Curve& out) {
    if (v.IsString()) {
        if (auto c = curveByName(v.GetString())) {
            out = *c;
            return true;
        }
        error("%s: unknown curve \"%s\" (use \"linear\", \"step\" or an ease such as \"SineOut\")",
              what.c_str(), v.GetString());
        return false;
    }
    // The code is the position in the same name table that curveByName searches, so 4 and
    // "BounceIn" select the same ease. A number written as 4.0 is not an integer to IsInt and is
    // refused.
    if (v.IsInt() && v.GetInt() >= 0 && v.GetInt() < engine::kEaseCount) {
        out = Curve{false, static_cast<engine::Ease>(v.GetInt())};
        return true;
    }
    error("%s: the curve must be a name or an ease code 0..%d", what.c_str(), engine::kEaseCount - 1);
    return false;
}

// --- Whole file ---

bool SkeletonParser::parse(const std::string& text) {
    // The document owns the texts that GetString points to and dies with this call, so whatever is
    // kept in the data is copied into its own strings.
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not overflow the stack.
    doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        error("not valid JSON at offset %zu: %s", doc.GetErrorOffset(),
              rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        error("the top level must be an object");
        return false;
    }
    // The checks from here to the parts array come before anything is stored, so a rejected file
    // has filled in no parts, skins or animations.
    auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != kSkeletonFormat) {
        error("not a skeleton file: \"format\" must be \"%s\"", kSkeletonFormat);
        return false;
    }
    auto parts = doc.FindMember("parts");
    if (parts == doc.MemberEnd() || !parts->value.IsArray()) {
        error("\"parts\" must be an array of parts");
        return false;
    }
    // This pass does nothing but warn; the known fields are looked up by name below, so their
    // order in the file does not matter.
    for (auto& m : doc.GetObject()) {
        const std::string key = m.name.GetString();
        if (key != "format" && key != "parts" && key != "bounds" && key != "skins" &&
            key != "animations")
            warn("unknown top-level field \"%s\" ignored", key.c_str());
    }
    if (auto b = doc.FindMember("bounds"); b != doc.MemberEnd()) readBounds(b->value);
    const auto& list = parts->value.GetArray();
    // Parts go first because skins and animations refer to them by name. The number passed is the
    // place in the file, used in messages; the part's real index is its place in parts_. If #1 of
    // three parts is skipped, #2 gets index 1.
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) readPart(list[i], i);

    Skin def{kDefaultSkin, {}};
    // One region per stored part, in the same order, so a part index also indexes a skin's
    // regions. This must follow the last readPart, or the list would be too short for readSkins to
    // write into.
    for (const PartSetup& p : d_.parts_) def.regions.push_back(p.pose.region);
    d_.skins_.push_back(std::move(def));
    // The default skin has to exist by now, since readSkins copies its regions from skins_[0].
    if (auto s = doc.FindMember("skins"); s != doc.MemberEnd()) readSkins(s->value);

    if (auto a = doc.FindMember("animations"); a != doc.MemberEnd()) {
        if (!a->value.IsObject()) {
            // Unlike a bad "parts", this is not fatal: the skeleton loads without animations.
            error("\"animations\" must be an object of animations by name");
        } else {
            for (auto& m : a->value.GetObject()) readAnimation(m.name.GetString(), m.value);
        }
    }
    return true;
}

void SkeletonParser::readBounds(const Value& v) {
    float b[4] = {0, 0, 0, 0};
    bool ok = v.IsArray() && v.Size() == 4;
    // Testing ok in the loop condition keeps v[i] from being reached when v is not an array of
    // four, and stops at the first bad number.
    for (rapidjson::SizeType i = 0; ok && i < 4; ++i) {
        ok = v[i].IsNumber() && std::isfinite(v[i].GetDouble());
        if (ok) b[i] = static_cast<float>(v[i].GetDouble());
    }
    if (!ok || b[2] < 0 || b[3] < 0) {
        error("\"bounds\" must be [x, y, width, height] with width and height >= 0; ignored");
        return;
    }
    // Set together with the box after all checks, so hasBounds() stays false for faulty bounds. A
    // width or height of 0 is accepted.
    d_.hasBounds_ = true;
    d_.bounds_ = engine::Rect(b[0], b[1], b[2], b[3]);
}

// --- Parts ---

void SkeletonParser::readPart(const Value& v, size_t index) {
    if (!v.IsObject()) {
        error("part #%zu must be an object; skipped", index);
        return;
    }
    auto nameIt = v.FindMember("name");
    if (nameIt == v.MemberEnd() || !nameIt->value.IsString() ||
        nameIt->value.GetStringLength() == 0) {
        error("part #%zu needs a non-empty text \"name\"; skipped", index);
        return;
    }
    PartSetup p;
    p.name = nameIt->value.GetString();
    const std::string what = "part " + quoted(p.name);
    // Names are the keys by which parents, skins and timelines find a part, so the first
    // definition keeps the name.
    if (d_.findPart(p.name) >= 0) {
        error("%s is defined twice; the second is skipped", what.c_str());
        return;
    }
    // Collects faults without stopping, so one load can report several bad fields of the same
    // part.
    bool ok = true;
    for (auto& m : v.GetObject()) {
        const std::string key = m.name.GetString();
        const Value& val = m.value;
        const std::string field = what + " field " + quoted(key);
        if (key == "name") continue;
        if (key == "parent") {
            // The search covers just the parts already stored, and this one is not stored yet. A
            // part therefore can't be its own parent or name a later one, which rules out cycles
            // and lets drawing compute each parent's matrix before its children's.
            const int parent = val.IsString() ? d_.findPart(val.GetString()) : -1;
            if (parent < 0) {
                error("%s: \"parent\" must name a part listed before it", what.c_str());
                ok = false;
            }
            p.parent = parent;
        } else if (key == "region") {
            ok &= readRegion(val, field, p.pose.region);
        } else if (key == "x") {
            ok &= readNumber(val, field, p.pose.x);
        } else if (key == "y") {
            ok &= readNumber(val, field, p.pose.y);
        } else if (key == "rotation") {
            ok &= readNumber(val, field, p.pose.rotation);
        } else if (key == "scale") {
            // Either [x, y] or one number for both axes: 2 gives scaleX = scaleY = 2. An array of
            // another length falls through to readNumber, which reports it as not a number.
            if (val.IsArray() && val.Size() == 2) {
                ok &= readNumber(val[0], field, p.pose.scaleX) &&
                      readNumber(val[1], field, p.pose.scaleY);
            } else if (readNumber(val, field, p.pose.scaleX)) {
                p.pose.scaleY = p.pose.scaleX;
            } else {
                ok = false;
            }
        } else if (key == "alpha") {
            if (readNumber(val, field, p.pose.alpha) && (p.pose.alpha < 0 || p.pose.alpha > 1)) {
                error("%s must lie in 0..1", field.c_str());
                ok = false;
            }
        } else if (key == "color") {
            ok &= readColor(val, field, p.pose.color);
        } else if (key == "visible") {
            if (!val.IsBool()) {
                error("%s must be true or false", field.c_str());
                ok = false;
            } else {
                p.pose.visible = val.GetBool();
            }
        } else if (key == "blend") {
            const std::string b = val.IsString() ? val.GetString() : "";
            if (b == "normal") {
                p.blend = engine::Blend::Alpha;
            } else if (b == "additive") {
                p.blend = engine::Blend::Additive;
            } else {
                error("%s must be \"normal\" or \"additive\"", field.c_str());
                ok = false;
            }
        } else {
            warn("%s: unknown field \"%s\" ignored", what.c_str(), key.c_str());
        }
    }
    if (!ok) {
        // Keep the part (later parts and animations may refer to it) but show
        // nothing rather than a half-read setup.
        error("%s is hidden because of the faults above", what.c_str());
        // Hiding affects this part's own picture; its transform still carries its children.
        p.pose.visible = false;
    }
    // Stored even when hidden, so it takes up an index and its name can be found. The order here
    // is the drawing order.
    d_.parts_.push_back(std::move(p));
}

// --- Skins ---

void SkeletonParser::readSkins(const Value& v) {
    if (!v.IsObject()) {
        error("\"skins\" must be an object of skins by name; ignored");
        return;
    }
    for (auto& m : v.GetObject()) {
        const std::string name = m.name.GetString();
        const std::string what = "skin " + quoted(name);
        if (!m.value.IsObject()) {
            error("%s must be an object of part name to region; skipped", what.c_str());
            continue;
        }
        // A skin starts from the default skin and replaces the regions it names;
        // "default" itself may be given to change the parts' own regions.
        Skin skin{name, d_.skins_[0].regions};
        // Entries are written through this pointer, either into the new skin or into the stored
        // default skin. It stays valid because skins_ does not grow while the entries are being
        // read.
        Skin* target = &skin;
        // Editing the default skin in place affects the skins listed after it, since they copy its
        // regions as they stand at that moment. Skins listed earlier keep the regions they copied.
        if (name == kDefaultSkin) {
            target = &d_.skins_[0];
        } else if (d_.findSkin(name)) {
            error("%s is defined twice; the second is skipped", what.c_str());
            continue;
        }
        for (auto& entry : m.value.GetObject()) {
            const std::string partName = entry.name.GetString();
            const int part = d_.findPart(partName);
            if (part < 0) {
                error("%s names unknown part \"%s\"; entry skipped", what.c_str(), partName.c_str());
                continue;
            }
            // When the reader fails, the region inherited from the default skin stays. An explicit
            // null succeeds with -1 and hides the part in this skin.
            int region = -1;
            if (readRegion(entry.value, what + " part " + quoted(partName), region))
                target->regions[size_t(part)] = region;
        }
        // The default skin is already in the list; a new one is added once its entries are done.
        if (target == &skin) d_.skins_.push_back(std::move(skin));
    }
}

// --- Animations ---

void SkeletonParser::readAnimation(const std::string& name, const Value& v) {
    const std::string what = "animation " + quoted(name);
    if (!v.IsObject()) {
        error("%s must be an object; skipped", what.c_str());
        return;
    }
    Animation anim;
    anim.name = name;
    // Grows to the latest key time over all accepted channels of all parts in this animation.
    float latest = 0;
    // A separate flag is needed because an explicit duration of 0 is valid and must not be taken
    // for a missing one.
    bool hasDuration = false;
    for (auto& m : v.GetObject()) {
        const std::string key = m.name.GetString();
        if (key == "duration") {
            float dur = 0;
            if (readNumber(m.value, what + " field \"duration\"", dur)) {
                if (dur < 0) {
                    error("%s: \"duration\" must be >= 0; the latest key time is used", what.c_str());
                } else {
                    anim.duration = dur;
                    hasDuration = true;
                }
            }
        } else if (key == "parts") {
            if (!m.value.IsObject()) {
                error("%s: \"parts\" must be an object of part name to channels", what.c_str());
                continue;
            }
            for (auto& pm : m.value.GetObject()) {
                const std::string partName = pm.name.GetString();
                const std::string where = what + " part " + quoted(partName);
                const int part = d_.findPart(partName);
                if (part < 0) {
                    error("%s: no such part; skipped", where.c_str());
                    continue;
                }
                if (!pm.value.IsObject()) {
                    error("%s must be an object of channels; skipped", where.c_str());
                    continue;
                }
                PartTimeline tl;
                tl.part = part;
                // The result is not needed: a failed channel has been logged and stays empty in
                // tl, which apply reads as "not keyed". The other channels of the part are still
                // used.
                for (auto& cm : pm.value.GetObject())
                    readChannel(where, cm.name.GetString(), cm.value, tl, latest);
                anim.timelines.push_back(std::move(tl));
            }
        } else {
            warn("%s: unknown field \"%s\" ignored", what.c_str(), key.c_str());
        }
    }
    // With x keys ending at 0.4 and alpha keys ending at 0.6, the duration is 0.6. An explicit
    // duration wins even when it is shorter than the last key time.
    if (!hasDuration) anim.duration = latest;
    if (d_.findAnimation(name)) {
        error("%s is defined twice; the second is skipped", what.c_str());
        return;
    }
    d_.animations_.push_back(std::move(anim));
}

// Works in three steps: pick the destination from the channel name, read every key into local
// lists, then move the finished list into the timeline. One bad key drops the whole channel, so
// the timeline never holds half of one.
bool SkeletonParser::readChannel(const std::string& where, const std::string& channel,
                                 const Value& keys, PartTimeline& tl, float& latest) {
    enum Kind { Number, Colour, Region, Flag } kind;
    // Points at the destination for number channels and stays null for the others, which is how an
    // unknown name is recognised below.
    std::vector<FloatKey>* floats = nullptr;
    std::vector<FloatKey>* mirror = nullptr;  // "scale" keys both axes
    if (channel == "x") floats = &tl.x;
    else if (channel == "y") floats = &tl.y;
    else if (channel == "rotation") floats = &tl.rotation;
    else if (channel == "scaleX") floats = &tl.scaleX;
    else if (channel == "scaleY") floats = &tl.scaleY;
    else if (channel == "scale") floats = &tl.scaleX, mirror = &tl.scaleY;
    else if (channel == "alpha") floats = &tl.alpha;
    // The final Number, reached with floats still null, marks an unknown channel; the next check
    // catches that pair.
    kind = floats ? Number
           : channel == "color"   ? Colour
           : channel == "region"  ? Region
           : channel == "visible" ? Flag
                                  : Number;
    const std::string what = where + " channel " + quoted(channel);
    if (!floats && kind == Number) {
        error("%s: unknown channel; skipped (channels: x y rotation scale scaleX scaleY alpha "
              "color region visible)", what.c_str());
        return false;
    }
    // A filled destination means an earlier channel was accepted. "scale" followed by "scaleY" is
    // refused here, while a channel that failed earlier left its list empty and does not block
    // another try.
    if ((floats && !floats->empty()) || (mirror && !mirror->empty()) ||
        (kind == Colour && !tl.color.empty()) || (kind == Region && !tl.region.empty()) ||
        (kind == Flag && !tl.visible.empty())) {
        error("%s: the channel is keyed twice (\"scale\" keys scaleX and scaleY); skipped",
              what.c_str());
        return false;
    }
    // Empty lists are refused because an empty vector means "not keyed" and sample() needs at
    // least one key.
    if (!keys.IsArray() || keys.Empty()) {
        error("%s must be a non-empty array of keys [time, value, curve?]; skipped", what.c_str());
        return false;
    }
    std::vector<FloatKey> nums;
    std::vector<ColorKey> colours;
    std::vector<StepKey> steps;
    float previous = 0;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
        const Value& k = keys[i];
        const std::string keyWhat = what + " key " + std::to_string(i);
        const bool stepOnly = kind == Region || kind == Flag;
        // Region and visible keys switch at their time, so they take exactly [time, value]; a
        // third element is an error there, not an ignored curve.
        if (!k.IsArray() || k.Size() < 2 || k.Size() > (stepOnly ? 2u : 3u)) {
            error("%s must be [time, value%s]; channel skipped", keyWhat.c_str(),
                  stepOnly ? "" : ", curve?");
            return false;
        }
        float time = 0;
        if (!readNumber(k[0], keyWhat + " time", time)) return false;
        // sample() finds its segment by binary search, which needs sorted times. Equal times are
        // allowed and make a jump: with keys at 0.4 holding 1 and 0.4 holding 5, sampling at 0.4
        // gives 5.
        if (time < 0 || (i > 0 && time < previous)) {
            error("%s: time %g must be >= 0 and not before the previous key; channel skipped",
                  keyWhat.c_str(), double(time));
            return false;
        }
        previous = time;
        Curve curve;
        // Without a third element the curve stays linear. The curve belongs to the stretch after
        // this key, so on the last key it is checked but has no effect.
        if (k.Size() == 3 && !readCurve(k[2], keyWhat, curve)) return false;
        switch (kind) {
            case Number: {
                float value = 0;
                if (!readNumber(k[1], keyWhat + " value", value)) return false;
                // Comparing the destination pointer tells alpha apart from the other number
                // channels, which have no range limit.
                if (floats == &tl.alpha && (value < 0 || value > 1)) {
                    error("%s: alpha %g must lie in 0..1; channel skipped", keyWhat.c_str(),
                          double(value));
                    return false;
                }
                nums.push_back({time, value, curve});
                break;
            }
            case Colour: {
                engine::Color3B c;
                if (!readColor(k[1], keyWhat + " value", c)) return false;
                colours.push_back({time, c, curve});
                break;
            }
            case Region: {
                int region = -1;
                if (!readRegion(k[1], keyWhat + " value", region)) return false;
                steps.push_back({time, region});
                break;
            }
            case Flag:
                if (!k[1].IsBool()) {
                    error("%s value must be true or false; channel skipped", keyWhat.c_str());
                    return false;
                }
                // Stored as 1 or 0 so that visibility can share StepKey with regions; apply turns
                // it back into a bool.
                steps.push_back({time, k[1].GetBool() ? 1 : 0});
                break;
        }
    }
    // The times are sorted, so the last one is the channel's largest. Reaching this line means
    // every key was good, so a skipped channel can't lengthen the animation.
    latest = std::max(latest, previous);
    switch (kind) {
        case Number:
            // The copy for scaleY must come before the move on the next line, which leaves nums
            // without its keys.
            if (mirror) *mirror = nums;
            *floats = std::move(nums);
            break;
        case Colour: tl.color = std::move(colours); break;
        case Region: tl.region = std::move(steps); break;
        case Flag: tl.visible = std::move(steps); break;
    }
    return true;
}

// --- Entry points and lookups ---

engine::Ref<SkeletonData> SkeletonData::load(const std::string& file) {
    std::optional<std::string> text = engine::Director::instance().files().readText(file);
    // No text means no data; a file that can be read but is empty goes on to the parser and fails
    // there as invalid JSON.
    if (!text) {
        PT_LOGE(kTag, "%s: skeleton file not found or unreadable", file.c_str());
        return nullptr;
    }
    return parse(*text, file);
}

engine::Ref<SkeletonData> SkeletonData::parse(const std::string& text, const std::string& file) {
    // Made with new here because the constructor is private. The Ref owns the object, so the early
    // return below releases a partly filled one.
    engine::Ref<SkeletonData> data(new SkeletonData);
    data->file_ = file;
    SkeletonParser parser(*data);
    if (!parser.parse(text)) return nullptr;
    return data;
}

// Returns the index shared by parts(), each skin's regions, timelines and poses. The search is
// linear, so keep the index when looking up the same part often.
int SkeletonData::findPart(const std::string& name) const {
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].name == name) return int(i);
    }
    return -1;
}

// The pointer leads into the skin list, so it is good as long as the data lives; during parsing,
// adding a skin can invalidate it.
const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& s : skins_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Playing tracks hold on to this pointer, which works because the list no longer changes after
// parsing and the node keeps the data alive.
const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& a : animations_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// Gives each distinct name one index: reading "head", "arm", "head" yields 0, 1, 0. Names are
// added at the end and not removed, so indices handed out earlier stay correct.
int SkeletonData::internRegion(const std::string& name) {
    auto it = std::find(regionNames_.begin(), regionNames_.end(), name);
    if (it != regionNames_.end()) return int(it - regionNames_.begin());
    regionNames_.push_back(name);
    return int(regionNames_.size()) - 1;
}

// --- Posing ---

void SkeletonData::setupPose(const Skin& skin, std::vector<Pose>& pose) const {
    // Every element is overwritten below, so the caller can reuse one vector from frame to frame
    // with nothing left over from the last pose.
    pose.resize(parts_.size());
    for (size_t i = 0; i < parts_.size(); ++i) {
        pose[i] = parts_[i].pose;
        // The skin's region replaces the part's own, including -1 for none. A skin with fewer
        // entries than there are parts leaves the rest at their own regions.
        if (i < skin.regions.size()) pose[i].region = skin.regions[i];
    }
}

// Changes just the keyed channels, so call setupPose first and then apply once per animation.
// Later calls win: if the first keys x and y and the second keys x alone, x comes from the second
// and y from the first.
void SkeletonData::apply(const Animation& animation, float time, std::vector<Pose>& pose) const {
    for (const PartTimeline& tl : animation.timelines) {
        // Guards against a pose vector smaller than the part list; parts beyond its end are
        // skipped.
        if (size_t(tl.part) >= pose.size()) continue;
        Pose& p = pose[size_t(tl.part)];
        // The empty test does two jobs: it keeps the value already in the pose, and it meets
        // sample()'s need for at least one key.
        if (!tl.x.empty()) p.x = sample(tl.x, time);
        if (!tl.y.empty()) p.y = sample(tl.y, time);
        if (!tl.rotation.empty()) p.rotation = sample(tl.rotation, time);
        if (!tl.scaleX.empty()) p.scaleX = sample(tl.scaleX, time);
        if (!tl.scaleY.empty()) p.scaleY = sample(tl.scaleY, time);
        // Eases that overshoot (back, elastic) must not push alpha out of range.
        if (!tl.alpha.empty()) p.alpha = std::clamp(sample(tl.alpha, time), 0.0f, 1.0f);
        // No clamp is needed here, because the colour sampling rounds and clamps each channel to
        // 0..255 itself.
        if (!tl.color.empty()) p.color = sample(tl.color, time);
        // A region key replaces the region the skin chose, so while this channel is applied the
        // part looks the same in every skin.
        if (!tl.region.empty()) p.region = sample(tl.region, time);
        if (!tl.visible.empty()) p.visible = sample(tl.visible, time) != 0;
    }
}

}  // namespace skeleton
