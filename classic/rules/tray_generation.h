// The rules that make a classic tray: whether it is helped (early in a game
// and after a revive, with the host's remote values), the helped search of
// the board for the best-rated placement of each catalogue shape, and the
// shape each slot gets. Pure: no view, no scene; the scene, the headless
// game and the tests run the same functions.
//
// The search runs on a SimGrid (classic/rules/sim_grid.h). A chosen shape
// is reserved (-2) on it, so the next slot's search sees it in place, and
// recorded in `usedShapes`, so one tray never gets a shape twice by help.
// Random draws come from the generator the caller gives (the scene gives the
// rules' own stream, engine::Random::rules(), which no effect draws from; the
// simulator one per game) and the catalogue is ShapeCatalogue::modes, so a
// seed replays the same trays in the scene and in the simulator.
#pragma once

#include <cstdint>
#include <map>

#include "classic/rules/sim_grid.h"
#include "platform/engine/random.h"
#include "puzzle/board.h"
#include "puzzle/remote_values.h"
#include "puzzle/row_col_data.h"

namespace classic {

// Fewer free cells than this (at least 12 of 112 occupied) lets the early help start.
inline constexpr int kHelpFreeCells = 101;
// The helped search looks at catalogue shapes 1..33.
inline constexpr int kFirstHelpShape = 1, kLastHelpShape = 33;

// What the help decision reads of the game.
struct HelpInputs {
    int freeCells = 0;
    int32_t score = 0;
    int32_t roundsPlayed = 0;
    int64_t secondsSinceStart = 0;
    bool reviveAvailable = true;  // false once a revive was granted in this game
    int32_t scoreAtRevive = 0;
};

// Whether the next tray is helped: early in a game ("mode_policy_start",
// "mode_policy_step", "mode_policy_end" always read, "use_policy_time" only
// when the others allow help), else after a revive ("mode_policy_revive_bonus",
// read only then).
bool trayIsHelped(const HelpInputs& in, puzzle::RemoteValues& remote);

// The tray's star slot is due: the score has grown by "create_star_score"
// since the last star (which then moves to the score).
bool starDue(int32_t score, int32_t& lastStarScore, puzzle::RemoteValues& remote);

// The occupancy of a board as the search reads it: 1 occupied, 0 free.
SimGrid simGridOf(const puzzle::Board& board);

// The best-rated placement of the shape on the grid (the same result as
// SimGrid::tryMove, without writing to the grid).
MoveResult bestMove(const SimGrid& grid, int shapeIndex, const RowColShape& shape);

// The shape for the next slot. Not helped: a random draw
// (ShapeCatalogue::randomMode). Helped: every catalogue shape 1..33 not in
// usedShapes is rated; with `shuffle` the candidates are shuffled and the
// first taken (it may fit nowhere: shape 0), else the best-rated (the first
// in shape order among equals). The chosen placement is reserved on the grid
// and the shape recorded in usedShapes. Draws (the random shape, the
// shuffle) come from `random`.
int selectMode(SimGrid& grid, bool help, bool shuffle, std::map<int, bool>& usedShapes, engine::Random& random);

}  // namespace classic
