// The board's place on screen and the carried piece's drag in a state dump.
#include "puzzle/board_json.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "puzzle/board.h"

namespace puzzle {

void writeBoardPlace(rapidjson::Writer<rapidjson::StringBuffer>& w, engine::Vec2 origin) {
    w.Key("boardOrigin");
    w.StartArray();
    w.Double(origin.x);
    w.Double(origin.y);
    w.EndArray();
    w.Key("pitch");
    w.Double(kPitch);
}

namespace {

// The fewest significant digits that read back as the same float, without
// an exponent where the plain form holds it ("140", not "1.4e+02"). The
// browser build's library has no float to_chars.
std::string shortest(float v) {
    char buf[32];
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v && !std::strchr(buf, 'e')) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::string carryJson(float lift, float follow) {
    return "{\"lift\":" + shortest(lift) + ",\"follow\":" + shortest(follow) + "}";
}

}  // namespace puzzle
