// The simulator's view of one classic game: what a bot may look at and ask
// (the board, the tray, a lookahead on any board), and how the game is played
// on (one placement at a time, everything that follows it run at once: the
// clears, the next tray, the loss, the revive offer and its fill).
//
// The game itself is played by the classic rules (classic_driver.h); this
// header only fixes the shape of the conversation, so the bots, the runner
// and the statistics do not depend on how the rules store their state.
//
// Lifetime: a driver plays one game after another on one thread; nothing in
// it is shared with another driver except the read-only shape catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/game_record.h"

namespace sim {

// A board as a bot reasons about it: bit c of rows[r] set = cell (r, c) taken.
struct Board {
    static constexpr int kRows = 14, kCols = 8;
    static constexpr uint16_t kFullRow = (1u << kCols) - 1;
    std::array<uint16_t, kRows> rows{};

    bool taken(int r, int c) const { return (rows[static_cast<size_t>(r)] >> c) & 1u; }
    void take(int r, int c) { rows[static_cast<size_t>(r)] |= static_cast<uint16_t>(1u << c); }
    bool operator==(const Board&) const = default;

    // Cells set in one row's bits: a table, as a portable build has no
    // popcount instruction and the bots count cells a great many times.
    static int cellsIn(unsigned rowBits) { return kCellCount[rowBits & kFullRow]; }
    static_assert(kCols <= 8, "a row's bits index the table");

private:
    static constexpr std::array<uint8_t, 256> kCellCount = [] {
        std::array<uint8_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>((i & 1u) + t[i >> 1]);
        return t;
    }();
};

// A placement of the piece in a tray slot, unturned, with the shape's offset
// (0, 0) on board cell (row, col).
struct Move {
    int slot = -1, row = 0, col = 0;
    bool operator==(const Move&) const = default;
};

// What a bot sees of the game, and the rules' answers on boards of its own.
class Table {
public:
    virtual ~Table() = default;
    virtual const Board& board() const = 0;
    // The shape index in a tray slot (0..2), -1 when the slot is used.
    virtual int pieceIn(int slot) const = 0;
    // Whether the shape fits at (row, col) on `board`.
    virtual bool fits(const Board& board, int shape, int row, int col) const = 0;
    // The columns of `row` where the shape fits, as bits (bit c: column c);
    // by default asked of fits() one target at a time.
    virtual unsigned fitColumns(const Board& board, int shape, int row) const;
    // False when no placement of the shape at row `row` can clear a line
    // (a quick test over the rows it goes into; by default always true).
    virtual bool mayClear(const Board& board, int shape, int row) const;
    // The rows of the shape relative to its target row: a placement at row r
    // that clears nothing changes rows r + first .. r + last only. By default
    // the whole board (always true, and slower for the bots to reason about).
    virtual void rowOffsets(int shape, int& first, int& last) const;
    // Places the shape at (row, col) on `board` (which it must fit) and
    // clears every line that completes; returns the number of lines cleared.
    virtual int place(Board& board, int shape, int row, int col) const = 0;

    // Every placement of the tray's pieces on the current board, slot by
    // slot, each slot's targets in scan order (rows, then columns).
    std::vector<Move> moves() const;
};

// One game after another, each replayed exactly by its seed.
class GameDriver : public Table {
public:
    // Starts a new game: an empty board, a fresh score, the first tray. The
    // seed decides every random draw of the game's rules.
    virtual void start(uint64_t seed) = 0;
    // The game has ended (lost with no revive taken, or cut at the cap).
    virtual bool over() const = 0;
    // Plays a placement (one of moves()) and everything that follows it.
    virtual void play(const Move& move) = 0;
    virtual int score() const = 0;
    // What happened in the game so far.
    virtual const GameRecord& record() const = 0;
};

}  // namespace sim
