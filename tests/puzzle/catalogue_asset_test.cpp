// The game's own catalogue, assets/ModesRowCol.json, loaded the way the scenes
// load it, against everything the rest of the game relies on: its size, the
// cell limit, the anchor cell, the tutorial pieces and their placements, the
// revive fill's shapes and the large shapes kept for helped trays.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "puzzle/shape_catalogue.h"
#include "tests/puzzle/log_capture.h"

namespace {

// Loads the shape catalogue afresh for each test and checks its shapes one by one, against fixed
// lists and against each other. The board size and the rotation are written out here, so a change
// to the board's own rules must be repeated in this code. Shapes are compared in two ways: cell by
// cell in listed order where a placement matters, and as normalised sets where only the look
// matters. Mind the pair order: board cells are (row, col), while shape listings and normalised
// sets are (col, row).
constexpr int kRows = 14, kCols = 8;

using RowCol = std::pair<int, int>;  // (row, col)

// The piece rotation mapping of the game, on (row, col) offsets.
RowCol rotated(int angle, int row, int col) {
    // The corner cell (1, 1) becomes (1, -1) at 90, (-1, -1) at 180 and (-1, 1) at 270. Other
    // angles leave the offset unchanged.
    switch (angle) {
        case 90: return {col, -row};
        case 180: return {-row, -col};
        case 270: return {-col, row};
        default: return {row, col};
    }
}

// The board cells a placement at target (R, C) covers, in shape order.
std::vector<RowCol> placement(const RowColShape& shape, int angle, int targetRow, int targetCol) {
    // Nothing is clipped, so the result may hold cells off the board; callers that care must check
    // the ranges themselves.
    std::vector<RowCol> out;
    for (const RowColData& c : shape) {
        const auto [r, col] = rotated(angle, c.row, c.col);
        out.push_back({targetRow + r, targetCol + col});
    }
    return out;
}

// Tries each board cell as the target, without turning the shape. Targets off the board need no
// try for a shape anchored at (0, 0), since its first cell would be off the board too. An empty
// shape would count as fitting.
bool fitsOnEmptyBoardSomewhere(const RowColShape& shape) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const auto cells = placement(shape, 0, r, c);
            if (std::all_of(cells.begin(), cells.end(), [](RowCol p) {
                    return p.first >= 0 && p.first < kRows && p.second >= 0 && p.second < kCols;
                }))
                return true;
        }
    return false;
}

// The shape as a set of (col, row) cells moved so that its smallest column
// and row are 0: equal for two shapes that look the same.
std::set<std::pair<int, int>> normalised(const std::vector<std::pair<int, int>>& colRows) {
    // Starts from the first cell, not from 0, so that shapes lying wholly to one side are moved as
    // well; the list must not be empty. The T (0, 0), (-1, 1), (0, 1), (1, 1) has smallest column
    // -1 and becomes (1, 0), (0, 1), (1, 1), (2, 1).
    int minCol = colRows.front().first, minRow = colRows.front().second;
    for (auto [c, r] : colRows) minCol = std::min(minCol, c), minRow = std::min(minRow, r);
    // A set forgets the listed order and merges repeated cells, so a result smaller than its input
    // means that a cell was listed twice.
    std::set<std::pair<int, int>> out;
    for (auto [c, r] : colRows) out.insert({c - minCol, r - minRow});
    return out;
}

std::set<std::pair<int, int>> normalised(const RowColShape& shape) {
    std::vector<std::pair<int, int>> colRows;
    for (const RowColData& c : shape) colRows.push_back({c.col, c.row});
    return normalised(colRows);
}

// Walks from one cell to its neighbours by side and compares the number reached with the total.
// Cells (0, 0) and (1, 1) touch only at a corner, so the walk reaches one of two and the answer is
// false. The set must hold at least one cell.
bool edgeConnected(const std::set<std::pair<int, int>>& cells) {
    std::set<std::pair<int, int>> seen{*cells.begin()};
    std::vector<std::pair<int, int>> todo{*cells.begin()};
    while (!todo.empty()) {
        auto [c, r] = todo.back();
        todo.pop_back();
        // A cell is pushed only when it is newly added to seen, so it is visited once and the loop
        // ends.
        for (auto n : {std::pair{c + 1, r}, std::pair{c - 1, r}, std::pair{c, r + 1}, std::pair{c, r - 1}})
            if (cells.count(n) && seen.insert(n).second) todo.push_back(n);
    }
    return seen.size() == cells.size();
}

// Gives each test a newly loaded catalogue. The modes list is static and outlives the fixture, so
// it is cleared both before loading and after the test.
class CatalogueAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShapeCatalogue::modes.clear();
        // Must exist before load is called, or its messages would be missed. One log line of any
        // level fails the set-up, and the test body is then not run.
        LogCapture log;
        ShapeCatalogue::load("ModesRowCol.json");
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    }
    void TearDown() override { ShapeCatalogue::modes.clear(); }

    const std::vector<RowColShape>& modes() const { return ShapeCatalogue::modes; }

    // As a member it is built before SetUp runs and lasts until after TearDown.
    headless::HeadlessPlatform platform;
};

TEST_F(CatalogueAssetTest, EveryShapeIsSmallConnectedAnchoredAtOriginAndPlaceable) {
    ASSERT_EQ(modes().size(), 34u);  // generation reads 1..33; no shape left unused
    // Maps each look to the first shape that has it, so that a repeat can name its earlier twin.
    // Turned or mirrored forms count as different looks.
    std::map<std::set<std::pair<int, int>>, size_t> looks;
    for (size_t s = 0; s < modes().size(); ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        const RowColShape& shape = modes()[s];
        // Stops the test here when a shape is empty, because the reads of shape[0] and the
        // normalising below need a cell.
        ASSERT_GE(shape.size(), 1u);
        EXPECT_LE(shape.size(), 9u);
        EXPECT_EQ(shape[0].col, 0);
        EXPECT_EQ(shape[0].row, 0);
        const auto look = normalised(shape);
        EXPECT_EQ(look.size(), shape.size()) << "a cell is listed twice";
        EXPECT_TRUE(edgeConnected(look));
        EXPECT_TRUE(fitsOnEmptyBoardSomewhere(shape)) << "the revive fill and the tray need it to fit";
        // insert leaves an existing entry alone, so on a repeat the iterator points at the earlier
        // shape.
        const auto [it, fresh] = looks.insert({look, s});
        EXPECT_TRUE(fresh) << "same look as shape " << it->second;
    }
}

TEST_F(CatalogueAssetTest, TutorialPiecesLandWhereTheLessonsExpect) {
    struct Lesson {
        const char* what;
        int shape;
        std::vector<std::pair<int, int>> colRows;  // the shape's cells in order
        int angle, targetRow, targetCol;
        std::vector<RowCol> covered;  // board cells (row, col) in shape order
    };
    // Lesson 2 traced: the corner's (row, col) offsets (0, 0), (0, 1), (1, 1) turn by 180 into (0,
    // 0), (0, -1), (-1, -1). Added to the target (7, 4) they give (7, 4), (7, 3), (6, 3).
    const std::vector<Lesson> lessons = {
        {"classic lesson 1: the 2 x 2 square into the gap",
         17, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0, 6, 3, {{6, 3}, {6, 4}, {7, 3}, {7, 4}}},
        {"classic lesson 2: the corner turned by 180 degrees",
         5, {{0, 0}, {1, 0}, {1, 1}}, 180, 7, 4, {{7, 4}, {7, 3}, {6, 3}}},
        {"challenge lesson: the T landing under the top rows",
         16, {{0, 0}, {-1, 1}, {0, 1}, {1, 1}}, 0, 0, 4, {{0, 4}, {1, 3}, {1, 4}, {1, 5}}},
    };
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.what);
        const RowColShape& shape = modes()[static_cast<size_t>(l.shape)];
        std::vector<std::pair<int, int>> colRows;
        for (const RowColData& c : shape) colRows.push_back({c.col, c.row});
        // The raw listing is compared in order, so moving a shape to another index or reordering
        // its cells fails here even if the picture stays the same.
        EXPECT_EQ(colRows, l.colRows);
        EXPECT_EQ(placement(shape, l.angle, l.targetRow, l.targetCol), l.covered);
    }
    // Lesson 2 deals the corner at 90 degrees; only the 180 turn fits the gap.
    EXPECT_NE(placement(modes()[5], 90, 7, 4), lessons[1].covered);
}

TEST_F(CatalogueAssetTest, CoversTheUsualShapesOfTheGenre) {
    using L = std::vector<std::pair<int, int>>;  // (col, row) cells
    // The list has 34 different looks, the same number the catalogue must have without repeats.
    // Together the tests thus fix the whole set, and adding or swapping a shape means changing
    // this list too.
    const std::vector<std::pair<const char*, L>> wanted = {
        {"single cell", {{0, 0}}},
        {"bar 2 across", {{0, 0}, {1, 0}}},
        {"bar 2 down", {{0, 0}, {0, 1}}},
        {"bar 3 across", {{0, 0}, {1, 0}, {2, 0}}},
        {"bar 3 down", {{0, 0}, {0, 1}, {0, 2}}},
        {"bar 4 across", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"bar 4 down", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"bar 5 across", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"bar 5 down", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"square 2", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"square 3", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"small corner top right", {{0, 0}, {1, 0}, {1, 1}}},
        {"small corner top left", {{0, 0}, {1, 0}, {0, 1}}},
        {"small corner bottom left", {{0, 0}, {0, 1}, {1, 1}}},
        {"T up", {{1, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"T down", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
        {"T right", {{0, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"T left", {{1, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {"L", {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
        {"L turned 90", {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {"L turned 180", {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
        {"L turned 270", {{2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"J", {{1, 0}, {1, 1}, {0, 2}, {1, 2}}},
        {"J turned 90", {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"J turned 180", {{0, 0}, {1, 0}, {0, 1}, {0, 2}}},
        {"J turned 270", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {"S across", {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"S down", {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {"Z across", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {"Z down", {{1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"large corner top left", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
        {"large corner top right", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"large corner bottom left", {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"large corner bottom right", {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
    };
    std::set<std::set<std::pair<int, int>>> present;
    // Both sides are normalised, so the listings above need not use the catalogue's anchor cell or
    // its cell order.
    for (const RowColShape& shape : modes()) present.insert(normalised(shape));
    for (const auto& [name, cells] : wanted) EXPECT_TRUE(present.count(normalised(cells))) << name;
}

// With 34 shapes the last five are 29 to 33. By the list of looks, those that fill a 3 x 3 box are
// the full square and the four large corners.
TEST_F(CatalogueAssetTest, TheLastFiveAreTheLargestShapes) {
    // Random draws never give them; only helped trays do.
    const size_t firstLarge = modes().size() - 5;
    size_t largestDrawn = 0;
    for (size_t s = 0; s < firstLarge; ++s) largestDrawn = std::max(largestDrawn, modes()[s].size());
    for (size_t s = firstLarge; s < modes().size(); ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        EXPECT_GE(modes()[s].size(), 5u);
        // Equal size is allowed because a bar of 5 has as many cells as a large corner. The box
        // check below is what keeps the bars out of this group.
        EXPECT_GE(modes()[s].size(), largestDrawn);
        int width = 0, height = 0;
        // Normalised cells start at 0, so the extent is the largest index plus one: columns 0 to 2
        // give a width of 3.
        for (auto [c, r] : normalised(modes()[s])) width = std::max(width, c + 1), height = std::max(height, r + 1);
        EXPECT_EQ(width, 3);  // each fills a 3 x 3 box: the hardest to place
        EXPECT_EQ(height, 3);
    }
}

}  // namespace
