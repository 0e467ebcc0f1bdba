// A recorded run of the game as a list of JSON state dumps, and the check
// that a new run gives the same dumps field for field. Used by the replay
// tests: the recording lives in a fixture file; with the environment variable
// PT_RECORD_REPLAY set, the check writes the new run to that file instead (to
// record a run after a change that is meant to change the game).
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

namespace detail {
inline std::string show(const rapidjson::Value& v) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    v.Accept(w);
    return b.GetString();
}
}  // namespace detail

// The path of the first field where two JSON values differ, and both values;
// "" when they are the same.
inline std::string firstJsonDifference(const rapidjson::Value& want, const rapidjson::Value& got,
                                       const std::string& path = "$") {
    if (want.GetType() != got.GetType() && !(want.IsNumber() && got.IsNumber()))
        return path + ": " + detail::show(want) + " recorded, " + detail::show(got) + " now";
    if (want.IsObject()) {
        for (auto it = want.MemberBegin(); it != want.MemberEnd(); ++it) {
            const std::string key = it->name.GetString();
            if (!got.HasMember(key.c_str())) return path + "." + key + ": only recorded";
            std::string d = firstJsonDifference(it->value, got[key.c_str()], path + "." + key);
            if (!d.empty()) return d;
        }
        for (auto it = got.MemberBegin(); it != got.MemberEnd(); ++it)
            if (!want.HasMember(it->name)) return path + "." + it->name.GetString() + ": only now";
        return "";
    }
    if (want.IsArray()) {
        const rapidjson::SizeType n = std::min(want.Size(), got.Size());
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            std::string d = firstJsonDifference(want[i], got[i], path + "[" + std::to_string(i) + "]");
            if (!d.empty()) return d;
        }
        if (want.Size() != got.Size())
            return path + ": " + std::to_string(want.Size()) + " entries recorded, " +
                   std::to_string(got.Size()) + " now";
        return "";
    }
    if (want == got) return "";
    return path + ": " + detail::show(want) + " recorded, " + detail::show(got) + " now";
}

// Compares the dumps of a run (each a JSON object text) with the recording
// in `file` (a JSON array); "" when they match, else what differs.
inline std::string checkReplay(const std::string& file, const std::vector<std::string>& dumps) {
    std::string joined = "[\n";
    for (size_t i = 0; i < dumps.size(); ++i) joined += (i ? ",\n" : "") + dumps[i];
    joined += "\n]\n";
    rapidjson::Document got;
    if (got.Parse(joined.c_str()).HasParseError()) return "the run's dumps are not JSON";
    if (std::getenv("PT_RECORD_REPLAY")) {
        std::ofstream(file) << joined;
        return "";
    }
    std::ifstream in(file);
    if (!in) return "no recording " + file + " (record one with PT_RECORD_REPLAY=1)";
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document want;
    if (want.Parse(text.str().c_str()).HasParseError()) return file + " is not JSON";
    const std::string d = firstJsonDifference(want, got);
    return d.empty() ? "" : file + " differs at " + d;
}

}  // namespace testsupport
