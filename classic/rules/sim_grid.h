// SimGrid: the scratch occupancy grid of the classic board (14 x 8) that piece
// generation and the revive fill search on. Values: 0 free, 1 occupied, 2 trial
// mark, -2 reserved for a piece already chosen for the tray being made; any
// non-zero value counts as filled.
//
// The ratings (evalRow, evalCol) only depend on how many cells of a line are
// free, so the grid keeps those counts up to date on every write: a rating is
// O(1) and a whole helped tray (3 x 33 shapes x 112 targets) stays far inside
// a frame. The search results are the same as rescanning the lines each time.
//
// Shapes are given as a sequence of cells with `row` and `col` offsets (the
// catalogue's RowColData), unrotated.
#pragma once

#include <cstdint>
#include <vector>

// A rated trial placement: the shape, the target cell where the shape's
// offset (0, 0) goes, and its rating. All four 0: the shape fits nowhere.
struct MoveResult {
    int32_t shape = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t rating = 0;
    bool operator==(const MoveResult&) const = default;
};

class SimGrid {
public:
    static constexpr int kRows = 14, kCols = 8;
    static constexpr int kFree = 0, kOccupied = 1, kTrial = 2, kReserved = -2;

    SimGrid() { clear(); }
    void clear();
    int at(int r, int c) const { return grid_[r][c]; }
    void set(int r, int c, int v);
    static bool inside(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }
    int freeCells() const;

    // 14 when the row is full, 10 with 1 to 3 free cells, else 1.
    int evalRow(int r) const;
    // 14 when the column is full, 10 with 1 or 2 free cells, else 1.
    int evalCol(int c) const;

    // Marks the shape's cells at (row, col) with 2 (mark) or -2 (reserve) and
    // returns the sum over its cells, in order, of evalCol + evalRow taken after
    // each cell's mark; 0 (leaving the cells marked so far) at the first cell
    // outside the grid or not free.
    template <class Shape>
    int tryMove_(const Shape& cells, int row, int col, bool mark);
    // Clears the trial marks of a tryMove_ at (row, col), stopping at the first
    // cell outside the grid or not marked 2.
    template <class Shape>
    void cancelMove_(const Shape& cells, int row, int col);
    // The best-rated placement of the shape over every free target, in scan
    // order (rows, then columns); among equal ratings the first found.
    // {0, 0, 0, 0} when it fits nowhere.
    template <class Shape>
    MoveResult tryMove(int shapeIndex, const Shape& cells);

private:
    int grid_[kRows][kCols];
    int rowFree_[kRows];
    int colFree_[kCols];
};

template <class Shape>
int SimGrid::tryMove_(const Shape& cells, int row, int col, bool mark) {
    const int m = mark ? kTrial : kReserved;
    int total = 0;
    for (const auto& cell : cells) {
        const int r = row + cell.row, c = col + cell.col;
        if (!inside(r, c) || grid_[r][c] != kFree) return 0;
        set(r, c, m);
        total += evalCol(c) + evalRow(r);
    }
    return total;
}

template <class Shape>
void SimGrid::cancelMove_(const Shape& cells, int row, int col) {
    for (const auto& cell : cells) {
        const int r = row + cell.row, c = col + cell.col;
        if (!inside(r, c) || grid_[r][c] != kTrial) return;
        set(r, c, kFree);
    }
}

template <class Shape>
MoveResult SimGrid::tryMove(int shapeIndex, const Shape& cells) {
    MoveResult best;
    bool found = false;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (grid_[r][c] != kFree) continue;
            const int rating = tryMove_(cells, r, c, true);
            if (rating >= 1 && (!found || rating > best.rating)) {
                best = {shapeIndex, r, c, rating};
                found = true;
            }
            cancelMove_(cells, r, c);
        }
    }
    return found ? best : MoveResult{};
}
