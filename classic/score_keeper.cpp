// The classic score and best score with their data-store slots.
#include "classic/score_keeper.h"

#include "classic/rules/scoring.h"
#include "data/data_util.h"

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
