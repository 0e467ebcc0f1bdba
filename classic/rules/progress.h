// The classic progress bar's rules: every point fills the bar; stage n has a
// maximum of 500 n; stages 1, 4, 7, ... show one box, ready at half the bar,
// the others two, ready at 0.35 and 0.65 of it; a full bar starts the next
// stage with fresh boxes. Pure: the scene shows what these decide.
#pragma once

#include <cstdint>

#include "puzzle/box_impl.h"

namespace classic {

inline constexpr int kPointsPerStage = 500;
// Marks on the bar, as fractions of its maximum, compared in single
// precision like the fraction itself (350 of 1000 has reached 0.35).
inline constexpr float kFirstMark = 0.35f, kSecondMark = 0.65f, kSingleMark = 0.5f;

// In 64 bits and stopped at the largest int: a restored stage may be anything.
constexpr int maxProgress(int stage) {
    const int64_t max = int64_t{kPointsPerStage} * stage;
    return max > INT32_MAX ? INT32_MAX : max < INT32_MIN ? INT32_MIN : static_cast<int>(max);
}
constexpr bool hasTwoBoxes(int stage) { return (stage - 1) % 3 != 0; }

struct ProgressState {
    int32_t progress = 0;
    int32_t stage = 1;
    BoxImpl firstBox, secondBox;
};

// What a gain did: which locked boxes became ready, and whether the bar is full.
struct ProgressGain {
    bool firstReady = false;
    bool secondReady = false;
    bool full = false;
};

// Adds points (saturating) and makes the boxes whose mark was reached ready
// (two-box stage: first, second; one-box stage: first). A full bar is only
// reported: the caller moves ready boxes to the pile, then nextStage.
ProgressGain addProgress(ProgressState& s, bool twoBoxes, int points);
// The next stage: stage + 1, both boxes dealt afresh (classic kind, first
// then second), the bar at 0. Points beyond the maximum are dropped.
void nextStage(ProgressState& s);

}  // namespace classic
