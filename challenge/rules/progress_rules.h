// The challenge mode's progress bar and loss rules over plain numbers: the
// bar's maximum and box marks per stage, which boxes a fill makes ready, the
// sanitising of stored bar values, and whether a loss offers a revive.
#pragma once

namespace challenge {

constexpr int kPointsPerStage = 500;

// 500 points per stage: 500, 1000, 1500, ...
int maxProgress(int stage);
// Even stages show two boxes (ready at 0.35 and 0.65 of the bar), odd stages
// one (ready at half the bar).
bool twoBoxStage(int stage);
// progress / maximum in single precision (the marks are compared in it too).
float fillFraction(int progress, int stage);

// What filling the bar to `fraction` does to boxes that are still locked.
struct BarMarks {
    bool firstReady = false;   // the single box (odd stage) or the first of two
    bool secondReady = false;  // the second of two
    bool full = false;         // the stage is over
};
BarMarks marksReached(int stage, float fraction);

// Stored bar values read as the classic mode reads them: a stage below 1 is
// stage 1 and a negative count is 0; a count beyond the maximum is kept (the
// next points fill the bar and start the next stage).
void sanitiseBar(int& stage, int& progress);

// The revive decision at a loss: with a revive still available it stays so
// only when score / best (single precision; a 0/0 never passes) reached
// `threshold`; without one it comes back on reaching it, but only while the
// remote switch "has_revive" is off.
bool reviveAfterLoss(bool available, int score, int best, double threshold, bool hasRevive);

}  // namespace challenge
