// The rules that make a classic tray: the help decision with the remote
// values it reads, the helped search, and the shape each slot gets.
#include "classic/rules/tray_generation.h"

#include <set>

#include "puzzle/remote_values.h"
#include "tests/classic/rules/rules_fixture.h"

namespace rulestest {
namespace {

using classic::HelpInputs;

// Follows a classic tray from the decision to help to the shape of each slot. trayIsHelped weighs
// the state of the game against remote values, and selectMode then picks one shape per call.
// Helped calls share a grid and a map of used shapes: each choice reserves its cells and records
// its index, so the slots of one tray have to be filled in turn with the same two objects.
// Unhelped calls draw at random and change neither. The fast search is held against SimGrid's own
// marking search.
class TrayGenerationTest : public RulesTest {};

TEST_F(TrayGenerationTest, HelpEarlyInAGameAndAfterARevive) {
    // Remote values: help while score < 100 + 10 x rounds, score < 500, and
    // for the first 60 s; after a revive for 20 points.
    auto remote = [] {
        puzzle::FixedRemoteValues r;
        r.ints = {{"mode_policy_start", 100}, {"mode_policy_step", 10}, {"mode_policy_end", 500},
                  {"use_policy_time", 60}, {"mode_policy_revive_bonus", 20}};
        return r;
    };
    // The limits differ at their edges. With 2 rounds early help ends at 100 + 2 x 10 = 120, so
    // 119 is helped and 120 is not, and 60 s is already too long. The bonus after a revive at 280
    // includes its end: 280 + 20 = 300 is helped, 301 is not.
    struct Case {
        const char* what;
        HelpInputs in;
        bool helped;
        // A remote value counts as asked only when the decision gets that far: the time is read
        // once score and free cells allow early help, the bonus once early help has failed and a
        // revive was used.
        bool asksTime, asksBonus;
    };
    //                         free score rounds secs  revAvail atRevive
    const Case cases[] = {
        {"early help", {100, 0, 0, 0, true, 0}, true, true, false},
        {"112 free cells is not below 101", {101, 0, 0, 0, true, 0}, false, false, false},
        {"score past start + rounds x step", {90, 120, 2, 0, true, 0}, false, false, false},
        {"score within start + rounds x step", {90, 119, 2, 0, true, 0}, true, true, false},
        {"score past the end", {90, 500, 100, 0, true, 0}, false, false, false},
        {"too long since the start", {90, 0, 0, 60, true, 0}, false, true, false},
        {"after a revive, within the bonus", {112, 300, 0, 0, false, 280}, true, false, true},
        {"after a revive, past the bonus", {112, 301, 0, 0, false, 280}, false, false, true},
        {"no revive granted: no bonus", {112, 300, 0, 0, true, 280}, false, false, false},
        {"early help needs no bonus", {90, 0, 0, 0, false, 0}, true, true, false},
    };
    for (const Case& c : cases) {
        // Fresh values for each case, so the counts of asked names start at zero.
        puzzle::FixedRemoteValues r = remote();
        EXPECT_EQ(classic::trayIsHelped(c.in, r), c.helped) << c.what;
        EXPECT_EQ(r.asked.count("mode_policy_start"), 1u) << c.what;
        EXPECT_EQ(r.asked.count("use_policy_time"), c.asksTime ? 1u : 0u) << c.what;
        EXPECT_EQ(r.asked.count("mode_policy_revive_bonus"), c.asksBonus ? 1u : 0u) << c.what;
    }
}

TEST_F(TrayGenerationTest, AStarIsDueEveryStarScorePoints) {
    puzzle::FixedRemoteValues r;
    r.ints["create_star_score"] = 50;
    // Passed to each call and moved on when a star is due: 99 is only 49 points after 50, while
    // 120 is 70 after it.
    int32_t last = 0;
    EXPECT_FALSE(classic::starDue(49, last, r));
    EXPECT_TRUE(classic::starDue(50, last, r));
    EXPECT_EQ(last, 50);
    EXPECT_FALSE(classic::starDue(99, last, r));
    EXPECT_TRUE(classic::starDue(120, last, r));
}

TEST_F(TrayGenerationTest, TheFastSearchFindsWhatTheMarkingSearchFinds) {
    engine::Random& random = engine::Random::shared();
    for (int trial = 0; trial < 40; ++trial) {
        SimGrid grid;
        const int density = trial % 8;  // from empty to nearly full boards
        for (int r = 0; r < puzzle::kRows; ++r)
            for (int c = 0; c < puzzle::kCols; ++c)
                if (random.uniformInt(0, 9) < density) grid.set(r, c, SimGrid::kOccupied);
        for (int s = 0; s < static_cast<int>(ShapeCatalogue::modes.size()); ++s) {
            // The marking search writes trial marks into its grid, so it works on a copy and the
            // next shape starts from the same board.
            SimGrid marking = grid;
            EXPECT_EQ(classic::bestMove(grid, s, shape(s)), marking.tryMove(s, shape(s)))
                << "trial " << trial << ", shape " << s;
        }
    }
}

// Two identical 3 x 3 holes on a full board: the best shape for each is the
// 3 x 3 square, but one tray never gets a shape twice by help.
TEST_F(TrayGenerationTest, AHelpedTrayNeverDealsAShapeTwice) {
    std::vector<std::string> rows(14, "########");
    for (int r : {1, 2, 3, 8, 9, 10}) rows[static_cast<size_t>(r)] = "##...###";
    SimGrid grid = gridOf(rows);
    std::map<int, bool> used;
    std::vector<int> dealt;
    // The grid and the map carry over from slot to slot; without them the second hole would get
    // the same square again.
    for (int slot = 0; slot < 3; ++slot) dealt.push_back(classic::selectMode(grid, true, false, used, engine::Random::rules()));
    EXPECT_EQ(dealt[0], 29) << "the 3 x 3 square fills a hole";
    EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 3u)
        << dealt[0] << ", " << dealt[1] << ", " << dealt[2];
    // Each chosen piece is reserved where it was found, none over another.
    int reserved = 0;
    // Counts cells on the grid, so two reservations that overlapped would give fewer than the sum
    // of the shapes' sizes below.
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c) reserved += grid.at(r, c) == SimGrid::kReserved;
    int cells = 0;
    for (int s : dealt) cells += static_cast<int>(shape(s).size());
    EXPECT_EQ(reserved, cells);
    for (int s : dealt) EXPECT_TRUE(used[s]);
}

TEST_F(TrayGenerationTest, WithNoRoomEveryHelpedSlotGetsShapeZero) {
    SimGrid grid = gridOf(std::vector<std::string>(14, "########"));
    std::map<int, bool> used;
    // Shape 0 is the fallback when nothing fits, and it may repeat within one tray, unlike a shape
    // chosen by help.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(classic::selectMode(grid, true, false, used, engine::Random::rules()), 0);
}

TEST_F(TrayGenerationTest, UnhelpedSlotsAreRandomDrawsOutsideTheLastFive) {
    SimGrid grid;
    std::map<int, bool> used;
    std::set<int> seen;
    // Enough draws for every allowed index to turn up, as the exact count after the loop demands.
    for (int i = 0; i < 400; ++i) {
        const int s = classic::selectMode(grid, false, false, used, engine::Random::rules());
        ASSERT_GE(s, 0);
        // With n shapes the last index drawn is n - 6, which leaves n - 5 different ones.
        ASSERT_LE(s, static_cast<int>(ShapeCatalogue::modes.size()) - 6);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), ShapeCatalogue::modes.size() - 5);
    EXPECT_TRUE(used.empty()) << "only helped choices are recorded";
    EXPECT_EQ(grid.freeCells(), 112) << "and only they are reserved";
}

TEST_F(TrayGenerationTest, ASimGridOfABoardMarksItsOccupiedCells) {
    puzzle::Board b;
    b.set(0, 0, 1);
    // Opposite corners catch swapped rows and columns, and colour 5 shows that the grid keeps only
    // occupied or free, not the colour.
    b.set(13, 7, 5);
    const SimGrid g = classic::simGridOf(b);
    EXPECT_EQ(g.at(0, 0), SimGrid::kOccupied);
    EXPECT_EQ(g.at(13, 7), SimGrid::kOccupied);
    EXPECT_EQ(g.freeCells(), 110);
}

}  // namespace
}  // namespace rulestest
