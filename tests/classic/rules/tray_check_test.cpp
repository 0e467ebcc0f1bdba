// The re-examination of a classic tray: placements per piece, the hint, the
// turn that helps, the loss.
#include "classic/rules/tray_check.h"

#include "tests/classic/rules/rules_fixture.h"

namespace rulestest {
namespace {

using Outcome = classic::TrayCheck::Outcome;
using classic::TrayPiece;

// Runs examineTray on drawn boards and compares its whole result: the outcome, the number of
// placements for each of the three slots, and the cells to hint. The two counting functions are
// then called directly, one for a piece as it lies and one for its other angles. Most cases use a
// board with a single two-cell hole, where turning a bar decides between a fit and a loss.
class TrayCheckTest : public RulesTest {};

// Full board but for a hole of two cells across at row 13, columns 0-1.
std::vector<std::string> oneBarHole() {
    std::vector<std::string> rows(14, "########");
    rows[13] = "..######";
    return rows;
}

TEST_F(TrayCheckTest, OutcomesOfTheTray) {
    const std::vector<std::string> open(14, "........");
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        classic::Tray tray;
        bool ownsRotate;
        Outcome outcome;
        // -1 stands for an empty slot, 0 for a piece that fits nowhere as it lies.
        std::array<int, 3> placements;
        // Compared in order, so the cells have to follow the turned piece: the bar down at 90
        // degrees gives column 1 before column 0.
        std::vector<puzzle::Cell> hint;
    };
    // The open board expects 2 although a small piece has many more places there: counting stops
    // at two, enough to tell a single place from a choice. When a turn helps, the count stays 0
    // and only the hint shows the turned fit.
    const Case cases[] = {
        {"no piece left", open, {}, false, Outcome::Empty, {-1, -1, -1}, {}},
        {"an open board", open, {TrayPiece{17, 0}, std::nullopt, TrayPiece{3, 0}}, false, Outcome::Playable,
         {2, -1, 2}, {}},
        {"one place for the whole tray", oneBarHole(),
         {TrayPiece{1, 0}, TrayPiece{29, 0}, std::nullopt}, false, Outcome::OneLeft, {1, 0, -1},
         {{13, 0}, {13, 1}}},
        {"the bar down fits only turned", oneBarHole(), {std::nullopt, TrayPiece{2, 0}, std::nullopt}, true,
         Outcome::TurnHelps, {-1, 0, -1}, {{13, 1}, {13, 0}}},
        {"the same without a rotate prop", oneBarHole(), {std::nullopt, TrayPiece{2, 0}, std::nullopt}, false,
         Outcome::Lost, {-1, 0, -1}, {}},
        {"a piece turned to fit", oneBarHole(), {std::nullopt, TrayPiece{2, 90}, std::nullopt}, false,
         Outcome::OneLeft, {-1, 1, -1}, {{13, 1}, {13, 0}}},
        {"a shape outside the catalogue fits nowhere", open, {TrayPiece{999, 0}, std::nullopt, std::nullopt},
         true, Outcome::Lost, {0, -1, -1}, {}},
    };
    for (const Case& c : cases) {
        const classic::TrayCheck check = classic::examineTray(boardOf(c.rows), c.tray, c.ownsRotate);
        EXPECT_EQ(check.outcome, c.outcome) << c.what;
        EXPECT_EQ(check.placements, c.placements) << c.what;
        EXPECT_EQ(check.hint, c.hint) << c.what;
    }
}

TEST_F(TrayCheckTest, TurnedPlacementsAreCountedAtTheOtherThreeAngles) {
    const puzzle::Board b = boardOf(oneBarHole());
    std::vector<puzzle::Cell> first;
    // The bar down (shape 2) at 90 and 270 lies across: one place each.
    EXPECT_EQ(classic::placementsTurned(b, TrayPiece{2, 0}, &first), 2);
    // Lying down the bar needs two free cells in one column, and the hole is one row high.
    EXPECT_EQ(classic::placementsAsItLies(b, TrayPiece{2, 0}, nullptr), 0);
    // The present angle is left out: 90 and 270 need two rows, which leaves the one place at 180.
    EXPECT_EQ(classic::placementsTurned(b, TrayPiece{1, 0}, nullptr), 1) << "across again at 180";
}

}  // namespace
}  // namespace rulestest
