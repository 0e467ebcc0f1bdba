// The challenge board's rules over a plain occupancy grid, with no views: where
// a piece entering from below lands, which rows are full, what drops off below
// the first empty row and what it all scores, whether any move is left, and
// which rows the coloured ball strikes. The scene keeps its cells in step with
// these answers; tests, the benchmark and tools use them directly.
//
// Grid: 14 rows (0 at the top) by 8 columns; true means occupied. Shapes are
// catalogue shapes (cells with row and col offsets, first cell at (0, 0)),
// turned by an angle in whole degrees with the shared rotation mapping.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "puzzle/row_col_data.h"

namespace challenge {

constexpr int kRows = 14, kCols = 8;
using Occupancy = std::array<std::array<bool, kCols>, kRows>;

struct CellPos {
    int row = 0, col = 0;
    bool operator==(const CellPos&) const = default;
};

inline bool insideBoard(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }

// Turns a shape cell's offsets by `angle` degrees: 90 gives (col, -row), 180
// (-row, -col), 270 (-col, row); any other value leaves them as they are.
void rotateOffsets(int angle, int& row, int& col);

// The cells of the shape turned by `angle` when it enters in column `entryCol`:
// cell k of the shape at (13 + row', entryCol + col'), then moved up until
// its lowest cell is in row 13. In shape order.
std::vector<CellPos> entryCells(const RowColShape& shape, int angle, int entryCol);

// Whether the turned shape can enter in `entryCol`: its entry cells all lie
// on the board and are free. Only the entry position is tested.
bool canEnter(const Occupancy& grid, const RowColShape& shape, int angle, int entryCol);

// Where the shape lands when shot up from the bottom in `entryCol`: the
// highest position reachable by rising straight up from its entry position,
// stopping below the first occupied cell (it never jumps over one). Empty when
// the entry position itself is off the board or blocked. In shape order.
std::vector<CellPos> landing(const Occupancy& grid, const RowColShape& shape, int angle,
                             int entryCol);

// No move is left: the shape can enter in no column in none of the four turns.
bool noMoveLeft(const Occupancy& grid, const RowColShape& shape);

// Rows whose 8 cells are all occupied, top first.
std::vector<int> fullRows(const Occupancy& grid);
// Points for clearing n rows at once: 5 n^2 + 5 n (10, 30, 60, 100, ...).
int rowClearScore(int rows);

// The first row from the top with no occupied cell; 0 when every row holds one.
int firstEmptyRow(const Occupancy& grid);
// Every occupied cell from firstEmptyRow down: the cells that drop off, row by row.
std::vector<CellPos> dropCells(const Occupancy& grid);
// Points for the cells that drop off: 2 each.
int dropScore(int cells);

// The coloured ball: the lowest row holding an occupied cell (-1 on an empty
// board), the rows it strikes (that row and up to three above it, lowest
// first, never above row 0) and the row it aims at (max(lowest, 4) - 2).
int lowestOccupiedRow(const Occupancy& grid);
std::vector<int> ballRows(const Occupancy& grid);
int ballAimRow(const Occupancy& grid);

// One placement's rule work, as the scene does it one step after another: the
// landing, the board with the piece on it, the rows that clear, the board after
// clearing, the cells that drop off and every score on the way. Nothing when
// the piece has no landing in that column.
struct Placement {
    std::vector<CellPos> landed;
    std::vector<int> cleared;
    std::vector<CellPos> dropped;  // empty when no row cleared: the drop follows a clear
    int placeScore = 0, clearScore = 0, dropScore = 0;
    Occupancy after{};
    int total() const { return placeScore + clearScore + dropScore; }
};
std::optional<Placement> place(const Occupancy& grid, const RowColShape& shape, int angle,
                               int entryCol);

}  // namespace challenge
