// The bots' bit-board lookahead agrees with the game's board rules: on many
// random boards, for every catalogue shape and target, the same fit and, after
// the placement, the same board and the same number of lines cleared; a row
// it calls clear-free never clears, and a placement changes only the shape's
// rows.
#include <gtest/gtest.h>

#include <random>

#include "platform/backends/headless/headless_platform.h"
#include "puzzle/board.h"
#include "puzzle/shape_catalogue.h"
#include "sim/lookahead.h"

namespace {

sim::Board bitsOf(const puzzle::Board& b) {
    sim::Board out;
    for (int r = 0; r < sim::Board::kRows; ++r)
        for (int c = 0; c < sim::Board::kCols; ++c)
            if (b.occupied(r, c)) out.take(r, c);
    return out;
}

TEST(SimLookahead, AgreesWithTheBoardRulesOnRandomBoards) {
    headless::HeadlessPlatform platform;
    ShapeCatalogue::load("ModesRowCol.json");
    ASSERT_GE(ShapeCatalogue::modes.size(), 34u);
    const sim::Lookahead lookahead(ShapeCatalogue::modes);
    std::mt19937_64 random(3);
    int fitting = 0, clearing = 0, noClearRows = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // Boards from nearly empty to nearly full, with rows and columns that
        // lack a cell or two, so placements complete lines often.
        puzzle::Board board;
        const double fill = (trial % 10) / 10.0 + 0.05;
        std::bernoulli_distribution taken(fill);
        for (int r = 0; r < puzzle::kRows; ++r)
            for (int c = 0; c < puzzle::kCols; ++c)
                if (taken(random)) board.set(r, c, 1);
        board.clearLines(board.fullLines());
        const sim::Board bits = bitsOf(board);
        for (size_t shape = 0; shape < ShapeCatalogue::modes.size(); ++shape) {
            const RowColShape& cells = ShapeCatalogue::modes[shape];
            for (int r = -2; r < puzzle::kRows + 2; ++r) {
                unsigned columns = 0;
                for (int c = 0; c < puzzle::kCols; ++c)
                    if (board.fits(cells, 0, r, c)) columns |= 1u << c;
                ASSERT_EQ(lookahead.fitColumns(bits, static_cast<int>(shape), r), columns)
                    << "shape " << shape << " in row " << r;
                // The bots skip the rows where nothing can clear: that must hold.
                const bool mayClear = lookahead.mayClear(bits, static_cast<int>(shape), r);
                int first = 0, last = 0;
                lookahead.rowOffsets(static_cast<int>(shape), first, last);
                for (int c = -2; c < puzzle::kCols + 2; ++c) {
                    const bool fits = board.fits(cells, 0, r, c);
                    ASSERT_EQ(lookahead.fits(bits, static_cast<int>(shape), r, c), fits)
                        << "shape " << shape << " at " << r << "," << c;
                    if (!fits) continue;
                    ++fitting;
                    puzzle::Board after = board;
                    after.place(cells, 0, r, c, 1);
                    const puzzle::Lines lines = after.fullLines();
                    after.clearLines(lines);
                    sim::Board predicted = bits;
                    ASSERT_EQ(lookahead.place(predicted, static_cast<int>(shape), r, c), lines.count());
                    ASSERT_EQ(predicted, bitsOf(after)) << "shape " << shape << " at " << r << "," << c;
                    clearing += lines.count() > 0;
                    if (!mayClear) {
                        ASSERT_EQ(lines.count(), 0) << "shape " << shape << " at " << r << "," << c;
                        ++noClearRows;
                    }
                    for (int row = 0; row < puzzle::kRows && lines.count() == 0; ++row) {
                        if (predicted.rows[static_cast<size_t>(row)] == bits.rows[static_cast<size_t>(row)]) continue;
                        ASSERT_TRUE(row >= r + first && row <= r + last) << "shape " << shape << " row " << row;
                    }
                }
            }
        }
    }
    // The boards exercised both outcomes often.
    EXPECT_GT(fitting, 10000);
    EXPECT_GT(clearing, 1000);
    EXPECT_GT(noClearRows, 1000);
}

}  // namespace
