// Dragging a piece from the tray, the shadow and line preview, snapping to a
// target cell, and committing or returning the piece; plus the placement
// primitives the other concerns share (rotation mapping, fit test).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/slot_audio.h"
#include "classic/drag_tuning.h"
#include "classic/game_scene.h"
#include "classic/rules/scoring.h"

using engine::Vec2;

using classic::drag::kCorrection;
using classic::drag::kFollow;
using classic::drag::kClassicLift;
using classic::drag::kLiftDistance;

// Without the tray area no listener is added, so no drag can start.
void GameScene::bindModes() {
    ui::Object* trayArea = mainView->child("n35");
    drag.setArea(trayArea);
    if (!trayArea) return;
    trayArea->setTouchable(true);
    trayArea->addTouchListener(ui::TouchPhase::Begin, [this](ui::TouchEvent& e) { onTrayTouchBegin(e); }, 1);
    trayArea->addTouchListener(ui::TouchPhase::Move, [this](ui::TouchEvent& e) { onTrayTouchMove(e); }, 1);
    trayArea->addTouchListener(ui::TouchPhase::End, [this](ui::TouchEvent& e) { onTrayTouchEnd(e); }, 1);
}

void GameScene::rotate(int angle, int& row, int& col) { puzzle::rotate(angle, row, col); }

int GameScene::pieceAngle(const BlockMode* piece) {
    return static_cast<int>(piece->rotation());
}

// Builds a plain copy of the board for the rules. Tips and empty cells stay unset. With `shadows`
// the carried piece's preview counts as placed, which is how checkDisLines() foresees the lines a
// drop would complete.
puzzle::Board GameScene::boardState(bool shadows) const {
    puzzle::Board board;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Block* b = cellAt(r, c);
            if (!b) continue;
            // A shadow goes in as colour 1 whatever its real colour, so a board built with shadows
            // tells which cells are filled but not their true colours.
            if (b->isDropped()) board.set(r, c, b->colour);
            else if (shadows && b->isShadow()) board.set(r, c, 1);
        }
    return board;
}

// Slot k of the tray stays slot k of the result; an empty slot is left at its default rather than
// closed up.
classic::Tray GameScene::trayState() const {
    classic::Tray t;
    for (size_t k = 0; k < tray.size(); ++k)
        if (tray[k]) t[k] = classic::TrayPiece{tray[k]->shapeIndex, pieceAngle(tray[k].get())};
    return t;
}

std::vector<Block*> GameScene::blocksAt(const std::vector<puzzle::Cell>& at) const {
    std::vector<Block*> blocks;
    blocks.reserve(at.size());
    for (const puzzle::Cell& c : at) blocks.push_back(cellAt(c.row, c.col));
    return blocks;
}

// Tests the placed blocks only, so the piece's own shadow never blocks it. The shape index is
// checked first because it indexes BlockMode::modes. On success the covered blocks are appended to
// `covered`, keeping what it held; on failure it is left alone.
bool GameScene::fitsAt(const BlockMode* piece, int angle, int R, int C,
                       std::vector<Block*>* covered) const {
    if (piece->shapeIndex < 0 || static_cast<size_t>(piece->shapeIndex) >= BlockMode::modes.size())
        return false;
    std::vector<puzzle::Cell> at;
    if (!boardState().fits(BlockMode::modes[piece->shapeIndex], angle, R, C, covered ? &at : nullptr))
        return false;
    if (covered) {
        const std::vector<Block*> blocks = blocksAt(at);
        covered->insert(covered->end(), blocks.begin(), blocks.end());
    }
    return true;
}

// Chooses the target cell for the carried piece and reports whether it fits there. It tries the
// nearest cell, then one neighbour, then the last fitting target. The target is set even when the
// result is false, so callers may use it only after true.
bool GameScene::checkIsIn() {
    drag.setTarget(0, 0);
    BlockMode* piece = tray[drag.slot()].get();
    if (!piece || piece->cells.empty()) return false;
    // The first cell where it is once the piece has grown to full size: a
    // piece just lifted is still growing from its tray size, and a target
    // taken from that size put the landing preview beside the piece until
    // the finger moved again (a keyboard lift moves it once).
    const ui::Component* holder = piece->parent();
    const Vec2 p = (holder ? holder->localToGlobal(piece->position()) : piece->position()) + piece->firstCellOffset();
    // Rounds to the nearest cell: 2.4 pitches right of the origin is column 2, 2.6 is column 3. A
    // little outside the board still counts, as -0.4 rounds to 0, while -0.6 gives -1 and is
    // refused below.
    const long C = std::lround((p.x - boardOrigin.x) / kPitch);
    const long R = std::lround((p.y - boardOrigin.y) / kPitch);
    if (C < 0 || C >= kCols || R < 0 || R >= kRows) return false;
    int targetRow = static_cast<int>(R);
    int targetCol = static_cast<int>(C);
    const int angle = pieceAngle(piece);
    bool fit = fitsAt(piece, angle, targetRow, targetCol);
    if (!fit) {
        // One correction towards where the cell really is.
        const float dx = p.x - (boardOrigin.x + kPitch * C);
        const float dy = p.y - (boardOrigin.y + kPitch * R);
        if (std::fabs(dy) < std::fabs(dx)) {
            if (std::fabs(dx) > kCorrection) targetCol += dx < 0 ? 1 : -1;
            else targetRow += dy < 0 ? -1 : 1;
        } else if (std::fabs(dy) > kCorrection) {
            targetRow += dy < 0 ? -1 : 1;
        }
        fit = fitsAt(piece, angle, targetRow, targetCol);
    }
    drag.setTarget(targetRow, targetCol);
    if (fit) {
        drag.fitted();
        return true;
    }
    // Near the last fitting target the piece keeps it, as long as it still
    // fits: the hammer's falls can land a block on it during the drag, and a
    // shadow over that block would take it off the board.
    const puzzle::Cell last = drag.lastFit();
    // R and C are the rounded cell before the correction. With a last fit at row 5, column 3, rows
    // 4 to 6 and columns 2 to 4 keep it. This path does not call fitted(), so the tolerance is
    // measured from the last real fit and cannot creep along with the finger.
    if (last.row >= 0 && std::labs(R - last.row) <= 1 && std::labs(C - last.col) <= 1 &&
        fitsAt(piece, angle, last.row, last.col)) {
        drag.setTarget(last.row, last.col);
        return true;
    }
    return false;
}

// Turns each cell offset of the shape by the piece's angle and adds it to the target. It needs a
// successful checkIsIn() first: that has validated the shape index and the target. Cells visited
// before one off the board have already been passed to `fn`.
void GameScene::forEachTargetCell(const std::function<void(Block&, int colour)>& fn) {
    BlockMode* piece = tray[drag.slot()].get();
    if (!piece) return;
    const int angle = pieceAngle(piece);
    const puzzle::Cell target = drag.target();
    for (const RowColData& cell : BlockMode::modes[piece->shapeIndex]) {
        int row = cell.row, col = cell.col;
        rotate(angle, row, col);
        const int r = target.row + row, c = target.col + col;
        if (!insideBoard(r, c)) break;
        fn(*cellAt(r, c), piece->colour);
    }
}

void GameScene::setColorShadow() {
    forEachTargetCell([](Block& b, int colour) { b.setShadow(colour); });
}

// Removes the shadow, then lights the tips it may have covered. A block gets its tip back only if
// it showed one when the drag began, still belongs to the hint and is back at its base colour.
void GameScene::clearColorShadow() {
    for (auto& row : boardCells.cells())
        for (auto& b : row)
            if (b->isShadow()) b->clearShadow();
    const std::vector<Block*>& hint = drag.hint();
    for (Block* b : drag.hintShownAtStart())
        if (b->colour == b->baseColor && std::find(hint.begin(), hint.end(), b) != hint.end())
            b->setTip(true);
}

// Previews the lines by shrinking their cells. Every cell returns to full size first, or lines
// from the previous finger position would stay small. It reads the shadow, so it must run after
// setColorShadow().
bool GameScene::checkDisLines() {
    for (auto& row : boardCells.cells())
        for (auto& b : row) b->setScale(1);
    // The lines the drop would complete: placed blocks and the shadow.
    const puzzle::Lines lines = boardState(true).fullLines();
    for (int r : lines.rows)
        for (int c = 0; c < kCols; ++c) cellAt(r, c)->setScale(0.95f);
    for (int c : lines.cols)
        for (int r = 0; r < kRows; ++r) cellAt(r, c)->setScale(0.95f);
    return lines.count() > 0;
}

// Turns the target cells into placed blocks. The piece must still be in its tray slot, since
// forEachTargetCell() reads it from there.
void GameScene::setModeToMap() {
    dealing.forgetDealt();
    forEachTargetCell([](Block& b, int colour) { b.setDroppable(false, colour); });
}

void GameScene::cancelTips() {
    for (Block* b : drag.hint()) b->setTip(false);
    drag.clearHint();
}

void GameScene::addHint(const std::vector<puzzle::Cell>& at) { drag.addHint(blocksAt(at)); }

void GameScene::showHint() {
    for (Block* b : drag.hint()) b->setTip(true);
}

void GameScene::showHintAt(const std::vector<puzzle::Cell>& at) {
    drag.setHint(blocksAt(at));
    showHint();
}

// A negative colour means an empty cell and is skipped, not cleared, so the board has to be empty
// beforehand.
void GameScene::showSavedBoard(const puzzle::Grid<int>& colours) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (colours[r][c] >= 0) cellAt(r, c)->setColor(colours[r][c]);
}

void GameScene::onTrayTouchBegin(ui::TouchEvent& e) {
    if (round.busy() || drag.active()) return;
    drag.forgetFit();
    ui::Object* trayArea = drag.area();
    const float slotWidth = trayArea->width() / 3 + 5;
    // Slots are slightly wider than a third: an area 700 wide gives about 238.3, so a touch at 470
    // is slot 1 and one at 480 is slot 2. A touch on an empty slot is not captured.
    const int slot = static_cast<int>((e.position.x - trayArea->x()) / slotWidth);
    if (slot < 0 || slot > 2 || !tray[slot]) return;
    e.stopPropagation();
    e.captureTouch();
    drag.begin(static_cast<size_t>(slot), e.touchId, tray.home(static_cast<size_t>(slot)), e.position);
}

void GameScene::onTrayTouchMove(ui::TouchEvent& e) {
    if (!drag.heldBy(e.touchId) || round.busy()) return;
    BlockMode* piece = tray[drag.slot()].get();
    if (!piece) return;
    const Vec2 touchStart = drag.touchStart(), dragHome = drag.home();
    const int dx = static_cast<int>(e.position.x - touchStart.x);
    const int dy = static_cast<int>(e.position.y - touchStart.y);
    if (!drag.lifted()) {
        // Until the finger is far enough from the slot's home, not from where it touched down, the
        // touch counts as a tap and the piece stays put.
        if (e.position.distance(dragHome) < kLiftDistance) return;
        drag.lift();
        piece->setPosition(dragHome.x, dragHome.y - kClassicLift);
        piece->scaleTo(1.0f);
    }
    // y grows downwards, so the min keeps the piece from being dragged below its home in the tray.
    piece->setPosition(dragHome.x + kFollow * dx,
                       std::min(dragHome.y, dragHome.y - kClassicLift + kFollow * dy));
    clearColorShadow();
    if (checkIsIn()) setColorShadow();
    checkDisLines();
}

// Returns the piece, turns it or places it. The slot, target and lifted state are still read after
// release(). Every path from there calls drag.end(), because onTrayTouchBegin() refuses touches
// while a drag is active.
void GameScene::onTrayTouchEnd(ui::TouchEvent& e) {
    if (!drag.heldBy(e.touchId)) return;
    clearColorShadow();
    // The line preview ends with the drag.
    for (auto& row : boardCells.cells())
        for (auto& b : row) b->setScale(1);
    BlockMode* piece = tray[drag.slot()].get();
    const Vec2 dragHome = drag.home();
    drag.release();
    if (!piece) {
        drag.end();
        return;
    }
    if (round.busy()) {
        // The game was lost while the piece was held: nothing is placed, but
        // the drag ends, or no touch on the tray would ever be taken again.
        piece->scaleTo(0.4f);
        piece->moveTo(dragHome);
        drag.end();
        return;
    }
    // A tap: it turns the piece while the rotate prop is in use, otherwise the piece settles back
    // at tray size.
    if (!drag.lifted()) {
        if (props.rotating()) {
            turnPiece(static_cast<int>(drag.slot()));
        } else {
            piece->scaleTo(0.4f);
            piece->moveTo(dragHome);
        }
        drag.end();
        return;
    }
    // The target is worked out again at the drop, since falling blocks may have changed the board
    // after the last move.
    if (!checkIsIn()) {
        piece->scaleTo(0.4f);
        piece->moveTo(dragHome);
        drag.end();
        return;
    }
    // A lesson can refuse a cell that fits. The piece goes back and the hint's blocks are reset
    // and lit again.
    if (tutorial.acceptsDrop && !tutorial.acceptsDrop(drag.target().row, drag.target().col)) {
        drag.end();
        piece->scaleTo(0.4f);
        piece->moveTo(dragHome);
        for (Block* b : drag.hint()) {
            b->reset();
            b->setTip(true);
        }
        return;
    }
    const size_t slot = drag.slot();
    engine::Ref<BlockMode> placed = tray[slot];
    cancelTips();
    setModeToMap();
    SlotAudio::shared()->playSound("sound/sfx_drop.mp3", false);
    drag.dropped(placed->position());
    onAddScore(classic::placementPoints(BlockMode::modes[static_cast<size_t>(placed->shapeIndex)]), drag.lastDrop(),
               0, 0);
    // The slot is emptied only now: setModeToMap() and the scoring above still needed the piece.
    tray.remove(slot);
    if (props.rotating()) onUseRot(true);
    // Read once before clearing, so skipping checkModes() and calling afterPlacement() rest on the
    // same answer. The clearing pass also runs when no line is full, and saves the turn either
    // way.
    const bool lesson = tutorial.lessonRunning && tutorial.lessonRunning();
    checkDisLinesAndCleanUp(!lesson);
    if (lesson && tutorial.afterPlacement) tutorial.afterPlacement();
    drag.end();
}
