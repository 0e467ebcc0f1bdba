// PropCounts: the challenge props the player owns (bombs, coloured balls) and
// whether a coloured ball is on its way. Owned by the props concern
// (props.cpp), which shows the counts and wires the buttons; box rewards add
// through grant(), the lesson's end and a new game set them, saving reads and
// writes the fields.
#pragma once

#include <cstdint>

#include "puzzle/box_dialog.h"

namespace challenge {

struct PropCounts {
    static constexpr int kBomb = 3, kBall = 4;  // prop ids of the box records

    int32_t coloredBallCount = 0;  // "challengeColoredBall"
    int32_t bombCount = 0;         // "challengeBomb"
    bool ballEffectRunning = false;

    // A reward: prop 3 adds bombs, any other prop coloured balls (held to the
    // range of an int).
    void grant(int prop, int amount) {
        int32_t& count = prop == kBomb ? bombCount : coloredBallCount;
        count = puzzle::saturatingAmount(int64_t{count} + amount);
    }
    // Some prop is owned.
    bool any() const { return bombCount > 0 || coloredBallCount > 0; }
    void clear() {
        coloredBallCount = 0;
        bombCount = 0;
    }
};

}  // namespace challenge
