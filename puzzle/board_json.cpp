// The board's place on screen and the carried piece's drag in a state dump.
#include "puzzle/board_json.h"

#include <charconv>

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

std::string shortest(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

}  // namespace

std::string carryJson(float lift, float follow) {
    return "{\"lift\":" + shortest(lift) + ",\"follow\":" + shortest(follow) + "}";
}

}  // namespace puzzle
