// ShapeCatalogue: the process-wide table of piece shapes read from
// "ModesRowCol.json", and the two random shape draws of the game modes.
// BlockMode (block_mode.h) inherits it, so the game reaches it as
// BlockMode::modes, BlockMode::load, BlockMode::randomMode and
// BlockMode::randomChallengeMode; this header exists so that code which only
// needs shapes does not depend on the UI toolkit.
//
// Owns: the table `modes` (empty until the first successful load, never
// cleared by a failed one, lives until process exit). Touches only the
// engine's files, log and the rules' random stream. Main thread only.
//
// File format: a JSON array (parsed strictly: standard JSON, valid UTF-8, no
// trailing text); shape index = position in the array. Each shape is a flat
// array of integers e0, n, c0, r0, ..., c(n-1), r(n-1): e0 is not used, n is
// the cell count (1..9), then n pairs, column first. Elements after the last
// pair are ignored.
//
// A malformed shape rejects the whole file: the table is left exactly as it
// was and "get json data err!" is logged, after a line naming the file, the
// shape index and the fault. Shape indices are positions that the rest of the
// game (saved trays, tutorial pieces, the revive fill) relies on, so skipping
// an entry would shift every later shape, and keeping an empty shape in its
// place would give pieces with no cells. Malformed means: an entry that is not
// an array, shorter than 2 + 2n, an n outside 1..9, an element that is not an
// integer, an offset outside the 32-bit range or beyond +-kMaxOffset (offsets
// that large would overflow the callers' target arithmetic and the rotation
// mapping), and an empty root array (a catalogue without shapes).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "puzzle/row_col_data.h"

class ShapeCatalogue {
public:
    static constexpr int kMaxCells = 9;
    static constexpr int kMaxOffset = 65535;

    // All shapes by index.
    static std::vector<RowColShape> modes;

    // Fills `modes` from the file (a name found through the engine's search
    // paths, or an absolute path). Failures are logged; the table is then
    // unchanged. Loading the same file again gives the same table.
    static void load(const std::string& path);

    // A uniformly random shape index in [0, N - 6], N = modes.size(): never
    // one of the last five shapes, which only helped generation may give.
    // Drawn from the rules' own stream unless a generator is given (the
    // simulator gives each game its own).
    static int randomMode(engine::Random& random = engine::Random::rules());
    // The same in [1, N - 6]: the challenge mode never draws shape 0.
    // Both assume a catalogue of at least seven shapes (the game's has more);
    // with fewer they return the lower bound.
    static int randomChallengeMode(engine::Random& random = engine::Random::rules());
};
