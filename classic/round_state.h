// RoundState: where the classic game in progress stands: lost and locked
// (busy()), whether a revive may still be offered, the score when the last
// revive was offered, when the game started and how many games were ever
// started. Owned by the game-flow concern (game_flow.cpp), which alone locks
// and unlocks the game; the others ask busy(), and the tray's help decision
// reads helpInputs().
#pragma once

#include <cstdint>
#include <ctime>

#include "classic/rules/tray_generation.h"
#include "platform/engine/store.h"

struct RoundState {
    // The game is lost: touches, props, boxes and pause do nothing.
    bool busy() const { return busy_; }
    void lock() { busy_ = true; }
    void unlock() { busy_ = false; }

    bool reviveAvailable = true;   // a revive may still be offered in this game
    int32_t scoreAtRevive = 0;     // the score when the last revive was offered (data-store slot 3)
    std::time_t gameStartTime = 0;  // saved as "roundStartTime"
    int32_t roundsPlayed = 0;      // games ever started

    // The saved game's start ("roundStartTime"); a saved game without one
    // started `now`.
    void saveStartTime(engine::KeyValueStore& store) const {
        store.setInt("roundStartTime", static_cast<int64_t>(gameStartTime));
    }
    void loadStartTime(engine::KeyValueStore& store, std::time_t now) {
        gameStartTime = static_cast<std::time_t>(store.getInt("roundStartTime", now));
    }
    // The count of games started, as the saved data keeps it.
    void restoreRoundsPlayed(int32_t played) { roundsPlayed = played; }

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

private:
    bool busy_ = false;
};
