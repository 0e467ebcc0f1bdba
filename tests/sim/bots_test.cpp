// The bots' choices on small boards: what each one prefers, and that the
// random bot plays only legal placements, the same ones for the same seed.
#include <gtest/gtest.h>

#include <set>

#include "sim/bots.h"

namespace {

using sim::Board;
using sim::Move;

// A tray over a board, with a plain rule set for the lookahead: shapes are
// lists of (row, col) offsets, full rows and columns clear at once.
class TestTable : public sim::Table {
public:
    std::vector<std::vector<std::pair<int, int>>> shapes;
    Board now;
    int tray[3] = {-1, -1, -1};

    TestTable(const std::vector<std::string>& rows) {
        for (int r = 0; r < Board::kRows; ++r)
            for (int c = 0; c < Board::kCols; ++c)
                if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') now.take(r, c);
    }
    const Board& board() const override { return now; }
    int pieceIn(int slot) const override { return tray[slot]; }
    bool fits(const Board& b, int shape, int row, int col) const override {
        for (auto [dr, dc] : shapes[static_cast<size_t>(shape)]) {
            const int r = row + dr, c = col + dc;
            if (r < 0 || r >= Board::kRows || c < 0 || c >= Board::kCols || b.taken(r, c)) return false;
        }
        return true;
    }
    int place(Board& b, int shape, int row, int col) const override {
        for (auto [dr, dc] : shapes[static_cast<size_t>(shape)]) b.take(row + dr, col + dc);
        Board cleared = b;
        int lines = 0;
        for (int r = 0; r < Board::kRows; ++r)
            if (b.rows[static_cast<size_t>(r)] == Board::kFullRow) {
                cleared.rows[static_cast<size_t>(r)] = 0;
                ++lines;
            }
        for (int c = 0; c < Board::kCols; ++c) {
            bool full = true;
            for (int r = 0; r < Board::kRows; ++r) full &= b.taken(r, c);
            if (!full) continue;
            ++lines;
            for (int r = 0; r < Board::kRows; ++r) cleared.rows[static_cast<size_t>(r)] &= static_cast<uint16_t>(~(1u << c));
        }
        b = cleared;
        return lines;
    }
};

const std::vector<std::string> kEmpty(14, "........");

std::vector<std::string> withRows(std::vector<std::string> rows, std::initializer_list<std::pair<int, const char*>> set) {
    for (auto [r, text] : set) rows[static_cast<size_t>(r)] = text;
    return rows;
}

TEST(SimBots, HolesAreEmptyCellsClosedOnFourSides) {
    const struct {
        std::vector<std::string> rows;
        int holes;
    } cases[] = {
        {kEmpty, 0},
        {withRows(kEmpty, {{0, ".#......"}}), 0},                     // open below
        {withRows(kEmpty, {{0, ".#......"}, {1, "#......."}}), 1},    // two walls, two blocks
        {withRows(kEmpty, {{12, "###....."}, {13, "#.#....."}}), 1},  // blocks and the floor
        {withRows(kEmpty, {{12, "###....."}, {13, "#..#...."}}), 0},  // two cells open into each other
        {withRows(kEmpty, {{13, "######.#"}}), 0},                    // open above
    };
    for (const auto& c : cases) {
        const Board b = TestTable(c.rows).now;
        EXPECT_EQ(sim::holes(b), c.holes) << c.rows[0] << " / " << c.rows[12] << " / " << c.rows[13];
    }
}

TEST(SimBots, GreedyClearsTheMostLinesThenLeavesTheFewestHoles) {
    const auto greedy = sim::makeBot(sim::BotKind::Greedy);
    std::mt19937_64 random(1);

    // Row 13 lacks only (13, 7): a single cell there or a vertical bar over
    // (12, 7)-(13, 7) both clear it and leave no hole; the first slot wins.
    TestTable line(withRows(kEmpty, {{12, "######.."}, {13, "#######."}}));
    line.shapes = {{{0, 0}}, {{0, 0}, {1, 0}}};
    line.tray[0] = 1;
    line.tray[2] = 0;
    EXPECT_EQ(greedy->choose(line, random), (Move{0, 12, 7}));
    line.tray[0] = -1;
    EXPECT_EQ(greedy->choose(line, random), (Move{2, 13, 7}));

    // No line to clear: a bar of three at (12, 0) would close the open cell
    // (13, 1); the first target that closes nothing is (0, 0).
    TestTable hole(withRows(kEmpty, {{13, "#.######"}}));
    hole.shapes = {{{0, 0}, {0, 1}, {0, 2}}};
    hole.tray[1] = 0;
    EXPECT_EQ(greedy->choose(hole, random), (Move{1, 0, 0}));
    hole.now.take(0, 0);  // now (0, 1) is the first hole-free target
    EXPECT_EQ(greedy->choose(hole, random), (Move{1, 0, 1}));
}

// Row 0 free at columns 0..2; every other row free at two neighbouring
// cells only, no two such pairs touching (so no line is full, no cell is
// closed in, and a piece larger than two cells fits nowhere below row 0).
std::vector<std::string> threeCellBoard() {
    std::vector<std::string> rows(14, "########");
    rows[0] = "...#####";
    const int offsets[] = {4, 6, 0, 2};
    for (int r = 1; r < 14; ++r) {
        const int a = offsets[(r - 1) % 4];
        rows[static_cast<size_t>(r)][static_cast<size_t>(a)] = '.';
        rows[static_cast<size_t>(r)][static_cast<size_t>(a + 1)] = '.';
    }
    return rows;
}

TEST(SimBots, OrderBotPlaysThePieceThatWouldBeStrandedFirst) {
    // Slot 0: a single cell. Slot 1: two cells with a gap, which fits only
    // at (0, 0) over (0, 0) and (0, 2).
    TestTable t(threeCellBoard());
    t.shapes = {{{0, 0}}, {{0, 0}, {0, 2}}};
    t.tray[0] = 0;
    t.tray[1] = 1;
    ASSERT_EQ(sim::holes(t.now), 0);
    std::mt19937_64 random(1);

    // Greedy puts the single cell at (0, 0), the first place that closes
    // nothing in (the gapped piece would close (0, 1)), and strands the other.
    const std::optional<Move> greedy = sim::makeBot(sim::BotKind::Greedy)->choose(t, random);
    ASSERT_EQ(greedy, (Move{0, 0, 0}));
    Board after = t.now;
    t.place(after, 0, 0, 0);
    EXPECT_FALSE(t.fits(after, 1, 0, 0));

    // The order bot sees that both go in only with the gapped piece first.
    EXPECT_EQ(sim::makeBot(sim::BotKind::Order)->choose(t, random), (Move{1, 0, 0}));
    // With the single cell alone, it plays as greedy does.
    t.tray[1] = -1;
    EXPECT_EQ(sim::makeBot(sim::BotKind::Order)->choose(t, random), (Move{0, 0, 0}));
}

TEST(SimBots, RandomBotPlaysLegalMovesTheSameForTheSameSeed) {
    TestTable t(withRows(kEmpty, {{5, "########"}, {6, "#.#.#.#."}}));
    t.shapes = {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}, {2, 0}}};
    t.tray[0] = 0;
    t.tray[1] = 1;
    const std::vector<Move> legal = t.moves();
    const std::set<std::pair<int, std::pair<int, int>>> legalSet = [&] {
        std::set<std::pair<int, std::pair<int, int>>> s;
        for (const Move& m : legal) s.insert({m.slot, {m.row, m.col}});
        return s;
    }();
    auto bot = sim::makeBot(sim::BotKind::Random);
    std::mt19937_64 a(42), b(42);
    std::set<std::pair<int, std::pair<int, int>>> seen;
    for (int i = 0; i < 200; ++i) {
        const std::optional<Move> x = bot->choose(t, a), y = bot->choose(t, b);
        ASSERT_TRUE(x && y);
        EXPECT_EQ(*x, *y);
        EXPECT_TRUE(legalSet.count({x->slot, {x->row, x->col}}));
        seen.insert({x->slot, {x->row, x->col}});
    }
    EXPECT_GT(seen.size(), legal.size() / 2);  // not stuck on one choice

    TestTable full(std::vector<std::string>(14, "########"));
    full.shapes = t.shapes;
    full.tray[0] = 0;
    for (auto kind : {sim::BotKind::Random, sim::BotKind::Greedy, sim::BotKind::Order})
        EXPECT_FALSE(sim::makeBot(kind)->choose(full, a)) << sim::botName(kind);
}

}  // namespace
