// The challenge board's rules: entry, landing, full rows, the bottom drop,
// the game-over test and the coloured ball's rows.
#include "challenge/rules/board_rules.h"

#include <algorithm>

namespace challenge {

namespace {

bool rowHasBlock(const Board& b, int r) {
    for (int c = 0; c < kCols; ++c)
        if (b.occupied(r, c)) return true;
    return false;
}

// The bounds test runs first, so occupied() is asked only about cells on the board. An empty list
// passes, so callers have to rule out an empty shape themselves.
bool freeOnBoard(const Board& board, const std::vector<Cell>& cells) {
    for (const Cell& p : cells)
        if (!puzzle::insideBoard(p.row, p.col) || board.occupied(p.row, p.col)) return false;
    return true;
}

}  // namespace

std::vector<Cell> entryCells(const RowColShape& shape, int angle, int entryCol) {
    std::vector<Cell> cells;
    cells.reserve(shape.size());
    int lowest = 0;
    for (const RowColData& d : shape) {
        const Cell o = puzzle::rotateOffset(angle, {d.row, d.col});
        cells.push_back({kRows - 1 + o.row, entryCol + o.col});
        // Rows grow downwards. Offsets in rows 0 and 1 start at rows 13 and 14, so lowest is 14
        // and the shift of 1 leaves them at 12 and 13.
        lowest = std::max(lowest, kRows - 1 + o.row);
    }
    // Up until the lowest cell is in the bottom row (the first cell is at
    // offset (0, 0), so the shape never has to move down).
    const int up = lowest - (kRows - 1);
    for (Cell& p : cells) p.row -= up;
    return cells;
}

bool canEnter(const Board& board, const RowColShape& shape, int angle, int entryCol) {
    return !shape.empty() && freeOnBoard(board, entryCells(shape, angle, entryCol));
}

std::vector<Cell> landing(const Board& board, const RowColShape& shape, int angle, int entryCol) {
    std::vector<Cell> at = entryCells(shape, angle, entryCol);
    std::vector<Cell> best;
    // Each pass rises one row, so the loop ends at the latest when a cell reaches row -1. Without
    // the empty test an empty shape would loop for ever.
    while (!at.empty() && freeOnBoard(board, at)) {
        // Holds the last position that was free; it stays empty when the entry position already
        // fails.
        best = at;
        for (Cell& p : at) --p.row;
    }
    return best;
}

std::vector<int> aimableColumns(const RowColShape& shape, int angle) {
    std::vector<int> cols;
    for (int col = 0; col < kCols; ++col) {
        bool inside = true;
        for (const Cell& p : entryCells(shape, angle, col)) inside = inside && p.col >= 0 && p.col < kCols;
        if (inside) cols.push_back(col);
    }
    return cols;
}

// Testing the entry position is enough, because a piece that can enter has at least that position
// to land in. An empty shape can never enter, so it counts as no move.
bool noMoveLeft(const Board& board, const RowColShape& shape) {
    for (int col = 0; col < kCols; ++col)
        for (int angle : {0, 90, 180, 270})
            if (canEnter(board, shape, angle, col)) return false;
    return true;
}

std::vector<int> fullRows(const Board& board) {
    std::vector<int> rows;
    for (int r = 0; r < kRows; ++r) {
        bool full = true;
        for (int c = 0; c < kCols && full; ++c) full = board.occupied(r, c);
        if (full) rows.push_back(r);
    }
    return rows;
}

int rowClearScore(int rows) { return 5 * rows * rows + 5 * rows; }

int firstEmptyRow(const Board& board) {
    for (int r = 0; r < kRows; ++r)
        if (!rowHasBlock(board, r)) return r;
    // With this 0, dropCells would take the whole board. place() asks only after a row was
    // cleared, so there an empty row exists.
    return 0;
}

std::vector<Cell> dropCells(const Board& board) {
    std::vector<Cell> cells;
    for (int r = firstEmptyRow(board); r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (board.occupied(r, c)) cells.push_back({r, c});
    return cells;
}

int dropScore(int cells) { return 2 * cells; }

int lowestOccupiedRow(const Board& board) {
    for (int r = kRows - 1; r >= 0; --r)
        if (rowHasBlock(board, r)) return r;
    return -1;
}

std::vector<int> ballRows(const Board& board) {
    std::vector<int> rows;
    const int a = lowestOccupiedRow(board);
    // A lowest row of 13 gives 13, 12, 11, 10; 2 gives 2, 1, 0; -1 on an empty board gives none.
    for (int r = a; r >= 0 && r > a - 4; --r) rows.push_back(r);
    return rows;
}

// Never less than 2, even on an empty board, so the result is a valid row to aim at; a lowest row
// of 13 gives 11.
int ballAimRow(const Board& board) { return std::max(lowestOccupiedRow(board), 4) - 2; }

std::optional<Placement> place(const Board& board, const RowColShape& shape, int angle, int entryCol,
                               int colour) {
    Placement p;
    p.landed = landing(board, shape, angle, entryCol);
    if (p.landed.empty()) return std::nullopt;
    p.after = board;
    // The colour must not be 0, which marks an empty cell: the piece would then fill no row.
    for (const Cell& c : p.landed) p.after.set(c.row, c.col, colour);
    p.placeScore = static_cast<int>(p.landed.size());
    // All full rows are found before any is emptied, so two rows score 30 together and not 10
    // each.
    p.cleared = fullRows(p.after);
    if (p.cleared.empty()) return p;
    p.clearScore = rowClearScore(static_cast<int>(p.cleared.size()));
    for (int r : p.cleared)
        for (int c = 0; c < kCols; ++c) p.after.set(r, c, 0);
    // Must follow the clearing, which makes the empty row. If rows 0 to 5 hold cells and row 3
    // clears, the cells in rows 4 and 5 drop and rows 0 to 2 stay.
    p.dropped = dropCells(p.after);
    for (const Cell& c : p.dropped) p.after.set(c.row, c.col, 0);
    p.dropScore = dropScore(static_cast<int>(p.dropped.size()));
    return p;
}

}  // namespace challenge
