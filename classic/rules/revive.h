// The revive of a lost classic game: whether one is offered, and the fill
// that rescues the board once the video was watched. Pure: no view.
#pragma once

#include <cstdint>
#include <vector>

#include "classic/rules/sim_grid.h"
#include "puzzle/remote_values.h"

namespace classic {

// At a loss: whether a revive may be offered now. Offered when the score
// reached the fraction "score_revive" of the best (single precision; with a
// best of 0, any score above 0 reaches every fraction). Once per game: after
// a revive (reviveAvailable false) it comes back only while "has_revive" is
// false. "has_revive" is read only then.
bool reviveOffered(bool reviveAvailable, int32_t score, int32_t best, puzzle::RemoteValues& remote);
// score / best >= t, the way reviveOffered compares it.
bool reachedShare(int32_t score, int32_t best, double t);

// The fill: catalogue shapes 23 down to 1 (never 0, so single holes stay)
// are dropped, unturned, into every place they fit, rows top to bottom and
// columns left to right, one shape index per tick; an index that fits
// nowhere costs no tick. Every placed cell becomes occupied.
class ReviveFill {
public:
    static constexpr int kFirstShape = 23;

    // `taken`: the board at the loss, non-zero where a cell is taken.
    explicit ReviveFill(const SimGrid& taken) : grid_(taken) {}

    struct Tick {
        std::vector<MoveResult> placed;  // shape and target of each drop, in order (rating unused)
        bool swept = false;              // at least one shape index was tried
        bool done = false;               // the fill has ended: clear the full lines now
    };
    // One tick of the fill.
    Tick step();
    // Runs ticks until the fill ends; every drop in order.
    std::vector<MoveResult> run();

    const SimGrid& grid() const { return grid_; }

private:
    SimGrid grid_;
    int counter_ = kFirstShape + 1;
    bool done_ = false;
};

}  // namespace classic
