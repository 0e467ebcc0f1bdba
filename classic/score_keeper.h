// ScoreKeeper: the running game's score and the best score, the points of
// the call in progress, and the best as it stood when the game started, with
// their data-store slots (1 the saved game's score, 2 the best). Plain
// state: the scene's scoring concern (scoring.cpp) shows it; the rule that
// raises the best is classic::ScoreState (classic/rules/scoring.h).
#pragma once

#include <cstdint>

struct ScoreKeeper {
    int32_t score = 0, bestScore = 0;
    int32_t pendingScore = 0;    // points of the call in progress, 0 between calls
    int32_t roundStartBest = 0;  // bestScore when the game started

    // Moves pendingScore into score (pendingScore itself is left to the
    // caller) and raises the best; true when the best rose.
    bool addPending();
    // Slot 2 the best, then slot 1 the score.
    void save() const;
    // The saved game's score (slot 1).
    void loadScore();
};
