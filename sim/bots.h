// The players of the simulator. A bot looks at a Table (the board, the tray,
// the rules' lookahead) and picks the next placement; it never turns a piece
// and never uses a prop.
//
//   random  any legal placement, uniformly
//   greedy  the placement that clears the most lines, then leaves the fewest
//           holes (empty cells closed in on all four sides), then the first
//           in slot and scan order
//   order   tries every order of the pieces left in the tray, placing each
//           greedily on the board the earlier ones leave; takes the order that
//           places the most pieces, then clears the most lines, then leaves
//           the fewest holes, and plays its first placement
//
// A bot's own random draws come from the generator it is given, never from
// the game's, so a bot's choices do not change what the rules deal.
#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "sim/game_driver.h"

namespace sim {

class Bot {
public:
    virtual ~Bot() = default;
    // The next placement, or nothing when no piece fits (the game then is
    // lost already; a driver does not ask).
    virtual std::optional<Move> choose(const Table& table, std::mt19937_64& random) = 0;
};

enum class BotKind { Random, Greedy, Order };

// "random", "greedy", "order"; nothing for any other name.
std::optional<BotKind> botKindOf(const std::string& name);
const char* botName(BotKind kind);
std::unique_ptr<Bot> makeBot(BotKind kind);

// Empty cells whose four neighbours are all taken or off the board.
int holes(const Board& board);

}  // namespace sim
