// The board's place on screen in a scene's state dump (both modes): where an
// outside program aims a finger at a cell.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/engine/math.h"

namespace puzzle {

// Writes the keys "boardOrigin" ([x, y], `origin`: the centre of cell (0, 0)
// in screen design units) and "pitch" (the distance between cell centres)
// into the object `w` is writing.
void writeBoardPlace(rapidjson::Writer<rapidjson::StringBuffer>& w, engine::Vec2 origin);

}  // namespace puzzle
