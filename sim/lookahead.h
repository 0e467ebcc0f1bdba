// Lookahead: the bots' fast model of a placement on a bit board (sim::Board):
// whether an unturned catalogue shape fits at a target, and the board after
// placing it with every full row and column cleared at once.
//
// The game itself is never played on this model: the driver plays it on the
// game's own rules and offers this model to the bots only to plan, because a
// greedy bot asks it a few hundred times per placement. A test checks it
// against the game's board rules on many boards.
//
// Built from the shape catalogue once; read-only afterwards, so threads may
// share one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "puzzle/row_col_data.h"
#include "sim/game_driver.h"

namespace sim {

class Lookahead {
public:
    explicit Lookahead(const std::vector<RowColShape>& shapes);

    bool fits(const Board& board, int shape, int row, int col) const;
    // The shape's rows relative to its target row (Table::rowOffsets).
    void rowOffsets(int shape, int& first, int& last) const;
    // False when no placement at `row` can complete a line: no row it goes
    // into has as many free cells as the shape puts there, and every column
    // has a free cell outside the rows it goes into.
    bool mayClear(const Board& board, int shape, int row) const;
    // Every column of `row` where the shape fits, as bits, found together.
    unsigned fitColumns(const Board& board, int shape, int row) const;
    // Places the shape (which must fit) on a board without full lines (every
    // board of a game is one) and clears the lines it completes; the lines
    // cleared.
    int place(Board& board, int shape, int row, int col) const;
    // Clears every full row and column of the board at once; the lines cleared.
    static int clearFullLines(Board& board);

private:
    struct Mask {
        bool usable = false;  // a shape with an offset beyond the board, or a repeated cell, never fits
        int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
        // rows[k] for k < height: the shape's cells in row minRow + k, bit 0 =
        // column minCol. Fixed arrays: the bots read them a great many times.
        int height = 0;
        std::array<uint16_t, Board::kRows> rows{};
        // Each cell as (row offset from minRow, column offset).
        std::vector<std::pair<int, int>> cells;
    };
    std::vector<Mask> masks_;
};

}  // namespace sim
