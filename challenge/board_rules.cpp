// The challenge board's rules: entry, landing, full rows, the bottom drop and
// the game-over test.
#include "challenge/board_rules.h"

#include <algorithm>

namespace challenge {

void rotateOffsets(int angle, int& row, int& col) {
    // Both inputs are copied first because each turn writes row before it computes col. At 90, (1,
    // 2) becomes (2, -1); reading the overwritten row would give -2 for col.
    const int r = row, c = col;
    switch (angle) {
        case 90: row = c; col = -r; break;
        case 180: row = -r; col = -c; break;
        case 270: row = -c; col = r; break;
        default: break;
    }
}

std::vector<CellPos> entryCells(const RowColShape& shape, int angle, int entryCol) {
    std::vector<CellPos> cells;
    cells.reserve(shape.size());
    int lowest = 0;
    for (const RowColData& d : shape) {
        int row = d.row, col = d.col;
        rotateOffsets(angle, row, col);
        cells.push_back({kRows - 1 + row, entryCol + col});
        lowest = std::max(lowest, kRows - 1 + row);
    }
    // Up until the lowest cell is in the bottom row (never down: a shape
    // whose cells all lie above its first one enters with row 13 as its lowest).
    const int up = lowest - (kRows - 1);
    // For offsets (0, 0) and (1, 0) unturned, the rows start as 13 and 14, so up is 1 and they end
    // as 12 and 13. Columns are not shifted, so a cell past a side edge stays off the board and
    // the callers' free test rejects it.
    for (CellPos& p : cells) p.row -= up;
    return cells;
}

namespace {

// The bounds test must come first, since it guards the grid index. An empty list counts as free,
// so callers have to rule that case out themselves.
bool freeOnBoard(const Occupancy& grid, const std::vector<CellPos>& cells) {
    for (const CellPos& p : cells)
        if (!insideBoard(p.row, p.col) || grid[p.row][p.col]) return false;
    return true;
}

}  // namespace

bool canEnter(const Occupancy& grid, const RowColShape& shape, int angle, int entryCol) {
    return !shape.empty() && freeOnBoard(grid, entryCells(shape, angle, entryCol));
}

std::vector<CellPos> landing(const Occupancy& grid, const RowColShape& shape, int angle,
                             int entryCol) {
    std::vector<CellPos> at = entryCells(shape, angle, entryCol);
    std::vector<CellPos> best;
    // A position is saved only after it passes, so a blocked entry leaves best empty. The loop
    // ends at the latest when a cell rises past row 0; without the empty test, a shape with no
    // cells would loop forever.
    while (!at.empty() && freeOnBoard(grid, at)) {
        best = at;
        for (CellPos& p : at) --p.row;
    }
    return best;
}

// An empty shape can never enter, so it also counts as no move left.
bool noMoveLeft(const Occupancy& grid, const RowColShape& shape) {
    for (int col = 0; col < kCols; ++col)
        for (int angle : {0, 90, 180, 270})
            if (canEnter(grid, shape, angle, col)) return false;
    return true;
}

std::vector<int> fullRows(const Occupancy& grid) {
    std::vector<int> rows;
    for (int r = 0; r < kRows; ++r)
        if (std::all_of(grid[r].begin(), grid[r].end(), [](bool b) { return b; })) rows.push_back(r);
    return rows;
}

int rowClearScore(int rows) { return 5 * rows * rows + 5 * rows; }

int firstEmptyRow(const Occupancy& grid) {
    for (int r = 0; r < kRows; ++r)
        if (std::none_of(grid[r].begin(), grid[r].end(), [](bool b) { return b; })) return r;
    // After a clear in place() at least one row is empty, so this fallback is not reached there.
    // Called directly on a grid with no empty row, it makes dropCells return every occupied cell.
    return 0;
}

std::vector<CellPos> dropCells(const Occupancy& grid) {
    std::vector<CellPos> cells;
    for (int r = firstEmptyRow(grid); r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (grid[r][c]) cells.push_back({r, c});
    return cells;
}

int dropScore(int cells) { return 2 * cells; }

int lowestOccupiedRow(const Occupancy& grid) {
    for (int r = kRows - 1; r >= 0; --r)
        if (std::any_of(grid[r].begin(), grid[r].end(), [](bool b) { return b; })) return r;
    return -1;
}

std::vector<int> ballRows(const Occupancy& grid) {
    std::vector<int> rows;
    const int a = lowestOccupiedRow(grid);
    // With the lowest occupied row at 2 this gives 2, 1, 0; an empty board starts at -1 and gives
    // no rows.
    for (int r = a; r >= 0 && r > a - 4; --r) rows.push_back(r);
    return rows;
}

int ballAimRow(const Occupancy& grid) { return std::max(lowestOccupiedRow(grid), 4) - 2; }

std::optional<Placement> place(const Occupancy& grid, const RowColShape& shape, int angle,
                               int entryCol) {
    Placement p;
    p.landed = landing(grid, shape, angle, entryCol);
    if (p.landed.empty()) return std::nullopt;
    p.after = grid;
    for (const CellPos& c : p.landed) p.after[c.row][c.col] = true;
    p.placeScore = static_cast<int>(p.landed.size());
    p.cleared = fullRows(p.after);
    // Without a clear nothing drops, even if cells already sit below an empty row.
    if (p.cleared.empty()) return p;
    p.clearScore = rowClearScore(static_cast<int>(p.cleared.size()));
    // Full rows are emptied before dropCells runs, because they can be the gap it looks for. If a
    // 4-cell piece fills row 5 and two occupied cells remain below it, the scores are 4, 10 and 4.
    for (int r : p.cleared) p.after[r].fill(false);
    p.dropped = dropCells(p.after);
    for (const CellPos& c : p.dropped) p.after[c.row][c.col] = false;
    p.dropScore = dropScore(static_cast<int>(p.dropped.size()));
    return p;
}

}  // namespace challenge
