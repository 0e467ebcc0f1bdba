// The JSON object of a reward box in a scene's state dump (both modes): its
// state, its two rewards and whether it gives one reward only.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "puzzle/box_impl.h"

namespace puzzle {

// Writes {"state", "firstProp", "firstCount", "secondProp", "secondCount",
// "singleReward"} as the next value of `w`.
void writeBoxJson(rapidjson::Writer<rapidjson::StringBuffer>& w, const BoxImpl& box);

}  // namespace puzzle
