// The challenge board's rules on the shared board (puzzle/board.h), with no
// views: where a piece entering from below lands, which rows are full, what
// drops off below the first empty row and what it all scores, whether any
// move is left, and which rows the coloured ball strikes. The scene keeps its
// cells in step with these answers; tests, the benchmark and tools use them
// directly.
//
// Shapes are catalogue shapes (first cell at (0, 0)) turned by an angle in
// whole degrees with the shared rotation of offsets.
#pragma once

#include <optional>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/row_col_data.h"

namespace challenge {

using puzzle::Board;
using puzzle::Cell;
using puzzle::kCols;
using puzzle::kRows;

// The cells of the shape turned by `angle` when it enters in column `entryCol`:
// cell k of the shape at (13 + row', entryCol + col'), then moved up until
// its lowest cell is in row 13. In shape order.
std::vector<Cell> entryCells(const RowColShape& shape, int angle, int entryCol);

// The entry columns in which the turned shape lies within the board's
// columns (free or not), left to right.
std::vector<int> aimableColumns(const RowColShape& shape, int angle);

// Whether the turned shape can enter in `entryCol`: its entry cells all lie
// on the board and are free. Only the entry position is tested.
bool canEnter(const Board& board, const RowColShape& shape, int angle, int entryCol);

// Where the shape lands when shot up from the bottom in `entryCol`: the
// highest position reachable by rising straight up from its entry position,
// stopping below the first occupied cell (it never jumps over one). Empty when
// the entry position itself is off the board or blocked. In shape order.
std::vector<Cell> landing(const Board& board, const RowColShape& shape, int angle, int entryCol);

// No move is left: the shape can enter in no column in none of the four turns.
bool noMoveLeft(const Board& board, const RowColShape& shape);

// Rows whose 8 cells are all occupied, top first (columns never clear here).
std::vector<int> fullRows(const Board& board);
// Points for clearing n rows at once: 5 n^2 + 5 n (10, 30, 60, 100, ...).
int rowClearScore(int rows);

// The first row from the top with no occupied cell; 0 when every row holds one.
int firstEmptyRow(const Board& board);
// Every occupied cell from firstEmptyRow down: the cells that drop off, row by row.
std::vector<Cell> dropCells(const Board& board);
// Points for the cells that drop off: 2 each.
int dropScore(int cells);

// The coloured ball: the lowest row holding an occupied cell (-1 on an empty
// board), the rows it strikes (that row and up to three above it, lowest
// first, never above row 0) and the row it aims at (max(lowest, 4) - 2).
int lowestOccupiedRow(const Board& board);
std::vector<int> ballRows(const Board& board);
int ballAimRow(const Board& board);

// One placement's rule work, as the scene does it one step after another: the
// landing, the rows that clear, the cells that drop off after them, every
// score on the way and the board at the end. Nothing when the piece has no
// landing in that column.
struct Placement {
    std::vector<Cell> landed;
    std::vector<int> cleared;
    std::vector<Cell> dropped;  // empty when no row cleared: the drop follows a clear
    int placeScore = 0, clearScore = 0, dropScore = 0;
    Board after;
    int total() const { return placeScore + clearScore + dropScore; }
};
std::optional<Placement> place(const Board& board, const RowColShape& shape, int angle, int entryCol,
                               int colour = 1);

}  // namespace challenge
