// The classic score and best score with their data-store slots.
#include "classic/score_keeper.h"

#include "classic/rules/scoring.h"
#include "data/data_util.h"

// Passes pending points through ScoreState, which caps the score and raises the best, and copies
// both back. The other functions move the two values to and from the data store.
bool ScoreKeeper::addPending() {
    classic::ScoreState state{score, bestScore};
    const bool newBest = state.add(pendingScore);
    score = state.score;
    bestScore = state.best;
    return newBest;
}

void ScoreKeeper::save() const {
    DataUtil* data = DataUtil::getInstance();
    data->setScore(2, bestScore);
    data->setScore(1, score);
}

void ScoreKeeper::loadScore() { score = DataUtil::getInstance()->getScore(1); }

int32_t ScoreKeeper::finishGame() {
    // Kept before the reset, since the final score is still to be returned.
    const int32_t last = score;
    if (bestScore < last) bestScore = last;
    score = 0;
    DataUtil::getInstance()->setScore(2, bestScore);
    return last;
}

void ScoreKeeper::loadBest() { bestScore = DataUtil::getInstance()->getScore(2); }

void ScoreKeeper::importBest(int32_t best) {
    bestScore = best;
    DataUtil::getInstance()->setScore(2, bestScore);
}
