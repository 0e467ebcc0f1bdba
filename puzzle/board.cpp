// Board: fit tests, placements and full lines over the occupancy grid.
#include "puzzle/board.h"

namespace puzzle {

// Answers placement questions on a grid of colour numbers in which 0 means free. fits is the basic
// test, and placements repeats it over the grid; place writes a shape without testing occupancy,
// so fits has to come first. After a placement, fullLines collects the complete lines and
// clearLines frees them.
void Board::clear() {
    for (auto& row : cells_) row.fill(0);
}

int Board::freeCells() const {
    int n = 0;
    for (const auto& row : cells_)
        for (int v : row) n += v == 0;
    return n;
}

bool Board::fits(const RowColShape& shape, int angle, int R, int C, std::vector<Cell>* covered) const {
    const size_t before = covered ? covered->size() : 0;
    for (const RowColData& cell : shape) {
        // At angle 90, offset (0, 1) becomes (1, 0), so with target (3, 4) it lands on (4, 4).
        const Cell o = rotateOffset(angle, {cell.row, cell.col});
        const int r = R + o.row, c = C + o.col;
        if (!insideBoard(r, c) || occupied(r, c)) {
            // Drops only the cells added by this call; entries the caller already had stay.
            if (covered) covered->resize(before);
            return false;
        }
        if (covered) covered->push_back({r, c});
    }
    return true;
}

void Board::place(const RowColShape& shape, int angle, int R, int C, int colour) {
    for (const RowColData& cell : shape) {
        const Cell o = rotateOffset(angle, {cell.row, cell.col});
        const int r = R + o.row, c = C + o.col;
        if (insideBoard(r, c)) cells_[r][c] = colour;
    }
}

int Board::placements(const RowColShape& shape, int angle, std::vector<Cell>* first) const {
    // The covered cells are only collected for the first fit, and only when
    // they are wanted: the count alone is what most calls need.
    const bool wantFirst = first && first->empty();
    int count = 0;
    for (int R = 0; R < kRows; ++R) {
        for (int C = 0; C < kCols; ++C) {
            if (!fits(shape, angle, R, C)) continue;
            // A second fit settles the answer, so the rest of the grid is not scanned.
            if (count == 1) return 2;
            count = 1;
            if (wantFirst) fits(shape, angle, R, C, first);
        }
    }
    return count;
}

Lines Board::fullLines() const {
    Lines lines;
    for (int r = 0; r < kRows; ++r) {
        bool full = true;
        for (int c = 0; c < kCols && full; ++c) full = occupied(r, c);
        if (full) lines.rows.push_back(r);
    }
    for (int c = 0; c < kCols; ++c) {
        bool full = true;
        for (int r = 0; r < kRows && full; ++r) full = occupied(r, c);
        if (full) lines.cols.push_back(c);
    }
    return lines;
}

void Board::clearLines(const Lines& lines) {
    // Works from lines collected beforehand: emptying a row first would make a crossing full
    // column look incomplete.
    for (int r : lines.rows)
        for (int c = 0; c < kCols; ++c) cells_[r][c] = 0;
    for (int c : lines.cols)
        for (int r = 0; r < kRows; ++r) cells_[r][c] = 0;
}

}  // namespace puzzle
