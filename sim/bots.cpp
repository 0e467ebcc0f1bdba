// The three bots; see bots.h for what each one plays.
#include "sim/bots.h"

#include <algorithm>
#include <bit>

namespace sim {

namespace {

// How a placement or a sequence of them leaves the board; larger is better.
struct Value {
    // 1 for a single placement; OrderBot counts up the pieces that found a place in a sequence.
    int placed = 0;
    int lines = 0;
    // Counted on the final board only, not summed over a sequence.
    int holes = 0;
    // Strict order: placed first, then lines, then fewer holes, so 2 placed with no lines beats 1
    // placed with 3 lines. Equal values answer false, which makes the callers keep the earlier
    // candidate.
    bool betterThan(const Value& o) const {
        if (placed != o.placed) return placed > o.placed;
        if (lines != o.lines) return lines > o.lines;
        return holes < o.holes;
    }
};

// The greedy pick of one shape on a board: the board it leaves and its value.
struct Pick {
    // Stays false when the shape fits nowhere; the other fields then mean nothing.
    bool found = false;
    int row = 0, col = 0;
    Board after;
    Value value;
};

// Holes in rows from..to (inclusive), each row's cells judged against its
// neighbours.
int holesInRows(const Board& board, int from, int to);

Pick bestPlacement(const Table& table, const Board& board, int shape) {
    Pick best;
    // The board's holes counted up to each row: a placement that clears
    // nothing changes only the rows it goes into and their neighbours.
    std::array<int, Board::kRows + 1> holesAbove{};
    for (int r = 0; r < Board::kRows; ++r)
        holesAbove[static_cast<size_t>(r + 1)] = holesAbove[static_cast<size_t>(r)] + holesInRows(board, r, r);
    int first = 0, last = 0;
    table.rowOffsets(shape, first, last);
    for (int r = 0; r < Board::kRows; ++r) {
        const int from = std::clamp(r + first - 1, 0, Board::kRows - 1);
        const int to = std::clamp(r + last + 1, 0, Board::kRows - 1);
        const int holesOutside = holesAbove[static_cast<size_t>(from)] + holesAbove[Board::kRows] -
                                 holesAbove[static_cast<size_t>(to + 1)];
        // Nothing here can beat the best without clearing a line, and
        // nothing here can clear one.
        if (best.found && best.value.lines == 0 && holesOutside >= best.value.holes &&
            !table.mayClear(board, shape, r))
            continue;
        unsigned cols = table.fitColumns(board, shape, r);
        for (; cols; cols &= cols - 1) {
            const int c = std::countr_zero(cols);
            Board after = board;
            Value v{1, table.place(after, shape, r, c), 0};
            // Holes only break a tie in lines: counted only when one is
            // possible, and not when the holes away from the piece already
            // match the best (the first of equals stays).
            if (best.found && v.lines < best.value.lines) continue;
            if (v.lines == 0 && best.found && best.value.lines == 0 && holesOutside >= best.value.holes) continue;
            v.holes = v.lines > 0 ? holes(after) : holesOutside + holesInRows(after, from, to);
            if (!best.found || v.betterThan(best.value)) best = {true, r, c, after, v};
        }
    }
    return best;
}

// The draw is uniform over placements, not pieces, so a piece with more fits is chosen more often.
class RandomBot : public Bot {
public:
    std::optional<Move> choose(const Table& table, std::mt19937_64& random) override {
        const std::vector<Move> all = table.moves();
        // Must come before the distribution, whose upper bound size() - 1 would wrap on an empty
        // list.
        if (all.empty()) return std::nullopt;
        std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
        return all[pick(random)];
    }
};

// Judges each piece alone on the current board. Every candidate has placed 1, so lines and then
// holes decide, and a tie goes to the lower slot.
class GreedyBot : public Bot {
public:
    std::optional<Move> choose(const Table& table, std::mt19937_64&) override {
        std::optional<Move> best;
        Value bestValue;
        for (int slot = 0; slot < 3; ++slot) {
            const int shape = table.pieceIn(slot);
            if (shape < 0) continue;
            const Pick p = bestPlacement(table, table.board(), shape);
            if (p.found && (!best || p.value.betterThan(bestValue))) {
                best = Move{slot, p.row, p.col};
                bestValue = p.value;
            }
        }
        return best;
    }
};

// Plays each order of the remaining pieces on a copy of the board, placing each piece greedily,
// and returns only the first move of the best order. Nothing is remembered, so the next call plans
// afresh. Three pieces give six orders.
class OrderBot : public Bot {
public:
    std::optional<Move> choose(const Table& table, std::mt19937_64&) override {
        // Filled in ascending order because next_permutation stops after the last sorted order;
        // another start would miss some. When empty, the loop runs once, finds no move and ends.
        std::vector<int> slots;
        for (int slot = 0; slot < 3; ++slot)
            if (table.pieceIn(slot) >= 0) slots.push_back(slot);
        std::optional<Move> best;
        Value bestValue;
        // Every order of the pieces left (slots ascending is the first).
        do {
            Board board = table.board();
            Value total;
            std::optional<Move> first;
            for (int slot : slots) {
                const Pick p = bestPlacement(table, board, table.pieceIn(slot));
                if (!p.found) continue;  // this piece waits; the others go on
                if (!first) first = Move{slot, p.row, p.col};
                // The next piece is judged on the board this one leaves, which is why the order
                // matters.
                board = p.after;
                total.placed += 1;
                total.lines += p.value.lines;
            }
            total.holes = holes(board);
            if (first && (!best || total.betterThan(bestValue))) {
                best = first;
                bestValue = total;
            }
        } while (std::next_permutation(slots.begin(), slots.end()));
        return best;
    }
};

}  // namespace

bool Table::mayClear(const Board&, int, int) const { return true; }

void Table::rowOffsets(int, int& first, int& last) const {
    first = 1 - Board::kRows;
    last = Board::kRows - 1;
}

unsigned Table::fitColumns(const Board& b, int shape, int row) const {
    unsigned bits = 0;
    for (int c = 0; c < Board::kCols; ++c)
        if (fits(b, shape, row, c)) bits |= 1u << c;
    return bits;
}

// Ordered by slot, row and column. RandomBot indexes this list, so another order would change the
// game a given seed plays.
std::vector<Move> Table::moves() const {
    std::vector<Move> all;
    for (int slot = 0; slot < 3; ++slot) {
        const int shape = pieceIn(slot);
        if (shape < 0) continue;
        for (int r = 0; r < Board::kRows; ++r)
            for (unsigned cols = fitColumns(board(), shape, r); cols; cols &= cols - 1)
                all.push_back({slot, r, std::countr_zero(cols)});
    }
    return all;
}

int holes(const Board& board) { return holesInRows(board, 0, Board::kRows - 1); }

namespace {

int holesInRows(const Board& board, int from, int to) {
    int n = 0;
    for (int r = from; r <= to; ++r) {
        const unsigned row = board.rows[static_cast<size_t>(r)];
        const unsigned up = r == 0 ? Board::kFullRow : board.rows[static_cast<size_t>(r - 1)];
        const unsigned down = r == Board::kRows - 1 ? Board::kFullRow : board.rows[static_cast<size_t>(r + 1)];
        // Bit c: the neighbour on that side of cell c is taken or off the board.
        const unsigned left = (row << 1) | 1u;
        const unsigned right = (row >> 1) | (1u << (Board::kCols - 1));
        n += Board::cellsIn(~row & up & down & left & right);
    }
    return n;
}

}  // namespace

std::optional<BotKind> botKindOf(const std::string& name) {
    if (name == "random") return BotKind::Random;
    if (name == "greedy") return BotKind::Greedy;
    if (name == "order") return BotKind::Order;
    return std::nullopt;
}

const char* botName(BotKind kind) {
    switch (kind) {
        case BotKind::Random: return "random";
        case BotKind::Greedy: return "greedy";
        case BotKind::Order: return "order";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::unique_ptr<Bot> makeBot(BotKind kind) {
    switch (kind) {
        case BotKind::Random: return std::make_unique<RandomBot>();
        case BotKind::Greedy: return std::make_unique<GreedyBot>();
        case BotKind::Order: return std::make_unique<OrderBot>();
    }
    return nullptr;
}

}  // namespace sim
