// The re-examination of a classic tray after every change: how many places
// each piece fits, the hint, whether a turn of an owned rotate prop helps,
// and the loss. Pure: works on a puzzle::Board.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "puzzle/board.h"

namespace classic {

struct TrayPiece {
    int shape = 0;
    int angle = 0;  // the piece's rotation in whole degrees
};
using Tray = std::array<std::optional<TrayPiece>, 3>;

struct TrayCheck {
    enum class Outcome {
        Empty,       // no piece left: a new tray is due
        OneLeft,     // exactly one placement for the whole tray: hint it
        Playable,    // two or more placements
        TurnHelps,   // none, but a turn helps and a rotate prop is owned: arm it, hint
        Lost,        // none: the game is lost
    };
    Outcome outcome = Outcome::Empty;
    // Per slot: -1 no piece, else 0, 1 or 2 (two or more) placements as it lies.
    std::array<int, 3> placements{-1, -1, -1};
    // The cells to hint (OneLeft, TurnHelps): the first placement found.
    std::vector<puzzle::Cell> hint;
};

// A shape index outside the catalogue fits nowhere.
TrayCheck examineTray(const puzzle::Board& board, const Tray& tray, bool ownsRotate);

// Placements of a piece as it lies (0, 1, 2) and, summed, turned by 90, 180
// and 270 degrees more; the first fitting cells go to `first` if it is empty.
int placementsAsItLies(const puzzle::Board& board, const TrayPiece& piece, std::vector<puzzle::Cell>* first);
int placementsTurned(const puzzle::Board& board, const TrayPiece& piece, std::vector<puzzle::Cell>* first);

}  // namespace classic
