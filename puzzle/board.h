// The board both modes play on, as plain data: its 14 x 8 geometry, the
// rotation of shape offsets, and `Board`, an occupancy grid with the fit
// test of a shape at a rotation, placements and full rows and columns.
//
// Owns no view. A scene keeps its cells as `Block` views (their colour and
// alpha are the state the player sees) and hands the rules a `Board` made
// from them; a headless game or a test works on a `Board` directly. Either
// way the same functions answer where a piece fits and which lines are full.
//
// Coordinates: rows 0..13 from the top, columns 0..7 from the left. A shape
// is a catalogue shape (cells with `row`/`col` offsets, puzzle/row_col_data.h)
// placed with its offset (0, 0) on the target cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "puzzle/row_col_data.h"

namespace puzzle {

inline constexpr int kRows = 14, kCols = 8;
// Board and piece cell pitch, in design units.
inline constexpr float kPitch = 63;

template <class T>
using Grid = std::array<std::array<T, kCols>, kRows>;

constexpr bool insideBoard(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; }

// The UI centre (y down) of cell (r, c) on a board whose cell (0, 0) is
// centred at `origin`.
inline engine::Vec2 cellCenter(engine::Vec2 origin, int r, int c) {
    return {origin.x + kPitch * static_cast<float>(c), origin.y + kPitch * static_cast<float>(r)};
}

struct Cell {
    int row = 0, col = 0;
    bool operator==(const Cell&) const = default;
};

// A shape offset turned by a piece's rotation in whole degrees: 90 gives
// (col, -row), 180 (-row, -col), 270 (-col, row); any other angle leaves it.
constexpr Cell rotateOffset(int angle, Cell offset) {
    switch (angle) {
        case 90: return {offset.col, -offset.row};
        case 180: return {-offset.row, -offset.col};
        case 270: return {-offset.col, offset.row};
        default: return offset;
    }
}
inline void rotate(int angle, int& row, int& col) {
    const Cell c = rotateOffset(angle, {row, col});
    row = c.row;
    col = c.col;
}

// Full rows and columns, each in increasing order.
struct Lines {
    std::vector<int> rows, cols;
    int count() const { return static_cast<int>(rows.size() + cols.size()); }
    bool operator==(const Lines&) const = default;
};

class Board {
public:
    // The colour of the block on a cell; 0 when the cell is free.
    int colour(int r, int c) const { return cells_[r][c]; }
    bool occupied(int r, int c) const { return cells_[r][c] != 0; }
    // colour 0 frees the cell.
    void set(int r, int c, int colour) {
        cells_[r][c] = colour;
        mark(r, c, colour != 0);
    }
    void clear();
    int freeCells() const;

    // Whether the shape turned by `angle` fits with its offset (0, 0) on
    // (R, C): every cell on the board and free. The cells it would cover go,
    // in shape order, to `covered` when given (only when it fits).
    bool fits(const RowColShape& shape, int angle, int R, int C, std::vector<Cell>* covered = nullptr) const;
    // The shape's cells at (R, C) take `colour`; cells off the board are
    // skipped (the caller has tested the fit).
    void place(const RowColShape& shape, int angle, int R, int C, int colour);
    // How many targets the turned shape fits at, counted up to two (0, 1, or
    // 2 for two or more), scanning rows then columns; the cells of the first
    // fitting target go to `first` when it is given and still empty.
    int placements(const RowColShape& shape, int angle, std::vector<Cell>* first = nullptr) const;

    // The rows and columns whose every cell is occupied, found together (a
    // crossing cell belongs to both).
    Lines fullLines() const;
    // Frees every cell of the lines.
    void clearLines(const Lines& lines);

    bool operator==(const Board&) const = default;

private:
    // placements() one target at a time, for shapes too long for its buffer.
    int placementsByFits(const RowColShape& shape, int angle, std::vector<Cell>* first) const;
    void mark(int r, int c, bool taken) {
        taken_[r] = static_cast<uint16_t>(taken ? taken_[r] | (1u << c) : taken_[r] & ~(1u << c));
    }

    Grid<int> cells_{};
    // Bit c of taken_[r]: cell (r, c) is occupied. Kept with the cells so the
    // placement count and the full lines test a row at a time.
    std::array<uint16_t, kRows> taken_{};
};

}  // namespace puzzle
