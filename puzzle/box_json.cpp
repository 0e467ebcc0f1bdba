// The reward box's object in a state dump.
#include "puzzle/box_json.h"

namespace puzzle {

void writeBoxJson(rapidjson::Writer<rapidjson::StringBuffer>& w, const BoxImpl& b) {
    w.StartObject();
    w.Key("state");
    w.Int(b.state);
    w.Key("firstProp");
    w.Int(b.firstProp);
    w.Key("firstCount");
    w.Int(b.firstCount);
    w.Key("secondProp");
    w.Int(b.secondProp);
    w.Key("secondCount");
    w.Int(b.secondCount);
    w.Key("singleReward");
    w.Bool(b.singleReward);
    w.EndObject();
}

}  // namespace puzzle
