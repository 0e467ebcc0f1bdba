// Inspection of the running UI for automation and state dumps: find a named
// object's centre in screen design units (to tap "@name"), and dump the UI
// tree as JSON.
//
// Search order: the open windows from the top-most down, then the root's
// other children in drawing order from the top; the first visible object
// with that name wins (a dotted path "dialog.n9" names nested objects).
// Reads only; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/ui/types.h"

namespace ui {
class Root;
}

namespace ui::inspect {

// The scene's root (the running scene when null).
Root* rootOf(engine::Scene* scene = nullptr);
// The first visible object with that name (or dotted path), or null.
Object* findObject(const std::string& name, engine::Scene* scene = nullptr);
// Its centre in screen design units (y-down), or nothing.
std::optional<Vec2> screenCenterOf(const std::string& name, engine::Scene* scene = nullptr);

// The centres (screen design units) of the buttons a player can press in the
// top-most open window, in reading order: rows from the top (buttons whose
// centres are within half the smaller one's height of each other share a
// row), left to right within a row. Empty when no window is open.
std::vector<Vec2> topWindowButtons(engine::Scene* scene = nullptr);

// {"root": {...tree...}, "windows": ["name", ...]}; each object:
// {"name", "kind", "x", "y" (global), "width", "height", "visible",
//  "touchable", "grayed", "alpha", "text"?, "frame"?, "selected"?, "value"?,
//  "controllers": {"name": "page"}?, "children": [...]?}
std::string dumpJson(engine::Scene* scene = nullptr);
// One object's subtree, same format.
std::string dumpObjectJson(const Object& object);

}  // namespace ui::inspect
