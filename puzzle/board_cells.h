// BoardCells: the 14 x 8 cell views of a mode's board and the overlay cell
// above each (the clear fly-aways, the loss and revive effects). Made by the
// scene's assembly (bindBoard); the concerns reach a cell through at() and
// overlayAt() and walk the board through cells() and overlays(). Both modes
// own one.
#pragma once

#include <memory>

#include "puzzle/block.h"
#include "puzzle/board.h"

class BoardCells {
public:
    using Cells = puzzle::Grid<std::unique_ptr<Block>>;

    // Board cell (r, c) and the overlay cell over it; (r, c) must be on the board.
    Block* at(int r, int c) const { return cells_[r][c].get(); }
    Block* overlayAt(int r, int c) const { return overlays_[r][c].get(); }
    const Cells& cells() const { return cells_; }
    const Cells& overlays() const { return overlays_; }

    // Makes board cell (r, c) and its overlay anew (the old ones go first).
    void make(int r, int c) {
        cells_[r][c].reset();
        overlays_[r][c].reset();
        cells_[r][c] = Block::create();
        overlays_[r][c] = Block::create();
    }

private:
    Cells cells_;
    Cells overlays_;
};
