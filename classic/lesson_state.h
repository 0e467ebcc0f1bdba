// LessonState: the tutorial's own state: which lesson runs (`teachStep`) and
// the stencil of the mask that dims all but the lesson's cells (`teachDraw`).
// Owned by the tutorial concern (tutorial.cpp); the others ask the tutorial's
// hooks, and the automation dump reads the step through step().
#pragma once

#include <cstdint>

#include "platform/engine/draw_node.h"

struct LessonState {
    int32_t teachStep = -1;  // 1..3 the lessons, later the game ("teachIndex")
    engine::Ref<engine::DrawNode> teachDraw;  // the mask's holes, while a lesson shows it

    int32_t step() const { return teachStep; }
};
