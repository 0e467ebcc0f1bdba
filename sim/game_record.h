// GameRecord: what one simulated game did, as plain numbers, filled in by the
// driver while the game is played and read by the statistics afterwards.
// The challenge mode fills the fields both modes share (score, placements,
// clears by rows at once, the revive) and its own below.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct GameRecord {
    // Clears are counted by the number of lines cleared at once; 8 or more
    // share the last entry.
    static constexpr int kMaxLines = 8;

    enum class End { Playing, Lost, Cut };
    End end = End::Playing;

    int score = 0;
    int placements = 0;
    int trays = 0;             // trays dealt, the first one included
    int helpedTrays = 0;       // of which helped (early help or after a revive)
    int earlyHelpTrays = 0;    // helped before any revive
    // Placements made when the early help ended: the first tray without help
    // dealt after a helped one. -1: help never started; while the early help
    // is still going at the end of the game it ends with the game.
    int earlyHelpEnd = -1;
    double helpEndSeconds = -1;  // the simulated clock at that moment
    int stuckTrays = 0;          // trays in which a piece fitted nowhere at some point
    bool reviveOffered = false;  // a loss qualified for the revive offer
    bool revived = false;        // the revive was taken and filled the board
    int revives = 0;             // more than one only where the values allow it
    int scoreAtRevive = 0;       // the score at the first revive
    int reviveFillPoints = 0;    // points of the fill's own clear
    double seconds = 0;          // the simulated clock at the end
    std::array<int, kMaxLines + 1> clears{};  // clears[L] for L = 1..8 (8: 8 or more)
    // The challenge mode: rows cleared in all, the stage reached (1 = the
    // first), boxes that went onto the pile. Zero in the classic mode.
    int rows = 0, stage = 0, boxes = 0;
    // The score after each placement (scoreAfter[k] after placement k + 1).
    std::vector<int> scoreAfter;

    // Points the game made after its first revive (0 without one).
    int pointsAfterRevive() const { return revived ? score - scoreAtRevive : 0; }
};

}  // namespace sim
