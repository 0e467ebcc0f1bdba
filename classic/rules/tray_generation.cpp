// The classic tray rules: the help decision, the fast helped search and
// the choice of each slot's shape.
#include "classic/rules/tray_generation.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/engine/random.h"
#include "puzzle/shape_catalogue.h"

namespace classic {

namespace {

bool validShape(int shape) {
    return shape >= 0 && static_cast<size_t>(shape) < ShapeCatalogue::modes.size();
}

// --- The fast search -------------------------------------------------------
// tryMove tries every free target by marking the shape's cells on simGrid,
// rating each cell after its own mark, and taking the marks back. The same
// result comes without writing anything:
//  - after the marks of cells 0..k, the row of cell k has (its free count -
//    the number of cells 0..k in that row) free cells, and likewise its
//    column; so a fitting target's rating is a part that depends only on its
//    row plus a part that depends only on its column, each worked out once
//    per shape;
//  - the targets of a row where the shape fits are found for all columns at
//    once, with the board's rows as bit masks.
// Equal ratings keep the first target in scan order, as the marking search.

int rowRating(int freeCells) { return freeCells == 0 ? 14 : (freeCells <= 3 ? 10 : 1); }
int colRating(int freeCells) { return freeCells == 0 ? 14 : (freeCells <= 2 ? 10 : 1); }

// simGrid as the search reads it: taken cells as bits, row by row, and the
// free cells of every line; and the ratings a line gives once s of a shape's
// cells are marked on it, for every line and s, worked out once per board
// instead of once per shape, target and cell.
constexpr int kMaxMarked = ShapeCatalogue::kMaxCells;
struct Occupancy {
    uint32_t rowBits[puzzle::kRows];  // bit c: cell (r, c) is not free
    int rowFree[puzzle::kRows];
    int colFree[puzzle::kCols];
    uint8_t rowScore[puzzle::kRows][kMaxMarked + 1];  // rowRating(rowFree[r] - s)
    uint8_t colScore[puzzle::kCols][kMaxMarked + 1];  // colRating(colFree[c] - s)
};

Occupancy occupancyOf(const SimGrid& grid) {
    Occupancy o{};
    for (int c = 0; c < puzzle::kCols; ++c) o.colFree[c] = puzzle::kRows;
    for (int r = 0; r < puzzle::kRows; ++r) {
        o.rowFree[r] = puzzle::kCols;
        for (int c = 0; c < puzzle::kCols; ++c) {
            if (grid.at(r, c) == SimGrid::kFree) continue;
            o.rowBits[r] |= 1u << c;
            --o.rowFree[r];
            --o.colFree[c];
        }
    }
    for (int s = 0; s <= kMaxMarked; ++s) {
        for (int r = 0; r < puzzle::kRows; ++r) o.rowScore[r][s] = static_cast<uint8_t>(rowRating(o.rowFree[r] - s));
        for (int c = 0; c < puzzle::kCols; ++c) o.colScore[c][s] = static_cast<uint8_t>(colRating(o.colFree[c] - s));
    }
    return o;
}

// One shape made ready for the search.
struct PreparedShape {
    static constexpr int kMax = ShapeCatalogue::kMaxCells;
    bool canFit = false;  // false: a repeated cell, or an offset beyond the board
    int n = 0;
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    int row[kMax], col[kMax];
    int sameRow[kMax], sameCol[kMax];  // cells 0..k in cell k's row / column
};

// False when the shape has more cells than a catalogue shape may have: the
// caller then runs the marking search.
bool prepare(const RowColShape& shape, PreparedShape& p) {
    if (shape.empty() || shape.size() > static_cast<size_t>(PreparedShape::kMax)) return false;
    p.n = static_cast<int>(shape.size());
    // An offset beyond the board's size or a cell listed twice (its trial
    // always stops on its own mark): the shape fits nowhere. Offsets are
    // checked before any arithmetic; a shape taller or wider than the board
    // gets an empty range of targets.
    p.canFit = true;
    for (const RowColData& cell : shape)
        if (cell.row < 1 - puzzle::kRows || cell.row > puzzle::kRows - 1 ||
            cell.col < 1 - puzzle::kCols || cell.col > puzzle::kCols - 1)
            p.canFit = false;
    if (!p.canFit) return true;
    p.minRow = p.maxRow = shape[0].row;
    p.minCol = p.maxCol = shape[0].col;
    for (int k = 0; k < p.n; ++k) {
        p.row[k] = shape[static_cast<size_t>(k)].row;
        p.col[k] = shape[static_cast<size_t>(k)].col;
        p.minRow = std::min(p.minRow, p.row[k]);
        p.maxRow = std::max(p.maxRow, p.row[k]);
        p.minCol = std::min(p.minCol, p.col[k]);
        p.maxCol = std::max(p.maxCol, p.col[k]);
    }
    for (int k = 0; k < p.n && p.canFit; ++k) {
        p.sameRow[k] = p.sameCol[k] = 0;
        for (int j = 0; j <= k; ++j) {
            p.sameRow[k] += p.row[j] == p.row[k];
            p.sameCol[k] += p.col[j] == p.col[k];
            if (j < k && p.row[j] == p.row[k] && p.col[j] == p.col[k]) p.canFit = false;
        }
    }
    return true;
}

MoveResult bestMove(int shapeIndex, const PreparedShape& p, const Occupancy& o) {
    MoveResult best;
    if (!p.canFit) return best;
    // Targets that keep the whole shape on the board.
    const int rFirst = std::max(0, -p.minRow);
    const int rLast = std::min(puzzle::kRows - 1, puzzle::kRows - 1 - p.maxRow);
    const int cFirst = std::max(0, -p.minCol);
    const int cLast = std::min(puzzle::kCols - 1, puzzle::kCols - 1 - p.maxCol);
    if (rFirst > rLast || cFirst > cLast) return best;
    const uint32_t columns = ((1u << (cLast + 1)) - 1) & ~((1u << cFirst) - 1);

    int colPart[puzzle::kCols] = {};
    for (int c = cFirst; c <= cLast; ++c)
        for (int k = 0; k < p.n; ++k) colPart[c] += o.colScore[c + p.col[k]][p.sameCol[k]];

    for (int r = rFirst; r <= rLast; ++r) {
        // Bit c of `blocked`: target (r, c) is taken, or one of the shape's
        // cells would land on a taken cell.
        uint32_t blocked = o.rowBits[r];
        for (int k = 0; k < p.n; ++k) {
            const uint32_t bits = o.rowBits[r + p.row[k]];
            blocked |= p.col[k] >= 0 ? bits >> p.col[k] : bits << -p.col[k];
        }
        uint32_t fits = ~blocked & columns;
        if (!fits) continue;
        int rowPart = 0;
        for (int k = 0; k < p.n; ++k) rowPart += o.rowScore[r + p.row[k]][p.sameRow[k]];
        for (; fits; fits &= fits - 1) {
            const int c = std::countr_zero(fits);
            const int rating = rowPart + colPart[c];
            if (rating > best.rating) best = {shapeIndex, r, c, rating};
        }
    }
    return best;
}

}  // namespace

bool trayIsHelped(const HelpInputs& in, puzzle::RemoteValues& remote) {
    const int64_t start = remote.getInt("mode_policy_start");
    const int64_t step = remote.getInt("mode_policy_step");
    const int64_t end = remote.getInt("mode_policy_end");
    // The time limit is asked for only when the conditions before it hold.
    bool help = in.freeCells < kHelpFreeCells && in.score < start + int64_t{in.roundsPlayed} * step &&
                in.score < end && in.secondsSinceStart < remote.getInt("use_policy_time");
    if (!help && !in.reviveAvailable)
        help = int64_t{in.score} - in.scoreAtRevive <= remote.getInt("mode_policy_revive_bonus");
    return help;
}

bool starDue(int32_t score, int32_t& lastStarScore, puzzle::RemoteValues& remote) {
    if (static_cast<int64_t>(score) - lastStarScore >= remote.getInt("create_star_score")) {
        lastStarScore = score;
        return true;
    }
    return false;
}

SimGrid simGridOf(const puzzle::Board& board) {
    SimGrid grid;
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c)
            if (board.occupied(r, c)) grid.set(r, c, SimGrid::kOccupied);
    return grid;
}

MoveResult bestMove(const SimGrid& grid, int shapeIndex, const RowColShape& shape) {
    PreparedShape prepared;
    if (!prepare(shape, prepared)) {
        SimGrid scratch = grid;  // the marking search writes its trials
        return scratch.tryMove(shapeIndex, shape);
    }
    return bestMove(shapeIndex, prepared, occupancyOf(grid));
}

int selectMode(SimGrid& grid, bool help, bool shuffle, std::map<int, bool>& usedShapes, engine::Random& random) {
    if (!help) return ShapeCatalogue::randomMode(random);
    std::vector<MoveResult> candidates;
    const Occupancy board = occupancyOf(grid);  // the search writes nothing
    const int last = std::min<int>(kLastHelpShape, static_cast<int>(ShapeCatalogue::modes.size()) - 1);
    for (int shape = kFirstHelpShape; shape <= last; ++shape) {
        auto used = usedShapes.find(shape);
        if (used != usedShapes.end() && used->second) continue;
        const RowColShape& cells = ShapeCatalogue::modes[static_cast<size_t>(shape)];
        PreparedShape prepared;
        candidates.push_back(prepare(cells, prepared) ? bestMove(shape, prepared, board)
                                                      : grid.tryMove(shape, cells));
    }
    if (candidates.empty()) return ShapeCatalogue::randomMode(random);
    if (shuffle) {
        for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
            std::swap(candidates[static_cast<size_t>(i)],
                      candidates[static_cast<size_t>(random.uniformInt(0, i))]);
    } else {
        // The first of the best ratings: what a stable sort by rating, best
        // first, puts in front, without sorting the rest.
        std::swap(candidates.front(),
                  *std::max_element(candidates.begin(), candidates.end(),
                                    [](const MoveResult& a, const MoveResult& b) { return a.rating < b.rating; }));
    }
    const MoveResult& chosen = candidates.front();
    usedShapes[chosen.shape] = true;
    // Reserved (-2), so the next slot's search sees this piece in place.
    if (validShape(chosen.shape))
        grid.tryMove_(ShapeCatalogue::modes[static_cast<size_t>(chosen.shape)], chosen.row, chosen.col, false);
    return chosen.shape;
}

}  // namespace classic
