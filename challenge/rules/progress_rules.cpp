// Progress bar stages, box marks and the revive rule of the challenge mode.
#include "challenge/rules/progress_rules.h"

#include <cstdint>

#include "data/tools.h"

namespace challenge {

namespace {
// Marks as fractions of the bar, compared in single precision, so 350 of 1000
// has reached 0.35.
constexpr float kFirstMark = 0.35f, kSecondMark = 0.65f, kSingleMark = 0.5f;
}  // namespace

// In 64 bits and stopped at the largest int: a stored stage may be anything.
int maxProgress(int stage) { return Tools::saturate(int64_t{kPointsPerStage} * stage); }

bool twoBoxStage(int stage) { return stage % 2 == 0; }

float fillFraction(int progress, int stage) {
    return static_cast<float>(progress) / static_cast<float>(maxProgress(stage));
}

BarMarks marksReached(int stage, float fraction) {
    BarMarks m;
    if (twoBoxStage(stage)) {
        m.firstReady = fraction >= kFirstMark;
        m.secondReady = fraction >= kSecondMark;
    } else {
        m.firstReady = fraction >= kSingleMark;
    }
    m.full = fraction >= 1.0f;
    return m;
}

void sanitiseBar(int& stage, int& progress) {
    if (stage < 1) stage = 1;
    if (progress < 0) progress = 0;
}

bool reviveAfterLoss(bool available, int score, int best, double threshold, bool hasRevive) {
    // score / best without dividing by zero: x / 0 is +infinity for x > 0
    // (every threshold passes) and NaN for 0 / 0 (none does).
    bool reached = false;
    if (best != 0) reached = threshold <= static_cast<float>(score) / static_cast<float>(best);
    else reached = score > 0;
    if (available) return reached;
    return !hasRevive && reached;
}

}  // namespace challenge
