// The challenge board's rules on small hand-made boards: where a piece shot up
// from below lands, full rows, the bottom drop and their scores, the game-over
// test and the coloured ball's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "challenge/rules/board_rules.h"

namespace {

using CellPos = puzzle::Cell;
using Occupancy = puzzle::Board;

// Rows top first, '#' occupied; rows not given are empty.
Occupancy board(const std::vector<std::string>& rows, int firstRow = 0) {
    Occupancy g;
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < challenge::kCols; ++c)
            if (rows[i][c] == '#') g.set(firstRow + static_cast<int>(i), c, 1);
    return g;
}

RowColShape shape(std::initializer_list<std::pair<int, int>> rowCols) {
    RowColShape s;
    for (auto [r, c] : rowCols) s.push_back({r, c, 0, 0});
    return s;
}

const RowColShape kSingle = shape({{0, 0}});
const RowColShape kBarAcross3 = shape({{0, 0}, {0, 1}, {0, 2}});
const RowColShape kBarDown2 = shape({{0, 0}, {1, 0}});
// The T of the challenge lesson: top cell first, then the row under it.
const RowColShape kTUp = shape({{0, 0}, {1, -1}, {1, 0}, {1, 1}});
// An L standing on its foot: three cells down, the foot to the right.
const RowColShape kL = shape({{0, 0}, {1, 0}, {2, 0}, {2, 1}});

TEST(ChallengeLanding, RisesToTheHighestPlaceReachableStraightUp) {
    struct Case {
        const char* what;
        Occupancy grid;
        RowColShape piece;
        int angle, col;
        std::vector<CellPos> want;
    };
    Occupancy blockAt5;
    blockAt5.set(5, 2, 1);
    const Case cases[] = {
        {"empty board: top cell reaches row 0", {}, kBarDown2, 0, 3, {{0, 3}, {1, 3}}},
        {"the lesson T under two prepared rows", board({"####.###", "###...##"}), kTUp, 0, 4,
         {{0, 4}, {1, 3}, {1, 4}, {1, 5}}},
        {"stops below an occupied cell though rows above are free", blockAt5, kBarAcross3, 0, 1,
         {{6, 1}, {6, 2}, {6, 3}}},
        {"a turned bar stands upright", {}, kBarAcross3, 90, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {"180 degrees reaches to the left of the entry column", {}, kBarAcross3, 180, 7,
         {{0, 7}, {0, 6}, {0, 5}}},
    };
    for (const Case& c : cases) EXPECT_EQ(challenge::landing(c.grid, c.piece, c.angle, c.col), c.want) << c.what;
}

TEST(ChallengeLanding, NoLandingWhenTheEntryIsBlockedOrOffTheBoard) {
    const Occupancy bottomBlocked = board({"...#...."}, 13);
    EXPECT_TRUE(challenge::landing(bottomBlocked, kSingle, 0, 3).empty());
    EXPECT_FALSE(challenge::canEnter(bottomBlocked, kSingle, 0, 3));
    EXPECT_TRUE(challenge::canEnter(bottomBlocked, kSingle, 0, 4));
    // A cell of the piece outside columns 0..7.
    EXPECT_TRUE(challenge::landing({}, kBarAcross3, 0, 6).empty());
    EXPECT_TRUE(challenge::landing({}, kTUp, 0, 0).empty());
    EXPECT_TRUE(challenge::landing({}, kSingle, 0, -1).empty());
    EXPECT_TRUE(challenge::landing({}, kSingle, 0, 8).empty());
    EXPECT_TRUE(challenge::landing({}, {}, 0, 3).empty());
}

TEST(ChallengeLanding, EntryPutsTheLowestCellInTheBottomRow) {
    // T turned 180: the first cell is the lowest; turned 0: the row under it is.
    EXPECT_EQ(challenge::entryCells(kTUp, 0, 4),
              (std::vector<CellPos>{{12, 4}, {13, 3}, {13, 4}, {13, 5}}));
    EXPECT_EQ(challenge::entryCells(kTUp, 180, 4),
              (std::vector<CellPos>{{13, 4}, {12, 5}, {12, 4}, {12, 3}}));
}

TEST(ChallengeRows, ClearScoresAndTheDropBelowTheFirstEmptyRow) {
    EXPECT_EQ(challenge::rowClearScore(1), 10);
    EXPECT_EQ(challenge::rowClearScore(2), 30);
    EXPECT_EQ(challenge::rowClearScore(3), 60);
    EXPECT_EQ(challenge::rowClearScore(4), 100);
    EXPECT_EQ(challenge::dropScore(9), 18);

    // Rows 0..2 hold cells but are not full (the one in column 7 stops the
    // single below it); row 3 completes; rows 4..7 hold nine cells: the row
    // scores 10 and the nine cells 18 more; rows 0..2 stay.
    const Occupancy before = board({"#.......", ".#......", "..#....#", "#######.", "###.....",
                                    "##......", "##......", "##......"});
    const auto p = challenge::place(before, kSingle, 0, 7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->landed, (std::vector<CellPos>{{3, 7}}));
    EXPECT_EQ(p->cleared, (std::vector<int>{3}));
    EXPECT_EQ(p->clearScore, 10);
    EXPECT_EQ(p->dropped.size(), 9u);
    EXPECT_EQ(p->dropScore, 18);
    EXPECT_EQ(p->total(), 1 + 10 + 18);
    EXPECT_EQ(p->after, board({"#.......", ".#......", "..#....#"}));
}

TEST(ChallengeRows, TwoRowsUnderAFullStackDropNothing) {
    // Rows 0..11 each hold a cell; rows 12 and 13 complete at once with a bar
    // standing in column 7 under the cell of row 11: 30 for the rows, the
    // first empty row is then 12 and nothing lies below it.
    std::vector<std::string> rows(12, ".......#");
    rows.push_back("#######.");
    rows.push_back("#######.");
    const Occupancy g = board(rows);
    const auto p = challenge::place(g, kBarDown2, 0, 7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cleared, (std::vector<int>{12, 13}));
    EXPECT_EQ(p->clearScore, 30);
    EXPECT_EQ(challenge::firstEmptyRow(p->after), 12);
    EXPECT_TRUE(p->dropped.empty());
    EXPECT_EQ(p->dropScore, 0);
}

TEST(ChallengeRows, FirstEmptyRowIsZeroWhenEveryRowHoldsACell) {
    std::vector<std::string> rows(14, ".......#");
    const Occupancy g = board(rows);
    EXPECT_EQ(challenge::firstEmptyRow(g), 0);
    EXPECT_EQ(challenge::dropCells(g).size(), 14u);
    EXPECT_EQ(challenge::firstEmptyRow({}), 0);
    EXPECT_TRUE(challenge::dropCells({}).empty());
}

TEST(ChallengeGameOver, OnlyWhenNoColumnTakesAnyTurn) {
    // One free cell at the bottom of column 0 with row 12 above it blocked: a
    // single enters there; a bar of two fits neither lying nor standing.
    const Occupancy g = board({"#.######", ".#######"}, 12);
    EXPECT_FALSE(challenge::noMoveLeft(g, kSingle));
    EXPECT_TRUE(challenge::noMoveLeft(g, kBarDown2));
    EXPECT_TRUE(challenge::noMoveLeft(g, kBarAcross3));
    // Free above: a bar standing in column 0 enters over the bottom row's gap.
    EXPECT_FALSE(challenge::noMoveLeft(board({".#######"}, 13), kBarAcross3));
    // With two single gaps in row 13 the bar fits no column lying flat, yet
    // stands upright in either gap.
    const Occupancy two = board({".####.##"}, 13);
    EXPECT_FALSE(challenge::noMoveLeft(two, kBarAcross3));
    EXPECT_FALSE(challenge::canEnter(two, kBarAcross3, 0, 0));
    EXPECT_TRUE(challenge::canEnter(two, kBarAcross3, 90, 0));
    EXPECT_TRUE(challenge::noMoveLeft(board({"########"}, 13), kSingle));
}

TEST(ChallengeAim, ColumnsWhereTheTurnedShapeLiesOnTheBoard) {
    using Cols = std::vector<int>;
    EXPECT_EQ(challenge::aimableColumns(kBarAcross3, 0), (Cols{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(challenge::aimableColumns(kBarAcross3, 90), (Cols{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(challenge::aimableColumns(kBarAcross3, 180), (Cols{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(challenge::aimableColumns(kTUp, 0), (Cols{1, 2, 3, 4, 5, 6}));
}

TEST(ChallengeGameOver, EveryOneOfTheFourTurnsIsTried) {
    // A gap of three at the bottom left with one free cell above its right
    // end: the L fits only lying with its foot up (270 degrees); no other turn
    // enters anywhere. Straight bars cannot show this: their 270 is their 90.
    const Occupancy g = board({"##.#####", "##.#####", "...#####"}, 11);
    for (int angle : {0, 90, 180})
        for (int col = 0; col < challenge::kCols; ++col)
            EXPECT_FALSE(challenge::canEnter(g, kL, angle, col)) << angle << " in column " << col;
    EXPECT_TRUE(challenge::canEnter(g, kL, 270, 0));
    EXPECT_FALSE(challenge::noMoveLeft(g, kL));
}

TEST(ChallengeBall, StrikesTheFourLowestRowsAndAimsTwoAboveThem) {
    struct Case {
        const char* what;
        Occupancy grid;
        std::vector<int> rows;
        int aim;
    };
    const Case cases[] = {
        {"empty board: nothing, aimed at row 2", {}, {}, 2},
        {"cells only in rows 0 and 1", board({"#.......", "...#...."}), {1, 0}, 2},
        {"lowest row 13", board({"#......."}, 13), {13, 12, 11, 10}, 11},
        {"lowest row 5", board({"#......."}, 5), {5, 4, 3, 2}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(challenge::ballRows(c.grid), c.rows) << c.what;
        EXPECT_EQ(challenge::ballAimRow(c.grid), c.aim) << c.what;
    }
}

}  // namespace
