// The tray re-examination over a plain board.
#include "classic/rules/tray_check.h"

#include "puzzle/shape_catalogue.h"

namespace classic {

namespace {
// Classifies a tray by adding up the placements of its pieces on the board. examineTray() counts
// them as they lie first, and tries turned pieces only when that total is 0 and a rotate is owned.
// Both counting functions look the shape up here, where null stands for an index outside the
// catalogue and counts as no placement.
const RowColShape* shapeOf(const TrayPiece& piece) {
    if (piece.shape < 0 || static_cast<size_t>(piece.shape) >= ShapeCatalogue::modes.size()) return nullptr;
    return &ShapeCatalogue::modes[static_cast<size_t>(piece.shape)];
}
}  // namespace

int placementsAsItLies(const puzzle::Board& board, const TrayPiece& piece, std::vector<puzzle::Cell>* first) {
    const RowColShape* shape = shapeOf(piece);
    return shape ? board.placements(*shape, piece.angle, first) : 0;
}

int placementsTurned(const puzzle::Board& board, const TrayPiece& piece, std::vector<puzzle::Cell>* first) {
    const RowColShape* shape = shapeOf(piece);
    if (!shape) return 0;
    int sum = 0;
    // The modulo keeps the angle below a full turn: a piece at 270 is tried at 0, 90 and 180.
    for (int k : {90, 180, 270}) sum += board.placements(*shape, (piece.angle + k) % 360, first);
    return sum;
}

TrayCheck examineTray(const puzzle::Board& board, const Tray& tray, bool ownsRotate) {
    TrayCheck check;
    int total = 0;
    bool anyPiece = false;
    for (size_t k = 0; k < tray.size(); ++k) {
        if (!tray[k]) continue;
        anyPiece = true;
        // The first fitting placement of the tray, in slot then scan order, is the hint.
        check.placements[k] = placementsAsItLies(board, *tray[k], &check.hint);
        total += check.placements[k];
    }
    // Tested before the total, because a tray without pieces also adds up to 0 and would otherwise
    // end as Lost.
    if (!anyPiece) {
        check.outcome = TrayCheck::Outcome::Empty;
        return check;
    }
    // With a single placement, the hint collected above is that placement.
    if (total == 1) {
        check.outcome = TrayCheck::Outcome::OneLeft;
        return check;
    }
    // The turned search fills the hint only if it is empty, and a Playable tray carries none.
    check.hint.clear();
    if (total >= 2) {
        check.outcome = TrayCheck::Outcome::Playable;
        return check;
    }
    if (ownsRotate) {
        int turned = 0;
        for (const auto& piece : tray)
            if (piece) turned += placementsTurned(board, *piece, &check.hint);
        if (turned > 0) {
            check.outcome = TrayCheck::Outcome::TurnHelps;
            return check;
        }
    }
    check.hint.clear();
    check.outcome = TrayCheck::Outcome::Lost;
    return check;
}

}  // namespace classic
