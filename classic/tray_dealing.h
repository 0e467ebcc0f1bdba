// TrayDealing: what the making of classic trays keeps between trays: the
// shapes the current helped tray has been dealt, whether the next helped tray
// is shuffled, the once-per-game "simple_strategy" count, the score of the
// last star tray, and two counters the saved game keeps ("sliceCount",
// "lastSliceScore", "grandScore"). Owned by the generation concern
// (generation.cpp); the rules it feeds are classic/rules/tray_generation.h.
#pragma once

#include <cstdint>
#include <map>

#include "data/stored_number.h"
#include "platform/engine/store.h"

struct TrayDealing {
    std::map<int, bool> usedShapes;      // shapes dealt by help into the tray being made
    bool shuffleNextTray = false;        // the next helped tray takes shuffled candidates
    bool simpleStrategyPending = false;  // "simple_strategy" not yet counted in this game
    int32_t lastStarScore = 0;           // the score at the last star tray
    int32_t sliceCount = 0;              // kept in the saved game
    int32_t grandScore = 0;              // kept in the saved game

    // A piece was placed: the next tray may deal any shape again.
    void forgetDealt() { usedShapes.clear(); }
    // A game starts: "simple_strategy" may be counted once in it.
    void gameStarted() { simpleStrategyPending = true; }
    // The next helped tray takes shuffled candidates (a new game).
    void shuffleNext() { shuffleNextTray = true; }
    void load(engine::KeyValueStore& store) {
        sliceCount = data_numbers::readCount(store, "sliceCount", 0);
        lastStarScore = data_numbers::readCount(store, "lastSliceScore", 0);
        grandScore = data_numbers::readCount(store, "grandScore", 0);
    }
    void save(engine::KeyValueStore& store) const {
        store.setInt("sliceCount", sliceCount);
        store.setInt("lastSliceScore", lastStarScore);
        store.setInt("grandScore", grandScore);
    }
    // A new game: the saved counters start again (the shuffle is set apart).
    void resetCounters() {
        grandScore = 0;
        lastStarScore = 0;
        sliceCount = 0;
    }
};
