// BarAndBoxes: the challenge bar's state with its reward boxes and the pile:
// the points on the bar and its stage, whether the stage shows two boxes,
// the stage's boxes, the box the pile opens next and how many boxes wait on
// it (the fields both modes keep, BoxBarState's), and the first-box offer
// flag. Owned by the bar concern (scoring.cpp, with puzzle/box_bar.h), which
// shows it and wires the buttons; a new game (game_flow.cpp) deals it
// afresh through newGame(), saving reads and writes the fields. The rules of
// the stages and marks are progress_rules.h.
#pragma once

#include <cstdint>

#include "challenge/rules/progress_rules.h"
#include "data/tools.h"
#include "puzzle/box_bar_state.h"
#include "puzzle/box_impl.h"

namespace challenge {

struct BarAndBoxes : BoxBarState {
    // Until the bar first fills: the hand guide is still to be shown and box
    // dialogs make the fixed first-box offer.
    bool firstBoxGuide = false;

    int maxProgress() const { return challenge::maxProgress(progressInterval); }
    float fill() const { return fillFraction(progress, progressInterval); }
    // twoBoxes from the stage.
    void refreshStage() { twoBoxes = twoBoxStage(progressInterval); }
    // A full bar: the next stage, with fresh boxes and nothing on the bar.
    void nextStage() {
        progressInterval = Tools::saturate(int64_t{progressInterval} + 1);
        firstBox.reset(true);
        secondBox.reset(true);
        refreshStage();
        progress = 0;
    }
    // A new game: all three boxes dealt afresh, stage 1, an empty bar and
    // pile, and the first-box offer to come.
    void newGame() {
        firstBox.reset(true);
        secondBox.reset(true);
        leftBox.accumulating = true;
        leftBox.reset(true);
        totalBoxes = 0;
        progress = 0;
        progressInterval = 1;
        refreshStage();
        firstBoxGuide = true;
    }
};

}  // namespace challenge
