/*
 * Holds typed configuration values in one map, filled first from a built-in table and then
 * overlaid by JSON text. The constructor enters the defaults, loadFile reads a file and passes it
 * to loadText, and each later load writes over what is already there, so the order of loads
 * decides which value wins. The getters convert between kinds when asked and give a neutral value
 * for a missing key, so callers need no check of their own.
 */
#include "platform/hosts/desktop/remote_config.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/log.h"

namespace desktop_host {

namespace {

constexpr const char* kTag = "desktop_host";

// Turns a row of the table into a typed entry. The row's kind decides how its text is read: "0.5"
// as a Number becomes 0.5, while "1.0.0" as Text stays as written.
RemoteConfig::Entry parseDefault(const RemoteConfig::Default& d) {
    RemoteConfig::Entry e;
    e.kind = d.kind;
    switch (d.kind) {
        case RemoteConfig::Kind::Bool: e.b = std::string(d.value) == "true"; break;
        case RemoteConfig::Kind::Number: e.number = std::strtod(d.value, nullptr); break;
        case RemoteConfig::Kind::Text: e.text = d.value; break;
    }
    return e;
}

const char* kindName(RemoteConfig::Kind k) {
    switch (k) {
        case RemoteConfig::Kind::Bool: return "a boolean";
        case RemoteConfig::Kind::Number: return "a number";
        case RemoteConfig::Kind::Text: return "a text";
    }
    return "?";
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The kind in a row also binds loadText, which rejects a value of another kind for that
// key.
const std::vector<RemoteConfig::Default>& RemoteConfig::defaults() {
    // Keep in step with the tables in desktop_host.h and README.md.
    static const std::vector<Default> table = {
        {"mode_policy_start", Kind::Number, "200"},
        {"mode_policy_step", Kind::Number, "50"},
        {"mode_policy_end", Kind::Number, "1500"},
        {"use_policy_time", Kind::Number, "240"},
        {"mode_policy_revive_bonus", Kind::Number, "150"},
        {"create_star_score", Kind::Number, "300"},
        {"score_revive", Kind::Number, "0.5"},
        {"has_revive", Kind::Bool, "true"},
        {"box", Kind::Bool, "true"},
        {"challenge_entry", Kind::Bool, "true"},
        {"desktop_video_available", Kind::Bool, "true"},
        {"desktop_interstitial_available", Kind::Bool, "true"},
        {"desktop_version", Kind::Text, "1.0.0"},
        {"desktop_auto_video", Kind::Text, ""},
    };
    return table;
}

RemoteConfig::RemoteConfig() {
    for (const auto& d : defaults()) values_[d.key] = parseDefault(d);
}

bool RemoteConfig::loadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so the offset in a parse error matches the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PT_LOGE(kTag, "host config %s: cannot be read; using the defaults", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str(), path);
}

// Lays a JSON object over the current values. Text that fails to parse, or whose top level is not
// an object, changes nothing and returns false. A single unusable value is logged and skipped
// while the others still apply, and the result is then true.
bool RemoteConfig::loadText(const std::string& json, const std::string& source) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());  // deep nesting cannot overflow the stack
    if (doc.HasParseError()) {
        PT_LOGE(kTag, "host config %s: not valid JSON at offset %zu (%s); using the defaults", source.c_str(),
                doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        PT_LOGE(kTag, "host config %s: the top level must be an object of keys and values; using the defaults",
                source.c_str());
        return false;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        // Built with its length, since a JSON string may contain a NUL character.
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        Entry e;
        if (v.IsBool()) {
            e.kind = Kind::Bool;
            e.b = v.GetBool();
        } else if (v.IsNumber()) {
            e.kind = Kind::Number;
            // Whole numbers and fractions are both kept as double; getInt drops the fraction on
            // reading.
            e.number = v.GetDouble();
        } else if (v.IsString()) {
            e.kind = Kind::Text;
            e.text.assign(v.GetString(), v.GetStringLength());
        } else {
            PT_LOGE(kTag, "host config %s: key \"%s\" must be a boolean, a number or a text; ignored",
                    source.c_str(), key.c_str());
            continue;
        }
        auto known = values_.find(key);
        bool isDefaultKey = false;
        // Being in values_ does not prove a key has a fixed kind, because earlier loads add keys
        // of their own. Only keys of the table are held to their kind; any other key may change
        // from a number to a text.
        for (const auto& d : defaults()) isDefaultKey |= key == d.key;
        if (isDefaultKey && known != values_.end() && known->second.kind != e.kind) {
            // A number is accepted for a boolean switch (0 is off).
            if (known->second.kind == Kind::Bool && e.kind == Kind::Number) {
                e.kind = Kind::Bool;
                // For example, "box": 0 is stored as false and "box": 2 as true, so the entry
                // remains a Bool.
                e.b = e.number != 0;
            } else {
                PT_LOGE(kTag, "host config %s: key \"%s\" must be %s; keeping its default", source.c_str(),
                        key.c_str(), kindName(known->second.kind));
                continue;
            }
        }
        // A key repeated in the object ends with its last accepted value.
        values_[key] = e;
    }
    return true;
}

bool RemoteConfig::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    switch (it->second.kind) {
        case Kind::Bool: return it->second.b;
        case Kind::Number: return it->second.number != 0;
        // Only the exact text "true" counts; "True" and "1" read as false.
        case Kind::Text: return it->second.text == "true";
    }
    return false;
}

double RemoteConfig::getDouble(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0;
    switch (it->second.kind) {
        case Kind::Bool: return it->second.b ? 1.0 : 0.0;
        case Kind::Number: return it->second.number;
        // Reads the leading number of the text: "12abc" gives 12, and text that starts with no
        // number gives 0.
        case Kind::Text: return std::strtod(it->second.text.c_str(), nullptr);
    }
    return 0.0;
}

int RemoteConfig::getInt(const std::string& key) const {
    double d = getDouble(key);
    // A text value such as "nan" can get here through strtod, and NaN would pass both range tests
    // below.
    if (std::isnan(d)) return 0;
    // Clamped first: casting an out-of-range double to int is undefined.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (d <= lo) return std::numeric_limits<int>::min();
    if (d >= hi) return std::numeric_limits<int>::max();
    // Cuts toward zero: 0.5 gives 0 and -1.9 gives -1.
    return static_cast<int>(d);
}

// Unlike the other getters this one does not convert: a number or boolean reads as an empty text.
std::string RemoteConfig::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Text) return "";
    return it->second.text;
}

}  // namespace desktop_host
