// The board as plain data: geometry, the rotation of shape offsets, fit
// tests, placement counts and full lines.
#include "puzzle/board.h"

#include <gtest/gtest.h>

#include "puzzle/board_json.h"

#include <string>
#include <vector>

namespace {

using puzzle::Board;
using puzzle::Cell;

// Cell order is kept, and the tests rely on it: fits and placements report covered cells in shape
// order.
RowColShape shape(std::initializer_list<Cell> cells) {
    RowColShape s;
    for (const Cell& c : cells) s.push_back(RowColData{c.row, c.col, 0, 0});
    return s;
}
// The L of three cells down and one to the right of the bottom one.
const RowColShape kL = shape({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
const RowColShape kSquare = shape({{0, 0}, {0, 1}, {1, 0}, {1, 1}});

// 14 strings of 8: '#' occupied (colour 1), '.' free.
Board boardOf(const std::vector<std::string>& rows) {
    Board b;
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c)
            if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') b.set(r, c, 1);
    return b;
}

TEST(BoardGeometry, RotationOfShapeOffsets) {
    struct Case {
        int angle;
        Cell want;
    };
    // A quarter turn takes (row, col) to (col, -row), so (2, 1) becomes (1, -2); 180 negates both
    // and 270 gives (-col, row). The angles 45, 360 and -90 leave the offset as it is: -90 is not
    // read as 270.
    const Case cases[] = {{0, {2, 1}}, {90, {1, -2}}, {180, {-2, -1}}, {270, {-1, 2}},
                          {45, {2, 1}}, {360, {2, 1}}, {-90, {2, 1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(puzzle::rotateOffset(c.angle, {2, 1}), c.want) << c.angle;
        int row = 2, col = 1;
        puzzle::rotate(c.angle, row, col);
        EXPECT_EQ((Cell{row, col}), c.want) << c.angle;
    }
}

TEST(BoardGeometry, InsideAndCellCentres) {
    EXPECT_TRUE(puzzle::insideBoard(0, 0));
    EXPECT_TRUE(puzzle::insideBoard(13, 7));
    for (Cell c : {Cell{-1, 0}, Cell{0, -1}, Cell{14, 0}, Cell{0, 8}})
        EXPECT_FALSE(puzzle::insideBoard(c.row, c.col)) << c.row << "," << c.col;
    // x follows the column and y the row, 63 per cell from the given origin: column 7 gives 100 +
    // 441 = 541, row 13 gives 200 + 819 = 1019.
    const engine::Vec2 p = puzzle::cellCenter({100, 200}, 13, 7);
    EXPECT_FLOAT_EQ(p.x, 100 + 63 * 7);
    EXPECT_FLOAT_EQ(p.y, 200 + 63 * 13);
}

TEST(Board, FitsOnFreeCellsOnlyAndReportsTheCoveredCellsInShapeOrder) {
    Board b;
    b.set(2, 1, 1);
    // The marker (9, 9) shows that fits appends to the list without clearing it.
    std::vector<Cell> covered{{9, 9}};
    EXPECT_TRUE(b.fits(kL, 0, 0, 3, &covered));
    EXPECT_EQ(covered, (std::vector<Cell>{{9, 9}, {0, 3}, {1, 3}, {2, 3}, {2, 4}}));
    covered = {{9, 9}};
    // The taken cell is the last of the L, so the three before it are free; even so, none of them
    // may reach the list.
    EXPECT_FALSE(b.fits(kL, 0, 0, 0, &covered)) << "(2, 1) is taken";
    EXPECT_EQ(covered, (std::vector<Cell>{{9, 9}})) << "a failed fit adds nothing";
    // Turned by 90 the L goes (0,0), (0,-1), (0,-2), (1,-2).
    EXPECT_TRUE(b.fits(kL, 90, 5, 2, &covered));
    // The anchor is on the board in all three; a later cell leaves it. From (5, 1) the third cell
    // lands on (5, -1), from row 12 on row 14, and from column 7 the fourth lands on column 8.
    EXPECT_FALSE(b.fits(kL, 90, 5, 1)) << "off the left edge";
    EXPECT_FALSE(b.fits(kL, 0, 12, 0)) << "off the bottom";
    EXPECT_FALSE(b.fits(kL, 0, 0, 7)) << "off the right edge";
}

TEST(Board, CountsPlacementsUpToTwoAndKeepsTheFirst) {
    // Only the 2 x 2 hole at rows 12-13, columns 6-7 is free...
    std::vector<std::string> rows(14, "########");
    rows[12] = "######..";
    rows[13] = "######..";
    std::vector<Cell> first;
    EXPECT_EQ(boardOf(rows).placements(kSquare, 0, &first), 1);
    EXPECT_EQ(first, (std::vector<Cell>{{12, 6}, {12, 7}, {13, 6}, {13, 7}}));
    // ...then a second hole: two or more, the first found in scan order kept.
    rows[0] = "..######";
    rows[1] = "..######";
    // Emptied because placements leaves a list that already has cells alone; otherwise it would
    // still hold the hole at (12, 6).
    first.clear();
    EXPECT_EQ(boardOf(rows).placements(kSquare, 0, &first), 2);
    EXPECT_EQ(first.front(), (Cell{0, 0}));
    // A hint already chosen is not replaced.
    std::vector<Cell> chosen{{5, 5}};
    boardOf(rows).placements(kSquare, 0, &chosen);
    EXPECT_EQ(chosen, (std::vector<Cell>{{5, 5}}));
    rows[0] = rows[1] = rows[12] = rows[13] = "########";
    EXPECT_EQ(boardOf(rows).placements(kSquare, 0, &first), 0);
    // An empty board has 13 x 7 = 91 anchors for the square, yet the answer is 2: the count stops
    // there.
    EXPECT_EQ(Board{}.placements(kSquare, 0), 2);
}

TEST(Board, FullRowsAndColumnsAreFoundTogetherAndCleared) {
    std::vector<std::string> rows(14, "...#....");
    rows[4] = "########";
    rows[9] = "########";
    rows[10] = "#######.";
    Board b = boardOf(rows);
    // Rows and columns are both collected before anything is cleared. Clearing rows 4 and 9 first
    // would free (4, 3) and (9, 3), and column 3 would no longer be full.
    const puzzle::Lines lines = b.fullLines();
    EXPECT_EQ(lines.rows, (std::vector<int>{4, 9}));
    EXPECT_EQ(lines.cols, (std::vector<int>{3}));
    EXPECT_EQ(lines.count(), 3);
    b.clearLines(lines);
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(b.occupied(4, c)) << "crossing cells go with both lines";
    for (int r = 0; r < 14; ++r) EXPECT_FALSE(b.occupied(r, 3));
    EXPECT_EQ(b.freeCells(), 112 - 6) << "row 10 keeps its six cells off column 3";
    EXPECT_EQ(Board{}.fullLines().count(), 0);
}

TEST(Board, ALineMissingOnlyItsFirstOrLastCellIsNotFull) {
    struct Case {
        const char* what;
        int freeRow, freeCol;  // the one free cell of the filled line
        bool column;
    } cases[] = {
        {"column 2 without its last row", 13, 2, true},
        {"column 2 without its first row", 0, 2, true},
        {"row 6 without its last column", 6, 7, false},
        {"row 6 without its first column", 6, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        for (int i = 0; i < (c.column ? 14 : 8); ++i) {
            if (c.column) b.set(i, c.freeCol, 1);
            else b.set(c.freeRow, i, 1);
        }
        EXPECT_EQ(b.fullLines().count(), 1) << "the whole line is full";
        // Freeing an end cell catches a scan that starts one cell late or stops one early, which
        // would still call the line full.
        b.set(c.freeRow, c.freeCol, 0);
        EXPECT_EQ(b.fullLines().count(), 0);
    }
}

TEST(Board, PlaceWritesTheColourAndSkipsCellsOffTheBoard) {
    Board b;
    // From (12, 7) the L covers (12, 7), (13, 7), (14, 7) and (14, 8). The last two are off the
    // board, so 112 - 2 = 110 cells stay free.
    b.place(kL, 0, 12, 7, 3);
    EXPECT_EQ(b.colour(12, 7), 3);
    EXPECT_EQ(b.colour(13, 7), 3);
    EXPECT_EQ(b.freeCells(), 110);
}

// The dump's "carry": programs outside aim with these numbers, so each is
// written as the float the game computes with, in its shortest form.
TEST(BoardJson, TheCarryFieldHoldsEachModesNumbersAsTheGameHasThem) {
    struct Case {
        float lift, follow;
        const char* json;
    };
    const Case cases[] = {
        {140, 1.456f, R"({"lift":140,"follow":1.456})"},
        {120, 1, R"({"lift":120,"follow":1})"},
        {0.1f, 1.0f / 3, R"({"lift":0.1,"follow":0.33333334})"},
    };
    // The shortest form is that of a float: 0.1f widened to double would need many more digits
    // than 0.1. Whole numbers carry no decimal point.
    for (const Case& c : cases) EXPECT_EQ(puzzle::carryJson(c.lift, c.follow), c.json);
}

}  // namespace
