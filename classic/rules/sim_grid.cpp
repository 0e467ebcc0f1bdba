// SimGrid bookkeeping of free cells per line.
#include "classic/rules/sim_grid.h"

// Keeps the free-cell counts of rows and columns in step with the cell values, so ratings and
// totals need no rescan. clear() sets the counts that set() then adjusts.
void SimGrid::clear() {
    for (auto& row : grid_)
        for (int& v : row) v = kFree;
    for (int& n : rowFree_) n = kCols;
    for (int& n : colFree_) n = kRows;
}

void SimGrid::set(int r, int c, int v) {
    const int old = grid_[r][c];
    // Only a change between free and filled moves the counts; 2 to -2 would not.
    if (old == kFree && v != kFree) {
        --rowFree_[r];
        --colFree_[c];
    } else if (old != kFree && v == kFree) {
        ++rowFree_[r];
        ++colFree_[c];
    }
    grid_[r][c] = v;
}

int SimGrid::freeCells() const {
    int n = 0;
    for (int f : rowFree_) n += f;
    return n;
}

int SimGrid::evalRow(int r) const {
    const int e = rowFree_[r];
    return e == 0 ? 14 : (e <= 3 ? 10 : 1);
}

int SimGrid::evalCol(int c) const {
    const int e = colFree_[c];
    return e == 0 ? 14 : (e <= 2 ? 10 : 1);
}
