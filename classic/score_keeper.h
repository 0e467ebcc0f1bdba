// ScoreKeeper: the running game's score and the best score, the points of
// the call in progress, and the best as it stood when the game started, with
// their data-store slots (1 the saved game's score, 2 the best). The scene's
// scoring concern (scoring.cpp) adds points and shows them; the other
// concerns (game flow, game over, saving) ask and change it only through the
// members below the fields (the tests arrange the fields directly). The rule
// that raises the best is classic::ScoreState (classic/rules/scoring.h).
#pragma once

#include <cstdint>

struct ScoreKeeper {
    int32_t score = 0, bestScore = 0;
    int32_t pendingScore = 0;    // points of the call in progress, 0 between calls
    int32_t roundStartBest = 0;  // bestScore when the game started

    int32_t current() const { return score; }
    int32_t best() const { return bestScore; }
    // A game starts (or goes on from a saved one): the best it may not keep
    // if it is abandoned.
    void beginRound() { roundStartBest = bestScore; }
    // The game is abandoned: a best reached in it does not stand.
    void abandonRound() { bestScore = roundStartBest; }
    // A new game's score.
    void clearScore() { score = 0; }
    // The game is over: the best rises to the final score, which is returned,
    // the score goes back to 0 and the best is stored (slot 2).
    int32_t finishGame();
    // The best as stored (slot 2).
    void loadBest();
    // The best brought over from the old record, stored at once (slot 2).
    void importBest(int32_t best);

    // Moves pendingScore into score (pendingScore itself is left to the
    // caller) and raises the best; true when the best rose.
    bool addPending();
    // Slot 2 the best, then slot 1 the score.
    void save() const;
    // The saved game's score (slot 1).
    void loadScore();
};
