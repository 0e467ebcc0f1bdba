// Classic points: one per cell of a placed piece, 5 x L x (L + 1) for L
// lines cleared at once, and the score with the best score it raises.
#pragma once

#include <cstdint>

#include "data/tools.h"
#include "puzzle/row_col_data.h"

namespace classic {

// The points of clearing `lines` lines at once: 0, 10, 30, 60, 100, ...
constexpr int calScore(int lines) { return lines * (5 * lines + 5); }
// The points of placing the shape.
inline int placementPoints(const RowColShape& shape) { return static_cast<int>(shape.size()); }

struct ScoreState {
    int32_t score = 0;
    int32_t best = 0;
    // Adds points (stopping at the largest int, so a stored score near it
    // cannot wrap negative); true when the best score rose with them.
    bool add(int32_t points) {
        score = Tools::saturate(int64_t{score} + points);
        if (score <= best) return false;
        best = score;
        return true;
    }
};

}  // namespace classic
