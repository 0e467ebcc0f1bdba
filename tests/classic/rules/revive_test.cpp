// The revive of a lost classic game: when it is offered, and the fill.
#include "classic/rules/revive.h"

#include "puzzle/remote_values.h"
#include "tests/classic/rules/rules_fixture.h"

namespace rulestest {
namespace {

class ReviveTest : public RulesTest {};

TEST_F(ReviveTest, OfferedWhenTheScoreReachedItsShareOfTheBestOncePerGame) {
    struct Case {
        const char* what;
        bool available;
        int score, best;
        double share;
        bool hasRevive;
        bool offered;
        bool asksHasRevive;
    };
    const Case cases[] = {
        {"half the best, share 0.5", true, 50, 100, 0.5, true, true, false},
        {"just below the share", true, 49, 100, 0.5, true, false, false},
        {"a new best", true, 150, 100, 1.0, true, true, false},
        {"no best yet, some score", true, 10, 0, 0.9, true, true, false},
        {"no best and no score", true, 0, 0, 0.0, true, false, false},
        {"revived already", false, 90, 100, 0.5, true, false, true},
        {"revived already, revives unlimited", false, 90, 100, 0.5, false, true, true},
        {"unlimited but below the share", false, 40, 100, 0.5, false, false, true},
        {"a single-precision share: 1/3", true, 1, 3, 1.0 / 3.0, true, true, false},
    };
    for (const Case& c : cases) {
        puzzle::FixedRemoteValues r;
        r.doubles["score_revive"] = c.share;
        r.bools["has_revive"] = c.hasRevive;
        EXPECT_EQ(classic::reviveOffered(c.available, c.score, c.best, r), c.offered) << c.what;
        EXPECT_EQ(r.asked.count("has_revive"), c.asksHasRevive ? 1u : 0u) << c.what;
    }
}

// The board is full but for the cells of shape 23 (a J) at rows 4-6: the
// fill starts with shape 23, which closes the hole exactly, so every line is
// full and the final clear empties the board.
TEST_F(ReviveTest, TheFillStartsWithShape23AndCanCloseItsHole) {
    puzzle::Board board;
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c) board.set(r, c, 1);
    for (const RowColData& cell : shape(23)) board.set(4 + cell.row, 3 + cell.col, 0);
    ASSERT_EQ(board.freeCells(), static_cast<int>(shape(23).size()));

    SimGrid taken;
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c) taken.set(r, c, board.occupied(r, c) ? 1 : 0);
    classic::ReviveFill fill(taken);
    const classic::ReviveFill::Tick first = fill.step();
    ASSERT_EQ(first.placed.size(), 1u);
    EXPECT_EQ(first.placed[0].shape, 23);
    EXPECT_EQ(first.placed[0].row, 4);
    EXPECT_EQ(first.placed[0].col, 3);
    EXPECT_TRUE(first.swept);
    EXPECT_FALSE(first.done) << "the fill goes on down to shape 1, one tick at least";
    while (!fill.step().done) {
    }
    EXPECT_EQ(fill.grid().freeCells(), 0);

    for (const auto& drop : first.placed) board.place(shape(drop.shape), 0, drop.row, drop.col, 1);
    const puzzle::Lines lines = board.fullLines();
    EXPECT_EQ(lines.count(), puzzle::kRows + puzzle::kCols);
    board.clearLines(lines);
    EXPECT_EQ(board.freeCells(), 112);
}

TEST_F(ReviveTest, TheFillDropsEachShapeWhereverItFitsAndLeavesSingleHoles) {
    // Row 0 free but for column 0, and one single hole at (5, 5); the rest full.
    std::vector<std::string> rows(14, "########");
    rows[0] = "#.......";
    rows[5] = "#####.##";
    classic::ReviveFill fill(gridOf(rows));
    const std::vector<MoveResult> drops = fill.run();
    // Seven free cells across: the first shape that fits is the bar of 5
    // across (shape 10) at (0, 1); then the bar of 2 across (shape 1) at (0, 6).
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].shape, 10);
    EXPECT_EQ(drops[0].row, 0);
    EXPECT_EQ(drops[0].col, 1);
    EXPECT_EQ(drops[1].shape, 1);
    EXPECT_EQ(drops[1].col, 6);
    EXPECT_EQ(fill.grid().at(5, 5), SimGrid::kFree) << "shape 0 is never dropped";
    EXPECT_EQ(fill.grid().freeCells(), 1);
}

TEST_F(ReviveTest, OneShapeIndexPerTickAndNoTickForShapesThatFitNowhere) {
    // A full board: nothing fits, so the whole fill is one tick.
    classic::ReviveFill full(gridOf(std::vector<std::string>(14, "########")));
    const classic::ReviveFill::Tick t = full.step();
    EXPECT_TRUE(t.done);
    EXPECT_TRUE(t.placed.empty());
    // An empty board: shape 23 first; each tick drops one shape index (the
    // indexes that no longer fit cost none) and one last tick ends the fill.
    classic::ReviveFill open(SimGrid{});
    int ticks = 0;
    std::vector<int> shapes;
    for (;;) {
        const classic::ReviveFill::Tick k = open.step();
        ++ticks;
        if (!k.placed.empty()) shapes.push_back(k.placed.front().shape);
        if (k.done) break;
    }
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front(), 23);
    for (size_t i = 1; i < shapes.size(); ++i) EXPECT_LT(shapes[i], shapes[i - 1]);
    EXPECT_EQ(ticks, static_cast<int>(shapes.size()) + 1);
    EXPECT_TRUE(open.step().done) << "an ended fill stays ended";
}

}  // namespace
}  // namespace rulestest
