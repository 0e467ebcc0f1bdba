// The generation search on SimGrid against a plain rescan of the lines.
#include "classic/rules/sim_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/random.h"

namespace {

struct Cell {
    int row, col;
};
using Shape = std::vector<Cell>;

// Reference ratings: count the free cells of the line every time.
struct PlainGrid {
    int g[14][8] = {};
    int evalRow(int r) const {
        int e = 0;
        for (int c = 0; c < 8; ++c) e += g[r][c] == 0;
        return e == 0 ? 14 : (e <= 3 ? 10 : 1);
    }
    int evalCol(int c) const {
        int e = 0;
        for (int r = 0; r < 14; ++r) e += g[r][c] == 0;
        return e == 0 ? 14 : (e <= 2 ? 10 : 1);
    }
    int tryMove_(const Shape& s, int row, int col) {
        int total = 0;
        for (auto& cell : s) {
            int r = row + cell.row, c = col + cell.col;
            if (r < 0 || r > 13 || c < 0 || c > 7 || g[r][c] != 0) return 0;
            g[r][c] = 2;
            total += evalCol(c) + evalRow(r);
        }
        return total;
    }
    void cancelMove_(const Shape& s, int row, int col) {
        for (auto& cell : s) {
            int r = row + cell.row, c = col + cell.col;
            if (r < 0 || r > 13 || c < 0 || c > 7 || g[r][c] != 2) return;
            g[r][c] = 0;
        }
    }
    MoveResult tryMove(int index, const Shape& s) {
        std::vector<MoveResult> kept;
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c) {
                if (g[r][c] != 0) continue;
                int rating = tryMove_(s, r, c);
                if (rating >= 1) kept.push_back({index, r, c, rating});
                cancelMove_(s, r, c);
            }
        if (kept.empty()) return {};
        // Highest rating; among equals the first found.
        MoveResult best = kept[0];
        for (auto& k : kept)
            if (k.rating > best.rating) best = k;
        return best;
    }
};

const std::vector<Shape> kShapes = {
    {{0, 0}},                                  // single
    {{0, 0}, {0, 1}, {0, 2}},                  // bar of three
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},          // column of four
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},          // square
    {{0, 0}, {1, -1}, {1, 0}, {1, 1}},         // T with a negative offset
    {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},  // large corner
};

}  // namespace

TEST(SimGrid, RatingsFollowFreeCellsOfTheLine) {
    struct Case {
        int free, rowRating, colRating;
    };
    // Rows: 14 full, 10 with 1..3 free, else 1. Columns: 14 full, 10 with 1..2 free.
    const Case cases[] = {{0, 14, 14}, {1, 10, 10}, {2, 10, 10}, {3, 10, 1}, {4, 1, 1}, {8, 1, 1}};
    for (const Case& k : cases) {
        SimGrid rows, cols;
        for (int c = 0; c < 8 - k.free; ++c) rows.set(3, c, SimGrid::kOccupied);
        for (int r = 0; r < 14 - k.free; ++r) cols.set(r, 5, SimGrid::kReserved);  // any non-zero fills
        EXPECT_EQ(rows.evalRow(3), k.rowRating) << k.free << " free in the row";
        EXPECT_EQ(cols.evalCol(5), k.colRating) << k.free << " free in the column";
    }
}

TEST(SimGrid, RatingCountsEarlierCellsOfThePieceAsFilled) {
    SimGrid g;
    for (int c = 2; c < 8; ++c) g.set(5, c, SimGrid::kOccupied);
    // A two-cell bar into the last two free cells of row 5: the first cell
    // leaves one free (10), the second completes the row (14).
    Shape bar{{0, 0}, {0, 1}};
    EXPECT_EQ(g.tryMove_(bar, 5, 0, true), (1 + 10) + (1 + 14));
    g.cancelMove_(bar, 5, 0);
    EXPECT_EQ(g.at(5, 0), 0);
    EXPECT_EQ(g.at(5, 1), 0);
}

TEST(SimGrid, FailedTrialKeepsEarlierMarksUntilCancelled) {
    SimGrid g;
    g.set(0, 2, SimGrid::kOccupied);
    Shape bar{{0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(g.tryMove_(bar, 0, 0, true), 0);
    EXPECT_EQ(g.at(0, 0), SimGrid::kTrial);
    EXPECT_EQ(g.at(0, 1), SimGrid::kTrial);
    g.cancelMove_(bar, 0, 0);
    EXPECT_EQ(g.at(0, 0), 0);
    EXPECT_EQ(g.at(0, 1), 0);
    EXPECT_EQ(g.at(0, 2), SimGrid::kOccupied);
    EXPECT_EQ(g.freeCells(), 111);
}

TEST(SimGrid, ReservationsAreNotClearedByCancel) {
    SimGrid g;
    Shape sq = kShapes[3];
    EXPECT_GT(g.tryMove_(sq, 0, 0, false), 0);
    g.cancelMove_(sq, 0, 0);
    EXPECT_EQ(g.at(0, 0), SimGrid::kReserved);
    EXPECT_EQ(g.tryMove(3, sq).row * 8 + g.tryMove(3, sq).col, 2);  // first free target is (0, 2)
}

TEST(SimGrid, SearchMatchesPlainRescanOnRandomBoards) {
    engine::Random::shared().seed(7);
    for (int board = 0; board < 200; ++board) {
        SimGrid fast;
        PlainGrid plain;
        const double fill = engine::Random::shared().real();
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c)
                if (engine::Random::shared().real() < fill) {
                    fast.set(r, c, SimGrid::kOccupied);
                    plain.g[r][c] = 1;
                }
        for (size_t s = 0; s < kShapes.size(); ++s) {
            MoveResult a = fast.tryMove(static_cast<int>(s), kShapes[s]);
            MoveResult b = plain.tryMove(static_cast<int>(s), kShapes[s]);
            ASSERT_EQ(a, b) << "board " << board << " shape " << s;
        }
        // The search leaves the grid as it found it.
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c) ASSERT_EQ(fast.at(r, c), plain.g[r][c]);
    }
}

TEST(SimGrid, ShapeThatFitsNowhereGivesAllZeros) {
    SimGrid g;
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c)
            if ((r + c) % 2 == 0) g.set(r, c, SimGrid::kOccupied);
    EXPECT_EQ(g.tryMove(4, kShapes[3]), MoveResult{});
    // A single cell still fits: its row is left with 3 free cells (10), its
    // column with 6 (1).
    EXPECT_EQ(g.tryMove(0, kShapes[0]).rating, 10 + 1);
}
