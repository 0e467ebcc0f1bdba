// The board's place on screen in a state dump.
#include "puzzle/board_json.h"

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

}  // namespace puzzle
