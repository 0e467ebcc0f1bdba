// The challenge mode's saved state under its "challenge..." keys: the
// numbers, the three box texts and the "challengeDead" flag as one plain
// record, read and written through the engine's key-value store, and the
// reading of the stored pieces (the board and pieces texts themselves are
// the shared forms of puzzle/saved_text.h).
//
// Damaged data reads as the classic mode reads its own: a board value that is
// not a whole decimal number (or not a colour) leaves its cell empty; a piece
// value that is not one, or not a catalogue shape, keeps the piece made at
// start; a stage below 1 is stage 1 and a negative count is 0.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/engine/store.h"

namespace challenge {

struct SavedNumbers {
    int bestScore = 0, score = 0, bombCount = 0, coloredBallCount = 0;
    int progressInterval = 1, progress = 0, totalBoxes = 0;
    std::string firstBox, secondBox, leftBox;  // box text forms
    bool dead = false;
};

// Reads the numbers and texts (defaults for absent keys); the bar values are
// sanitised as sanitiseBar says.
SavedNumbers readNumbers(engine::KeyValueStore& store);
// Writes them in the order of the keys; "challengeDead" is written by the
// board save, which knows whether the game is lost.
void writeNumbers(engine::KeyValueStore& store, const SavedNumbers& n);

// The shapes of the current and the next piece from a pieces text: -1 for a
// slot that keeps its piece (a negative, damaged or unknown shape). Nothing
// unless the text holds exactly two values.
std::optional<std::array<int, 2>> readPieces(const std::string& text, int catalogueSize);

}  // namespace challenge
