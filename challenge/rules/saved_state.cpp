// Reading and writing the challenge mode's stored state.
#include "challenge/rules/saved_state.h"

#include <vector>

#include "challenge/rules/progress_rules.h"
#include "data/stored_number.h"
#include "puzzle/saved_text.h"

namespace challenge {

namespace {

// Every stored number of the mode is a count or a score: never negative.
int readInt(engine::KeyValueStore& store, const char* key, int def, int least = 0) {
    return data_numbers::readCount(store, key, def, least);
}

}  // namespace

SavedNumbers readNumbers(engine::KeyValueStore& store) {
    SavedNumbers n;
    n.bestScore = readInt(store, "challengeBestScorre", 0);
    n.score = readInt(store, "challengeScore", 0);
    n.bombCount = readInt(store, "challengeBomb", 0);
    n.coloredBallCount = readInt(store, "challengeColoredBall", 0);
    // The stage starts at 1, not 0: maxProgress multiplies by it and fillFraction divides by the
    // result, so stage 0 would divide by zero.
    n.progressInterval = readInt(store, "challengeProInterval", 1, 1);
    n.progress = readInt(store, "challengePro", 0);
    n.totalBoxes = readInt(store, "challengeTotalBox", 0);
    // The box texts are passed on unchecked; restoreData lets each box parse its own and deals a
    // new one when that fails.
    n.firstBox = store.getString("challengeFirstBox", "");
    n.secondBox = store.getString("challengeSecondBox", "");
    n.leftBox = store.getString("challengeLeftBox", "");
    n.dead = store.getBool("challengeDead", false);
    sanitiseBar(n.progressInterval, n.progress);
    return n;
}

// Opens no batch itself: backupData holds one around this call and the board save, so both are
// committed together. The keys must match those in readNumbers, or a stored value is no longer
// found.
void writeNumbers(engine::KeyValueStore& store, const SavedNumbers& n) {
    store.setInt("challengeBestScorre", n.bestScore);
    store.setInt("challengeScore", n.score);
    store.setInt("challengeBomb", n.bombCount);
    store.setInt("challengeColoredBall", n.coloredBallCount);
    store.setInt("challengeProInterval", n.progressInterval);
    store.setInt("challengePro", n.progress);
    store.setInt("challengeTotalBox", n.totalBoxes);
    store.setString("challengeFirstBox", n.firstBox);
    store.setString("challengeSecondBox", n.secondBox);
    store.setString("challengeLeftBox", n.leftBox);
}

// Slot 0 is the current piece and slot 1 the next, the order in which backupGameBoard writes them.
std::optional<std::array<int, 2>> readPieces(const std::string& text, int catalogueSize) {
    const std::optional<std::vector<int>> parts = puzzle::readPiecesText(text, 2);
    if (!parts) return std::nullopt;
    std::array<int, 2> out{};
    for (int k = 0; k < 2; ++k) {
        const int v = (*parts)[k];
        // Each slot is judged alone: with 40 shapes, the values 5 and 40 give 5 and -1, so only
        // the next piece keeps its start shape. The -1 saved for a missing piece also reads back
        // as -1.
        out[k] = v >= 0 && v < catalogueSize ? v : -1;
    }
    return out;
}

}  // namespace challenge
