// The challenge mode's saved state under its "challenge..." keys: the
// numbers, the three box texts and the "challengeDead" flag as one plain
// record, read and written through the engine's key-value store, and the
// board and pieces texts with the rules for damaged fields.
//
// Damaged data reads as the classic mode reads its own: a board value that is
// not a whole decimal number (or not a cell colour, 0..127) leaves its cell
// empty; a piece value that is not one, or not a catalogue shape, keeps the
// piece made at start; a stage below 1 is stage 1 and negative counts are 0.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "challenge/board_rules.h"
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

// Colours of the 14 x 8 cells (0 empty) as the "challengeGameBoard" text:
// each value followed by ",", each row by "_".
using Colours = std::array<std::array<int, kCols>, kRows>;
std::string boardText(const Colours& colours);
// The board text read back; -1 marks a cell the text does not set (a row of
// fewer than 8 values, a damaged value). Nothing when the text is empty or
// has fewer than 14 rows.
std::optional<Colours> parseBoardText(const std::string& text);

// Whether a box text is one the box can be read from (ten whole decimal
// fields); any other text deals a fresh box.
bool boxTextIsValid(const std::string& text);

// Shape indexes of the current and the next piece (-1 for none), each
// followed by ",".
std::string piecesText(int current, int next);
// The pieces text read back: -1 for a slot that keeps its piece (a negative,
// damaged or unknown shape). Nothing unless the text holds exactly two values.
std::optional<std::array<int, 2>> parsePiecesText(const std::string& text, int catalogueSize);

}  // namespace challenge
