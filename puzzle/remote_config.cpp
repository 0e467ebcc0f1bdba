/*
 * Keeps one map of typed values, filled first from the defaults' table and then overwritten key by
 * key from JSON text or by setNumber. Each member of a file is sorted by its JSON type and checked
 * against the type its default has; what fits is stored, and faults are logged, collected as
 * problems, or both. The typed getters convert from whatever kind is stored and answer a neutral
 * value for a missing key. The settings list compares the values in force with freshly parsed
 * defaults, so a later load or set shows up there at once.
 */
#include "puzzle/remote_config.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/log.h"

namespace puzzle {

namespace {

constexpr const char* kTag = "remote_config";

// The table holds each default as text; only the field that matches the row's type is filled, and
// the others keep their initial values.
RemoteConfig::Entry parseDefault(const RemoteConfig::Default& d) {
    RemoteConfig::Entry e;
    e.kind = RemoteConfig::kindOf(d);
    switch (e.kind) {
        // Only the exact word "true" turns a switch on; any other text reads as false.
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

// Int and double rows share one kind since JSON has a single number type, so a file may give 200
// or 200.5 for either.
RemoteConfig::Kind RemoteConfig::kindOf(const Default& d) {
    switch (d.type) {
        case RemoteValueRow::Type::Bool: return Kind::Bool;
        case RemoteValueRow::Type::Int:
        case RemoteValueRow::Type::Double: return Kind::Number;
        case RemoteValueRow::Type::Text: return Kind::Text;
    }
    return Kind::Number;
}

RemoteConfig::RemoteConfig() {
    // Seeding every row first means the getters need no fallback to the table: a key that no file
    // mentions already has its entry.
    for (const auto& d : defaults()) values_[d.key] = parseDefault(d);
}

bool RemoteConfig::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PT_LOGE(kTag, "host config %s: cannot be read; using the defaults", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str(), path);
}

// The whole text is parsed and its top level checked before the map is touched, so a false return
// leaves all values as they were. After that, faults concern single keys and the result is true.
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
    // Members are applied in file order, so of two usable values for one key the later wins. A
    // refused member is skipped without touching the entry already in force.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        // The explicit length keeps a key whole even if it contains a zero character.
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        Entry e;
        if (v.IsBool()) {
            e.kind = Kind::Bool;
            e.b = v.GetBool();
        } else if (v.IsNumber()) {
            e.kind = Kind::Number;
            e.number = v.GetDouble();
        } else if (v.IsString()) {
            e.kind = Kind::Text;
            e.text.assign(v.GetString(), v.GetStringLength());
        } else {
            // Null, arrays and objects end here. The fault counts as a wrong type even for an
            // unknown key, since the name is only looked up to word the message.
            PT_LOGE(kTag, "host config %s: key \"%s\" must be a boolean, a number or a text; ignored",
                    source.c_str(), key.c_str());
            const Default* known = defaultOf(key);
            problems_.push_back({Problem::What::WrongType, key,
                                 source + ": key \"" + key + "\" must be " +
                                     (known ? kindName(kindOf(*known)) : "a boolean, a number or a text")});
            continue;
        }
        const Default* known = defaultOf(key);
        if (!known) {
            // An unknown key is reported with a suggestion, yet still falls through to be stored
            // under the name the file gave.
            const std::string near = nearestKnownKey(key);
            problems_.push_back({Problem::What::UnknownKey, key,
                                 source + ": unknown key \"" + key + "\"" +
                                     (near.empty() ? std::string() : " (did you mean \"" + near + "\"?)")});
        } else if (kindOf(*known) != e.kind) {
            // A number is accepted for a boolean switch (0 is off).
            if (kindOf(*known) == Kind::Bool && e.kind == Kind::Number) {
                e.kind = Kind::Bool;
                e.b = e.number != 0;
            } else {
                PT_LOGE(kTag, "host config %s: key \"%s\" must be %s; keeping its default", source.c_str(),
                        key.c_str(), kindName(kindOf(*known)));
                problems_.push_back({Problem::What::WrongType, key,
                                     source + ": key \"" + key + "\" must be " + kindName(kindOf(*known))});
                continue;
            }
        }
        values_[key] = e;
    }
    return true;
}

const RemoteConfig::Default* RemoteConfig::defaultOf(const std::string& key) { return findRemoteValue(key); }

std::string RemoteConfig::nearestKnownKey(const std::string& key) {
    // Levenshtein distance, one row at a time.
    auto distance = [](const std::string& a, const std::string& b) {
        // The entry at j is the distance from the letters of a taken so far to the first j letters
        // of b; with none taken that is j insertions.
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                // The old value is saved before being overwritten, as the next column needs it as
                // its diagonal. A matching letter costs nothing there, a replaced one costs 1.
                const size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        return row[b.size()];
    };
    std::string best;
    // The limit is one above the allowed distance because the comparison below is strict: 5
    // letters allow 2 changes, 9 letters allow 3. On a tie the earlier table row stays.
    size_t bestDistance = std::max<size_t>(2, key.size() / 3) + 1;
    for (const auto& d : defaults()) {
        const size_t dist = distance(key, d.key);
        if (dist < bestDistance) {
            bestDistance = dist;
            best = d.key;
        }
    }
    return best;
}

std::string RemoteConfig::numberText(double value) {
    char buf[64];
    // Whole numbers are printed plainly here, because the loop below would accept 200 as "2e+02"
    // at one digit. Under 1e15 a double still holds every whole number exactly.
    if (std::floor(value) == value && std::abs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    // Tries growing precision until the text reads back equal: 0.25 fails as "0.2" and stops at
    // "0.25". Seventeen digits are enough for any finite double; NaN never equals itself, so it
    // runs through all of them.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

void RemoteConfig::setNumber(const std::string& key, double value) {
    Entry e;
    const Default* known = defaultOf(key);
    if (known && kindOf(*known) == Kind::Bool) {
        e.kind = Kind::Bool;
        e.b = value != 0;
    } else {
        // The kind needs no setting, as a new entry starts out as a number.
        e.number = value;
    }
    values_[key] = e;
}

namespace {

std::string textOf(const RemoteConfig::Entry& e) {
    switch (e.kind) {
        case RemoteConfig::Kind::Bool: return e.b ? "true" : "false";
        case RemoteConfig::Kind::Text: return e.text;
        case RemoteConfig::Kind::Number: return RemoteConfig::numberText(e.number);
    }
    return "";
}

// NaN compares unequal to itself, so two NaN values are matched explicitly.
bool sameEntry(const RemoteConfig::Entry& a, const RemoteConfig::Entry& b) {
    return a.kind == b.kind && a.b == b.b && a.text == b.text &&
           (a.number == b.number || (std::isnan(a.number) && std::isnan(b.number)));
}

}  // namespace

std::vector<RemoteConfig::Setting> RemoteConfig::settings() const {
    std::vector<Setting> out;
    for (const auto& d : defaults()) {
        auto it = values_.find(d.key);
        if (it == values_.end()) continue;
        out.push_back({d.key, textOf(it->second), sameEntry(it->second, parseDefault(d))});
    }
    // The map is sorted by key, which gives these extra keys their name order.
    for (const auto& [key, entry] : values_)
        if (!defaultOf(key)) out.push_back({key, textOf(entry), false});
    return out;
}

bool RemoteConfig::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    switch (it->second.kind) {
        case Kind::Bool: return it->second.b;
        case Kind::Number: return it->second.number != 0;
        case Kind::Text: return it->second.text == "true";
    }
    return false;
}

// A text yields its leading number, so "12abc" reads as 12 and a text without one as 0.
double RemoteConfig::getDouble(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0;
    switch (it->second.kind) {
        case Kind::Bool: return it->second.b ? 1.0 : 0.0;
        case Kind::Number: return it->second.number;
        case Kind::Text: return std::strtod(it->second.text.c_str(), nullptr);
    }
    return 0.0;
}

int RemoteConfig::getInt(const std::string& key) const {
    double d = getDouble(key);
    // NaN must be caught before the clamps: it fails both comparisons and would reach the cast.
    if (std::isnan(d)) return 0;
    // Clamped first: casting an out-of-range double to int is undefined.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (d <= lo) return std::numeric_limits<int>::min();
    if (d >= hi) return std::numeric_limits<int>::max();
    // The cast drops the fraction towards zero, so -1.7 becomes -1.
    return static_cast<int>(d);
}

// Unlike the other getters this one converts nothing: a stored number or boolean reads as an empty
// text.
std::string RemoteConfig::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Text) return "";
    return it->second.text;
}

}  // namespace puzzle
