// BoxProgress: the classic progress bar's state with its reward boxes and the
// pile, and their store entries ("pro", "proInterval", "totalBox", the box
// texts "firstBox", "secondBox", "leftBox", the guide flag bool "firstBox").
// The fields both modes keep are BoxBarState's. The rules of the bar are
// classic/rules/progress.h; the scene's boxes concern (boxes.cpp, with
// puzzle/box_bar.h) shows this state and wires the buttons.
#pragma once

#include <cstdint>

#include "classic/rules/progress.h"
#include "platform/engine/store.h"
#include "puzzle/box_bar_state.h"
#include "puzzle/box_impl.h"

struct BoxProgress : BoxBarState {
    bool firstBoxGuide = true;  // the hand guide for the first ready box is still to come

    int maxProgress() const { return classic::maxProgress(progressInterval); }
    // twoBoxes from the stage.
    void refreshStage() { twoBoxes = classic::hasTwoBoxes(progressInterval); }
    // Points in: the boxes whose mark was reached become ready; a full bar is
    // only reported (see nextStage).
    classic::ProgressGain add(int points);
    // The next, longer stage with fresh boxes and an empty bar.
    void nextStage();

    void load(engine::KeyValueStore& store);
    // The bar and the three boxes (the guide flag is written when it changes).
    void save(engine::KeyValueStore& store) const;
    // A new game: fresh boxes, stage 1, nothing on the bar or the pile, the
    // guide to come again.
    void reset(engine::KeyValueStore& store);
    // The bar was full once: the guide is not shown again.
    void guideDone(engine::KeyValueStore& store);
};
