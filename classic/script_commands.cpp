// The classic scene's own script commands, for programs that play the game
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
using classic::drag::kLift;

}  // namespace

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

    // Where the first cell sits from the piece's origin at full size (its
    // turn included), from the piece as it lies now.
    ui::Object* first = piece->cells[0].get();
    const engine::Vec2 cell = first->localToGlobal({first->width() / 2, first->height() / 2});
    const float s = piece->scaleX() != 0 ? piece->scaleX() : 1.0f;
    const engine::Vec2 offset = (cell - piece->position()) * (1.0f / s);
    // The piece then has to be at target - offset; it follows the finger as
    // the drag says: home + (kFollow dx, kFollow dy - kLift).
    const engine::Vec2 home = tray.home(static_cast<size_t>(slot));
    const engine::Vec2 target = cellCenter(row, col) - offset;
    const float dx = std::round((target.x - home.x) / kFollow);
    const float dy = std::round((target.y - home.y + kLift) / kFollow);
    const engine::Vec2 finger = home + engine::Vec2{dx, dy};

    using P = engine::TouchPhase;
    c.touches = {{P::Began, home, 0},
                 {P::Moved, home + engine::Vec2{0, -kLiftMove}, 1},
                 {P::Moved, finger, kGrowFrames},
                 {P::Ended, finger, 1}};
}
