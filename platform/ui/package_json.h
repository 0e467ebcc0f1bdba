// What the package loader and the component builder share for reading their
// JSON files: the fault line "<file>: <object>: <fault>", the parse of a
// file's object, the reader of typed optional fields (a field of the wrong
// type is logged once, naming file, object and field, and marks the reader
// failed), and item addresses.
// Internal to platform/ui/package.cpp and platform/ui/component_builder.cpp.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/ui/types.h"

namespace ui {

using JsonValue = rapidjson::Value;

inline const char* jsonType(const JsonValue& v) {
    switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a text";
    case rapidjson::kNumberType: return "a number";
    }
    return "?";
}

// Stands in for a malformed entry so that a reader over it finds nothing.
inline const JsonValue& emptyObject() {
    static const JsonValue empty(rapidjson::kObjectType);
    return empty;
}

inline void logFault(const std::string& file, const std::string& who, const std::string& what) {
    PT_LOGE("ui", "%s: %s: %s", file.c_str(), who.c_str(), what.c_str());
}

// Parses text into doc; false (logged) when it is not JSON or not an object.
// Iterative parsing: no recursion, so no deep nesting can exhaust the stack.
inline bool parseJsonObject(rapidjson::Document& doc, const std::string& text, const std::string& file,
                            const std::string& who) {
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        logFault(file, who,
                 std::string("not valid JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                     " (at byte " + std::to_string(doc.GetErrorOffset()) + ")");
        return false;
    }
    if (!doc.IsObject()) {
        logFault(file, who, "the file should hold a JSON object");
        return false;
    }
    return true;
}

// "ui://pkg/item" -> (pkg, item); false when the text is not an address.
inline bool splitUrl(const std::string& url, std::string& pkg, std::string& item) {
    static const std::string prefix = "ui://";
    if (url.rfind(prefix, 0) != 0) return false;
    const size_t slash = url.find('/', prefix.size());
    if (slash == std::string::npos || slash == prefix.size() || slash + 1 >= url.size()) return false;
    pkg = url.substr(prefix.size(), slash - prefix.size());
    item = url.substr(slash + 1);
    return true;
}

// An item reference inside a package file: an address, or a name of the
// package's own item.
inline std::string toUrl(const std::string& pkg, const std::string& ref) {
    if (ref.rfind("ui://", 0) == 0) return ref;
    return "ui://" + pkg + "/" + ref;
}

class Fields {
public:
    Fields(const JsonValue& v, std::string file, std::string who)
        : v_(v), file_(std::move(file)), who_(std::move(who)) {}

    bool failed() const { return failed_; }
    const std::string& who() const { return who_; }
    const std::string& file() const { return file_; }

    void fail(const std::string& what) {
        if (!failed_) logFault(file_, who_, what);
        failed_ = true;
    }
    const JsonValue* get(const char* key) const {
        auto it = v_.FindMember(key);
        return it == v_.MemberEnd() ? nullptr : &it->value;
    }
    bool has(const char* key) const { return get(key) != nullptr; }
    bool require(const char* key) {
        if (has(key)) return true;
        fail(std::string("missing required field \"") + key + "\"");
        return false;
    }
    void wrongType(const char* key, const char* expected, const JsonValue& got) {
        fail(std::string("field \"") + key + "\" should be " + expected + ", not " + jsonType(got));
    }

    bool number(const char* key, float& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsNumber()) return wrongType(key, "a number", *f), false;
        out = static_cast<float>(f->GetDouble());
        return true;
    }
    bool integer(const char* key, int& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsInt()) return wrongType(key, "an integer", *f), false;
        out = f->GetInt();
        return true;
    }
    bool boolean(const char* key, bool& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsBool()) return wrongType(key, "true or false", *f), false;
        out = f->GetBool();
        return true;
    }
    bool text(const char* key, std::string& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsString()) return wrongType(key, "a text", *f), false;
        out.assign(f->GetString(), f->GetStringLength());
        return true;
    }
    bool pair(const char* key, Vec2& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsArray() || f->Size() != 2 || !(*f)[0].IsNumber() || !(*f)[1].IsNumber())
            return wrongType(key, "a pair of numbers [a, b]", *f), false;
        out = {static_cast<float>((*f)[0].GetDouble()), static_cast<float>((*f)[1].GetDouble())};
        return true;
    }
    bool color(const char* key, Color4B& out) {
        const JsonValue* f = get(key);
        if (!f) return false;
        if (!f->IsString()) return wrongType(key, "a colour \"#rrggbb\"", *f), false;
        auto c = parseColor(f->GetString());
        if (!c) return fail(std::string("field \"") + key + "\" is not a colour \"#rrggbb[aa]\": \"" +
                            f->GetString() + "\""),
                    false;
        out = *c;
        return true;
    }
    bool color3(const char* key, Color3B& out) {
        Color4B c;
        if (!color(key, c)) return false;
        out = {c.r, c.g, c.b};
        return true;
    }
    const JsonValue* array(const char* key) {
        const JsonValue* f = get(key);
        if (!f) return nullptr;
        if (!f->IsArray()) return wrongType(key, "an array", *f), nullptr;
        return f;
    }
    const JsonValue* object(const char* key) {
        const JsonValue* f = get(key);
        if (!f) return nullptr;
        if (!f->IsObject()) return wrongType(key, "an object", *f), nullptr;
        return f;
    }

private:
    const JsonValue& v_;
    std::string file_, who_;
    bool failed_ = false;
};

}  // namespace ui
