// ChallengeRound: where the challenge game stands: the score and the best,
// lost (dead: input, boxes, props and pause wait), the lesson running
// (teaching: no drag) and whether the next loss may offer a revive. Owned by
// the game-flow concern (game_flow.cpp), which alone locks and unlocks the
// game; scoring adds points (scoring.cpp), the others ask.
#pragma once

#include <cstdint>

namespace challenge {

struct Scores {
    int32_t score = 0;      // the game in progress ("challengeScore")
    int32_t bestScore = 0;  // "challengeBestScorre"
};

struct ChallengeRound {
    bool dead = false;             // no move left ("challengeDead")
    bool teaching = false;         // the first visit's lesson runs
    bool reviveAvailable = false;  // the next loss may offer a revive
};

}  // namespace challenge
