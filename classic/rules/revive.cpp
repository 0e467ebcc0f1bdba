// The revive offer and the revive fill.
#include "classic/rules/revive.h"

#include "puzzle/board.h"
#include "puzzle/shape_catalogue.h"

namespace classic {

// Decides whether a lost game may be revived by comparing score / best with a remote fraction, and
// fills the board on a private grid copy. ReviveFill::step() walks counter_ down through the shape
// indexes and reports its drops, and run() joins the ticks until one is done. The grid, the
// counter and the done flag persist between calls.
bool reachedShare(int32_t score, int32_t best, double t) {
    // x / 0 is +infinity for x > 0 (every t up to infinity passes) and NaN
    // for 0 / 0 (no comparison holds).
    if (best == 0) return score > 0;
    // The float quotient is widened to double for the comparison, so exact shares can fall either
    // way: 7 / 10 gives about 0.69999999 and misses a t of 0.7, while 8 / 10 gives about
    // 0.80000001 and reaches 0.8.
    const float ratio = static_cast<float>(score) / static_cast<float>(best);
    return t <= ratio;
}

bool reviveOffered(bool reviveAvailable, int32_t score, int32_t best, puzzle::RemoteValues& remote) {
    const double t = remote.getDouble("score_revive");
    if (reviveAvailable) return reachedShare(score, best, t);
    if (!remote.getBool("has_revive")) return reachedShare(score, best, t);
    return false;
}

ReviveFill::Tick ReviveFill::step() {
    Tick tick;
    if (done_) {
        tick.done = true;
        return tick;
    }
    int& c = counter_;
    for (;;) {
        const int before = c;
        c = c - 1;
        // The counter starts at 24, so shape 23 comes first; 2 gives shape 1, and 1 ends the loop
        // with c at 0.
        if (before < 2) break;
        const int shape = c;
        // A catalogue too short for the fill has nothing to drop at this index.
        if (static_cast<size_t>(shape) >= ShapeCatalogue::modes.size()) continue;
        tick.swept = true;
        const RowColShape& cells = ShapeCatalogue::modes[static_cast<size_t>(shape)];
        bool placed = false;
        for (int i = 0; i < puzzle::kRows; ++i)
            for (int j = 0; j < puzzle::kCols; ++j) {
                if (grid_.at(i, j) != SimGrid::kFree) continue;
                const int rating = grid_.tryMove_(cells, i, j, true);
                // Undone even after a failed trial, which leaves the marks made before the blocked
                // cell.
                grid_.cancelMove_(cells, i, j);
                if (rating < 1) continue;
                for (const RowColData& cell : cells) {
                    const int r = i + cell.row, cc = j + cell.col;
                    if (puzzle::insideBoard(r, cc)) grid_.set(r, cc, SimGrid::kOccupied);
                }
                tick.placed.push_back({shape, i, j, 0});
                placed = true;
            }
        if (placed) break;
    }
    if (c > 0) return tick;
    done_ = tick.done = true;
    return tick;
}

std::vector<MoveResult> ReviveFill::run() {
    std::vector<MoveResult> all;
    for (;;) {
        Tick t = step();
        all.insert(all.end(), t.placed.begin(), t.placed.end());
        if (t.done) return all;
    }
}

}  // namespace classic
