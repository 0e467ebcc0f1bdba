// Board: fit tests, placements and full lines over the occupancy grid.
#include "puzzle/board.h"

#include <algorithm>
#include <array>
#include <bit>

namespace puzzle {

void Board::clear() {
    for (auto& row : cells_) row.fill(0);
    taken_.fill(0);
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
        if (insideBoard(r, c)) set(r, c, colour);
    }
}

int Board::placements(const RowColShape& shape, int angle, std::vector<Cell>* first) const {
    // The offsets are turned once, only the targets that keep every cell on
    // the board are tried, a row of targets at a time on the taken bits: the
    // same answer as fits() at every target, for a fraction of the work
    // (every examination of the tray asks this).
    constexpr size_t kMaxCells = 16;
    if (shape.empty() || shape.size() > kMaxCells) return placementsByFits(shape, angle, first);
    std::array<Cell, kMaxCells> turned;
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (size_t k = 0; k < shape.size(); ++k) {
        // An offset beyond any board never fits; the slow path says so without overflow.
        if (shape[k].row < -kRows || shape[k].row > kRows || shape[k].col < -kRows || shape[k].col > kRows)
            return placementsByFits(shape, angle, first);
        const Cell o = rotateOffset(angle, {shape[k].row, shape[k].col});
        turned[k] = o;
        if (k == 0 || o.row < minRow) minRow = o.row;
        if (k == 0 || o.row > maxRow) maxRow = o.row;
        if (k == 0 || o.col < minCol) minCol = o.col;
        if (k == 0 || o.col > maxCol) maxCol = o.col;
    }
    const bool wantFirst = first && first->empty();
    const int cFirst = std::max(0, -minCol), cLast = std::min(kCols, kCols - maxCol) - 1;
    if (cFirst > cLast) return 0;
    const unsigned columns = ((1u << (cLast + 1)) - 1) & ~((1u << cFirst) - 1);
    int count = 0;
    for (int R = std::max(0, -minRow); R < std::min(kRows, kRows - maxRow); ++R) {
        // Bit C of `blocked`: at target (R, C) one of the cells lands on a taken one.
        unsigned blocked = 0;
        for (size_t k = 0; k < shape.size(); ++k) {
            const unsigned row = taken_[static_cast<size_t>(R + turned[k].row)];
            const int dc = turned[k].col;
            blocked |= dc >= 0 ? row >> dc : row << -dc;
        }
        for (unsigned fit = ~blocked & columns; fit; fit &= fit - 1) {
            if (count == 1) return 2;
            count = 1;
            if (wantFirst) fits(shape, angle, R, std::countr_zero(fit), first);
        }
    }
    return count;
}

int Board::placementsByFits(const RowColShape& shape, int angle, std::vector<Cell>* first) const {
    const bool wantFirst = first && first->empty();
    int count = 0;
    for (int R = 0; R < kRows; ++R) {
        for (int C = 0; C < kCols; ++C) {
            if (!fits(shape, angle, R, C)) continue;
            if (count == 1) return 2;
            count = 1;
            if (wantFirst) fits(shape, angle, R, C, first);
        }
    }
    return count;
}

Lines Board::fullLines() const {
    constexpr unsigned kFullRow = (1u << kCols) - 1;
    Lines lines;
    unsigned fullColumns = kFullRow;
    for (int r = 0; r < kRows; ++r) {
        if (taken_[static_cast<size_t>(r)] == kFullRow) lines.rows.push_back(r);
        fullColumns &= taken_[static_cast<size_t>(r)];
    }
    for (int c = 0; c < kCols; ++c)
        if (fullColumns & (1u << c)) lines.cols.push_back(c);
    return lines;
}

void Board::clearLines(const Lines& lines) {
    for (int r : lines.rows)
        for (int c = 0; c < kCols; ++c) set(r, c, 0);
    for (int c : lines.cols)
        for (int r = 0; r < kRows; ++r) set(r, c, 0);
}

}  // namespace puzzle
