// How outside players carry a piece: the classic scene's own script
// commands and its answer to the keyboard's "piece_aim"
// (platform/engine/piece_aim.h), from the one finger-travel computation.
// The script commands, for programs that play the game
// (platform/engine/scene_commands.h):
//
//   place SLOT ROW COL   drop the tray piece of SLOT (0, 1, 2 from the left)
//                        with its first cell on board cell (ROW, COL)
//   fits SLOT            answer where place takes that piece: a JSON array
//                        of [ROW, COL], in row order, [] when nowhere
//
// For place the scene answers with the touches a finger would make: down on the slot,
// a lift, a pause while the piece grows to full size, the move that puts the
// piece's first cell over the cell, and the release. A move the game would
// not take (no piece there, the piece does not fit, a cell off the board,
// the game busy or behind a dialog, a lesson that wants another cell) fails
// the line with the reason, so a script never drops a piece by accident.
#include <algorithm>
#include <cmath>
#include <string>

#include "classic/drag_tuning.h"
#include "classic/game_scene.h"
#include "platform/engine/director.h"
#include "platform/engine/scene_commands.h"
#include "platform/ui/root.h"

namespace {

bool wholeNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

// Frames the piece takes to grow to full size once lifted (a 0.1 s tween),
// with a margin.
constexpr long kGrowFrames = 9;
// How far the finger first moves to lift the piece out of its slot.
constexpr float kLiftMove = 60;
using classic::drag::kFollow;
using classic::drag::kClassicLift;

}  // namespace

engine::Vec2 GameScene::fingerTravel(size_t slot, int row, int col) const {
    const BlockMode* piece = tray[slot].get();
    if (!piece || piece->cells.empty()) return {};
    // The piece has to be at target - (its first cell's offset); it follows
    // the finger as the drag says: home + (kFollow dx, kFollow dy - kClassicLift).
    const engine::Vec2 home = tray.home(slot);
    const engine::Vec2 target = cellCenter(row, col) - piece->firstCellOffset();
    return {std::round((target.x - home.x) / kFollow), std::round((target.y - home.y + kClassicLift) / kFollow)};
}

void GameScene::aimPiece(engine::PieceAim& aim) {
    aim.answered = true;
    const size_t slot = static_cast<size_t>(aim.slot);
    BlockMode* piece = aim.slot >= 0 && aim.slot < 3 ? tray[slot].get() : nullptr;
    aim.hasPiece = piece && !piece->cells.empty() && piece->shapeIndex >= 0 &&
                   static_cast<size_t>(piece->shapeIndex) < BlockMode::modes.size();
    if (!aim.hasPiece) return;
    const int angle = pieceAngle(piece);
    // The first cells that keep every cell of the piece on the board.
    int top = 0, bottom = 0, left = 0, right = 0;
    for (const RowColData& c : BlockMode::modes[static_cast<size_t>(piece->shapeIndex)]) {
        int r = c.row, k = c.col;
        rotate(angle, r, k);
        top = std::max(top, -r), bottom = std::max(bottom, r), left = std::max(left, -k), right = std::max(right, k);
    }
    auto keepOnBoard = [&](int& r, int& c) {
        r = std::clamp(r, top, std::max(top, kRows - 1 - bottom));
        c = std::clamp(c, left, std::max(left, kCols - 1 - right));
    };
    if (aim.chooseCell) {
        // The row nearest the tray where the piece fits (a lesson's own cell
        // only), in it the column that centres it best over its slot; none:
        // the middle.
        const long under =
            std::lround((tray.home(slot).x + piece->firstCellOffset().x - boardOrigin.x) / kPitch);
        bool found = false;
        for (int r = kRows - 1; r >= 0 && !found; --r) {
            for (int d = 0; d < 2 * kCols && !found; ++d) {
                const int c = static_cast<int>(under) + (d % 2 == 0 ? d / 2 : -(d / 2 + 1));
                if (c < 0 || c >= kCols || !fitsAt(piece, angle, r, c)) continue;
                if (tutorial.acceptsDrop && !tutorial.acceptsDrop(r, c)) continue;
                aim.row = r, aim.col = c, found = true;
            }
        }
        if (!found) aim.row = kRows / 2, aim.col = kCols / 2 - 1;
    }
    keepOnBoard(aim.row, aim.col);
    // A little past the whole units, towards where they point: the drag
    // takes the whole part of the finger's travel, and a travel that came
    // out a hair short of a unit on its way through the screen's
    // conversions would lose it.
    engine::Vec2 t = fingerTravel(slot, aim.row, aim.col);
    t.x += t.x < 0 ? -0.25f : 0.25f;
    t.y += t.y < 0 ? -0.25f : 0.25f;
    aim.travel = t;
}

BlockMode* GameScene::commandPiece(engine::SceneCommand& c, int slot) {
    if (slot > 2) {
        c.error = "slot " + std::to_string(slot) + " is not a tray slot (0, 1 or 2)";
        return nullptr;
    }
    BlockMode* piece = tray[static_cast<size_t>(slot)].get();
    if (!piece || piece->cells.empty()) {
        c.error = "slot " + std::to_string(slot) + " holds no piece";
        return nullptr;
    }
    return piece;
}

void GameScene::fitsCommand(engine::SceneCommand& c) {
    int slot = 0;
    if (c.args.size() != 1 || !wholeNumber(c.args[0], slot)) {
        c.error = "takes SLOT (0, 1 or 2), e.g. 'fits 1'";
        return;
    }
    BlockMode* piece = commandPiece(c, slot);
    if (!piece) return;
    const int angle = pieceAngle(piece);
    std::string cells;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (fitsAt(piece, angle, row, col) && (!tutorial.acceptsDrop || tutorial.acceptsDrop(row, col)))
                cells += (cells.empty() ? "[" : ",[") + std::to_string(row) + "," + std::to_string(col) + "]";
    c.answer = "[" + cells + "]";
}

void GameScene::placeCommand(engine::SceneCommand& c) {
    int slot = 0, row = 0, col = 0;
    if (c.args.size() != 3 || !wholeNumber(c.args[0], slot) || !wholeNumber(c.args[1], row) ||
        !wholeNumber(c.args[2], col)) {
        c.error = "takes SLOT ROW COL (slot 0, 1 or 2; row 0..13; column 0..7), e.g. 'place 1 6 3'";
        return;
    }
    if (slot <= 2 && (row >= kRows || col >= kCols)) {
        c.error = "cell (" + std::to_string(row) + ", " + std::to_string(col) + ") is off the board";
        return;
    }
    BlockMode* piece = commandPiece(c, slot);
    if (!piece) return;
    if (round.busy() || drag.active()) {
        c.error = "the game is busy (an animation, a drag or the end of the game)";
        return;
    }
    if (ui::Root* root = ui::Root::of(this); root && root->hasModalWindow()) {
        c.error = "a dialog is open";
        return;
    }
    const int angle = pieceAngle(piece);
    if (!fitsAt(piece, angle, row, col)) {
        c.error = "the piece of slot " + std::to_string(slot) + " does not fit with its first cell on (" +
                  std::to_string(row) + ", " + std::to_string(col) + ")";
        return;
    }
    if (tutorial.acceptsDrop && !tutorial.acceptsDrop(row, col)) {
        c.error = "the lesson takes the piece on another cell";
        return;
    }

    const engine::Vec2 home = tray.home(static_cast<size_t>(slot));
    const engine::Vec2 finger = home + fingerTravel(static_cast<size_t>(slot), row, col);

    using P = engine::TouchPhase;
    c.touches = {{P::Began, home, 0},
                 {P::Moved, home + engine::Vec2{0, -kLiftMove}, 1},
                 {P::Moved, finger, kGrowFrames},
                 {P::Ended, finger, 1}};
}
