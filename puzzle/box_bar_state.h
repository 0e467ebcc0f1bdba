// BoxBarState: the progress bar's state as both modes keep it: the points on
// the bar and its stage, whether the stage shows two boxes, the stage's two
// boxes, the pile's count and the box it opens next. Plain data; each mode's
// part derives from it and adds its stage rules and store entries
// (classic/box_progress.h, challenge/bar_boxes.h); the bar on screen is
// puzzle/box_bar.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "puzzle/box_impl.h"

struct BoxBarState {
    int32_t progress = 0;          // points on the bar
    int32_t progressInterval = 1;  // the stage, from 1
    bool twoBoxes = false;         // the stage shows two boxes
    BoxImpl firstBox, secondBox;   // the boxes of the stage
    BoxImpl leftBox;               // the box the pile opens next (accumulating)
    int32_t totalBoxes = 0;        // boxes on the pile

    // A stage below 1 or negative points are not a bar anyone filled (such a
    // bar would have no maximum, or never reach one): they are put right;
    // true when something had to be.
    bool repair() {
        if (progressInterval >= 1 && progress >= 0) return false;
        progressInterval = std::max(progressInterval, int32_t{1});
        progress = std::max(progress, int32_t{0});
        return true;
    }
};
