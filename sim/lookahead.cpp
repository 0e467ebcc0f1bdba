// The bots' bit-board model (lookahead.h).
#include "sim/lookahead.h"

#include <algorithm>
#include <bit>

namespace sim {

// Each shape gets a mask at its own catalogue index, even an empty or unusable one, so the other
// methods can index masks_ with the shape number directly.
Lookahead::Lookahead(const std::vector<RowColShape>& shapes) {
    for (const RowColShape& shape : shapes) {
        Mask m;
        if (!shape.empty()) {
            m.usable = true;
            m.minRow = m.maxRow = shape[0].row;
            m.minCol = m.maxCol = shape[0].col;
            for (const RowColData& cell : shape) {
                if (cell.row <= -Board::kRows || cell.row >= Board::kRows || cell.col <= -Board::kCols ||
                    cell.col >= Board::kCols)
                    m.usable = false;
                m.minRow = std::min(m.minRow, cell.row);
                m.maxRow = std::max(m.maxRow, cell.row);
                m.minCol = std::min(m.minCol, cell.col);
                m.maxCol = std::max(m.maxCol, cell.col);
            }
            if (m.usable) {
                m.height = m.maxRow - m.minRow + 1;
                for (const RowColData& cell : shape) {
                    uint16_t& row = m.rows[static_cast<size_t>(cell.row - m.minRow)];
                    // Columns count from minCol, so a negative offset still has a bit: offsets -1,
                    // 0, 1 become bits 0, 1, 2, and a target column of 3 shifts them by 3 - 1 = 2
                    // onto columns 2, 3, 4.
                    const auto bit = static_cast<uint16_t>(1u << (cell.col - m.minCol));
                    if (row & bit) m.usable = false;  // a cell listed twice lands on itself
                    row |= bit;
                    // The row counts from minRow but the column from the target, because
                    // fitColumns works in target columns.
                    m.cells.emplace_back(cell.row - m.minRow, cell.col);
                }
            }
        }
        masks_.push_back(std::move(m));
    }
}

bool Lookahead::fits(const Board& board, int shape, int row, int col) const {
    if (shape < 0 || static_cast<size_t>(shape) >= masks_.size()) return false;
    const Mask& m = masks_[static_cast<size_t>(shape)];
    // These bounds have to hold before the loop: a negative top would index outside the board's
    // rows, and a negative shift is undefined.
    if (!m.usable || row + m.minRow < 0 || row + m.maxRow >= Board::kRows || col + m.minCol < 0 ||
        col + m.maxCol >= Board::kCols)
        return false;
    const int top = row + m.minRow, shift = col + m.minCol;
    for (size_t k = 0; k < static_cast<size_t>(m.height); ++k)
        if (board.rows[static_cast<size_t>(top) + k] & (m.rows[k] << shift)) return false;
    return true;
}

void Lookahead::rowOffsets(int shape, int& first, int& last) const {
    first = 1 - Board::kRows;
    last = Board::kRows - 1;
    if (shape < 0 || static_cast<size_t>(shape) >= masks_.size() || !masks_[static_cast<size_t>(shape)].usable) return;
    first = masks_[static_cast<size_t>(shape)].minRow;
    last = masks_[static_cast<size_t>(shape)].maxRow;
}

// Errs towards true, also for an unusable shape or one reaching beyond the board. The test counts
// free cells without looking at where they lie, so true promises neither a clear nor a fit.
bool Lookahead::mayClear(const Board& board, int shape, int row) const {
    if (shape < 0 || static_cast<size_t>(shape) >= masks_.size() || !masks_[static_cast<size_t>(shape)].usable)
        return true;
    const Mask& m = masks_[static_cast<size_t>(shape)];
    const int top = row + m.minRow, bottom = top + m.height;
    if (top < 0 || bottom > Board::kRows) return true;
    unsigned outside = Board::kFullRow;
    for (int r = 0; r < Board::kRows; ++r) {
        const unsigned bits = board.rows[static_cast<size_t>(r)];
        if (r < top || r >= bottom) {
            // Keeps the columns taken in every row the piece leaves alone; the piece's own rows
            // could complete such a column.
            outside &= bits;
        } else if (Board::kCols - Board::cellsIn(bits) == Board::cellsIn(m.rows[static_cast<size_t>(r - top)])) {
            // Three free cells in a row where the shape puts three: a piece that fits there must
            // fill them all.
            return true;
        }
    }
    return outside != 0;
}

unsigned Lookahead::fitColumns(const Board& board, int shape, int row) const {
    if (shape < 0 || static_cast<size_t>(shape) >= masks_.size()) return 0;
    const Mask& m = masks_[static_cast<size_t>(shape)];
    if (!m.usable || row + m.minRow < 0 || row + m.maxRow >= Board::kRows) return 0;
    const int first = std::max(0, -m.minCol), last = std::min(Board::kCols - 1, Board::kCols - 1 - m.maxCol);
    if (first > last) return 0;
    // The target columns that keep the shape between the side edges: with first = 1 and last = 3,
    // 0b1111 without 0b0001 leaves 0b1110.
    unsigned fits = ((1u << (last + 1)) - 1) & ~((1u << first) - 1);
    const int top = row + m.minRow;
    // Bit c of a cell's `taken`: placing the shape at column c puts this cell
    // on a taken one.
    for (const auto& [k, dc] : m.cells) {
        const unsigned taken = board.rows[static_cast<size_t>(top + k)];
        // Moves a taken column onto the target column it blocks: with dc = 2, taken column 5 lands
        // on bit 3; with dc = -1, taken column 2 lands on bit 3 too.
        fits &= ~(dc >= 0 ? taken >> dc : taken << -dc);
    }
    return fits & Board::kFullRow;
}

// Checks nothing itself: shape number, row and shift are used as they come, so call it after fits
// or fitColumns has accepted the placement.
int Lookahead::place(Board& board, int shape, int row, int col) const {
    const Mask& m = masks_[static_cast<size_t>(shape)];
    const int top = row + m.minRow, shift = col + m.minCol;
    // Only the rows the piece goes into can fill up (bit k: row top + k).
    unsigned fullRows = 0;
    for (size_t k = 0; k < static_cast<size_t>(m.height); ++k) {
        uint16_t& r = board.rows[static_cast<size_t>(top) + k];
        r = static_cast<uint16_t>(r | (m.rows[k] << shift));
        if (r == Board::kFullRow) fullRows |= 1u << k;
    }
    // A column is full only when every row has its bit: the first row
    // without any (an empty top row, usually) settles it.
    unsigned fullColumns = Board::kFullRow;
    for (size_t r = 0; r < board.rows.size() && fullColumns; ++r) fullColumns &= board.rows[r];
    if (!fullRows && !fullColumns) return 0;
    // Both kinds of line are found before anything is cleared, so the cell where a full row and a
    // full column cross serves both.
    const auto keep = static_cast<uint16_t>(~fullColumns & Board::kFullRow);
    for (uint16_t& r : board.rows) r &= keep;
    // Each round drops the lowest set bit: 0b101 empties rows top and top + 2.
    for (unsigned bits = fullRows; bits; bits &= bits - 1)
        board.rows[static_cast<size_t>(top + std::countr_zero(bits))] = 0;
    return std::popcount(fullRows) + Board::cellsIn(fullColumns);
}

int Lookahead::clearFullLines(Board& board) {
    // Most placements clear nothing: one pass finds out, a second clears.
    unsigned fullColumns = Board::kFullRow;
    bool fullRow = false;
    for (uint16_t r : board.rows) {
        fullColumns &= r;
        fullRow |= r == Board::kFullRow;
    }
    if (!fullRow && !fullColumns) return 0;
    int lines = Board::cellsIn(fullColumns);
    const auto keep = static_cast<uint16_t>(~fullColumns & Board::kFullRow);
    for (uint16_t& r : board.rows) {
        // The row is compared before the mask goes on: with a full column taken out it would no
        // longer equal kFullRow, and would be neither counted nor emptied.
        if (r == Board::kFullRow) {
            r = 0;
            ++lines;
        } else {
            r &= keep;
        }
    }
    return lines;
}

}  // namespace sim
