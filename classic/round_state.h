// RoundState: where the classic game in progress stands: lost and locked
// (`busy`), whether a revive may still be offered, the score when the last
// revive was offered, when the game started and how many games were ever
// started. Plain state owned by the game-flow concern (game_flow.cpp); the
// others read it through these few members, and the tray's help decision
// through helpInputs().
#pragma once

#include <cstdint>
#include <ctime>

#include "classic/rules/tray_generation.h"

struct RoundState {
    bool busy = false;             // the game is lost: touches, props, boxes and pause do nothing
    bool reviveAvailable = true;   // a revive may still be offered in this game
    int32_t scoreAtRevive = 0;     // the score when the last revive was offered (data-store slot 3)
    std::time_t gameStartTime = 0;  // saved as "roundStartTime"
    int32_t roundsPlayed = 0;      // games ever started

    // What the help decision of the next tray reads of the game.
    classic::HelpInputs helpInputs(int freeCells, int32_t score, std::time_t now) const {
        classic::HelpInputs in;
        in.freeCells = freeCells;
        in.score = score;
        in.roundsPlayed = roundsPlayed;
        in.secondsSinceStart = static_cast<int64_t>(now - gameStartTime);
        in.reviveAvailable = reviveAvailable;
        in.scoreAtRevive = scoreAtRevive;
        return in;
    }
};
