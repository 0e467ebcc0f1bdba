// The texts a saved game keeps its board and its pieces in, shared by both
// modes (the classic "board"/"modes" entries and the challenge
// "challengeGameBoard"/"challengeModes" keys use the same forms).
//
// Board text: for rows 0..13, the 8 cell values of columns 0..7, each
// followed by ",", and each row followed by "_". A value is the colour of an
// occupied cell, else "0"; an empty board is 238 characters.
// Pieces text: one value per slot, each followed by ",": the slot's shape
// index, or "-1" for an empty slot.
//
// Reading is forgiving, because a damaged text must never cost the player
// more than the damaged part: a board text with fewer than 14 rows is
// ignored as a whole, a row with fewer than 8 values is skipped, values
// beyond 14 rows or 8 columns are ignored, and a value that is not a
// decimal number, or not a colour (0 to 127), leaves its cell as it is. A
// pieces text with another number of values than slots is ignored as a
// whole; a value that is not a decimal number reads as an empty slot (-1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzle/board.h"

namespace puzzle {

std::string boardText(const Board& board);
// Per cell the value to show (a frame, 0 to 127), or -1 where the text
// gives nothing usable and the cell keeps what it has.
Grid<int> readBoardText(const std::string& text);

// shapes: one entry per slot, -1 for an empty slot.
std::string piecesText(const std::vector<int>& shapes);
// The value of every slot (-1: empty or unreadable), or nothing when the
// text is empty or does not have exactly `slots` values.
std::optional<std::vector<int>> readPiecesText(const std::string& text, size_t slots);

}  // namespace puzzle
