// The saved board and pieces texts: the forms written, and what a damaged
// text still gives back.
#include "puzzle/saved_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eight values, each followed by a comma, then the row mark: 17 characters, so 14 rows make the
// 238 checked below.
std::string emptyRow() { return "0,0,0,0,0,0,0,0,_"; }
std::string rowsOf(int n, const std::string& row) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row;
    return s;
}

TEST(BoardText, WritesEveryCellRowByRow) {
    puzzle::Board b;
    EXPECT_EQ(puzzle::boardText(b), rowsOf(14, emptyRow()));
    EXPECT_EQ(puzzle::boardText(b).size(), 238u);
    // Opposite corners show the order: row 0 fills the first 17 characters and row 13 the last 17,
    // with columns from left to right.
    b.set(0, 0, 1);
    b.set(13, 7, 5);
    const std::string t = puzzle::boardText(b);
    EXPECT_EQ(t.substr(0, 17), "1,0,0,0,0,0,0,0,_");
    EXPECT_EQ(t.substr(t.size() - 17), "0,0,0,0,0,0,0,5,_");
}

TEST(BoardText, ReadsBackWhatWasWritten) {
    puzzle::Board b;
    // Gives each row one coloured cell, moving right and wrapping after column 7: row 9 gets
    // colour 4 at column 1. A row or column out of place would show.
    for (int r = 0; r < 14; ++r) b.set(r, r % 8, 1 + r % 6);
    const puzzle::Grid<int> v = puzzle::readBoardText(puzzle::boardText(b));
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(v[r][c], b.colour(r, c)) << r << "," << c;
}

TEST(BoardText, TheColoursAtTheEndsOfTheRangeReadBack) {
    puzzle::Board b;
    b.set(0, 0, 127);  // the largest colour index
    b.set(5, 3, 1);
    const puzzle::Grid<int> v = puzzle::readBoardText(puzzle::boardText(b));
    EXPECT_EQ(v[0][0], 127);
    EXPECT_EQ(v[5][3], 1);
    // A free cell reads as 0, which is a value of its own and differs from the -1 of a cell that
    // was not read.
    EXPECT_EQ(v[0][1], 0);
    // One past it is no colour: the cell keeps what it has.
    EXPECT_EQ(puzzle::readBoardText("128,0,0,0,0,0,0,0,_" + rowsOf(13, emptyRow()))[0][0], -1);
}

TEST(BoardText, DamagedTextsGiveOnlyWhatIsWhole) {
    const std::string full = rowsOf(14, "1,1,1,1,1,1,1,1,_");
    struct Case {
        std::string text;
        int row0col0, row1col0, row13col7;  // -1: the cell keeps what it has
    };
    // Too few rows void the whole text, even the good ones. A short row still counts as a row, so
    // those after it keep their places. A bad value, x or 200, costs its own cell.
    const Case cases[] = {
        {"", -1, -1, -1},
        {rowsOf(13, "1,1,1,1,1,1,1,1,_"), -1, -1, -1},                       // fewer than 14 rows
        {"1,1,1,1,1,1,1,_" + rowsOf(13, "1,1,1,1,1,1,1,1,_"), -1, 1, 1},     // a short row is skipped
        {"x,1,1,1,1,1,1,1,_200,1,1,1,1,1,1,1,_" + rowsOf(12, "1,1,1,1,1,1,1,1,_"), -1, -1, 1},
        {full + "9,9,9,9,9,9,9,9,_", 1, 1, 1},                                  // rows beyond 14 ignored
        {rowsOf(14, "7,0,1,1,1,1,1,1,4,_"), 7, 7, 1},                           // values beyond 8 ignored
        {"__" + rowsOf(14, ",1,,1,1,1,1,1,1,1,_"), 1, 1, 1},                    // empty pieces dropped
    };
    for (const Case& c : cases) {
        const puzzle::Grid<int> v = puzzle::readBoardText(c.text);
        EXPECT_EQ(v[0][0], c.row0col0) << c.text;
        EXPECT_EQ(v[1][0], c.row1col0) << c.text;
        EXPECT_EQ(v[13][7], c.row13col7) << c.text;
    }
}

TEST(PiecesText, AnEmptySlotIsWrittenAsMinusOne) {
    EXPECT_EQ(puzzle::piecesText({5, -1, 12}), "5,-1,12,");
    EXPECT_EQ(puzzle::piecesText({-1, -1, -1}), "-1,-1,-1,");
    // The text has one value per entry, with no fixed number of slots.
    EXPECT_EQ(puzzle::piecesText({12, 5}), "12,5,");
    const auto back = puzzle::readPiecesText(puzzle::piecesText({0, -1, 33}), 3);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (std::vector<int>{0, -1, 33})) << "shape 0 and an empty slot stay apart";
}

TEST(PiecesText, ReadsOnlyTextsWithOneValuePerSlot) {
    struct Case {
        std::string text;
        size_t slots;
        std::optional<std::vector<int>> want;
    };
    // The number of values must match the slots exactly, or nothing is returned. Empty pieces are
    // dropped before counting, so ",,5,,6,,,7" has three values. An unreadable or negative value,
    // like x or -5, still fills its slot, as -1.
    const Case cases[] = {
        {"", 3, std::nullopt},
        {"7,7,", 3, std::nullopt},
        {"1,2,3,4,", 3, std::nullopt},
        {"-1,7,", 2, std::vector<int>{-1, 7}},
        {",,5,,6,,,7", 3, std::vector<int>{5, 6, 7}},
        {"x,7,-5,", 3, std::vector<int>{-1, 7, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(puzzle::readPiecesText(c.text, c.slots), c.want) << c.text;
}

}  // namespace
