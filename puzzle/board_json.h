// The board's place on screen in a scene's state dump (both modes): where an
// outside program aims a finger at a cell, and how the carried piece follows
// that finger.
#pragma once

#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/engine/math.h"

namespace puzzle {

// Writes the keys "boardOrigin" ([x, y], `origin`: the centre of cell (0, 0)
// in screen design units) and "pitch" (the distance between cell centres)
// into the object `w` is writing.
void writeBoardPlace(rapidjson::Writer<rapidjson::StringBuffer>& w, engine::Vec2 origin);

// The running mode's drag as the dump's top-level field "carry":
// {"lift": L, "follow": F}. A carried piece floats L units above its slot
// and moves F times as far as the finger (the classic mode vertically too,
// the challenge mode only sideways). Numbers as short as the float they
// come from ("1.456", not 1.4559999...), so a program that aims with them
// computes what the game does.
std::string carryJson(float lift, float follow);

}  // namespace puzzle
