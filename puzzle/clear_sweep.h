// The line-clear sweep of both modes: the skeleton "xiaochu/xiaochu.json"
// (atlas "xiaochu/xiaochu.atlas", skin "default", animation "bomb") played
// once over a cleared line on the main view, and taken off when it ends.
#pragma once

#include "platform/ui/component.h"

namespace puzzle {

// runXiaochuAni: the sweep at board cell view `cell`, from the lower-left
// corner of its display node: rotation 0 (a column) half a cell to the
// right, so it sits on the column's centre line; rotation 90 (a row) half a
// cell up and turned, so it runs along the row. On `main`'s display node at
// z-order 2000; removed on the main thread when the animation completes.
void runXiaochuAni(ui::Component& main, ui::Object& cell, int rotation);

}  // namespace puzzle
