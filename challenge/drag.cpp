// The sideways drag of the current piece with its landing preview, and the
// placement cycle: the cells fly in, full rows spin out, everything below the
// first empty row drops off, the supply moves on and the game-over test runs.
// Where a piece lands, what clears and drops and whether a move is left come
// from board_rules.h; this file shows the answers on the cells.
#include <cmath>

#include "audio/slot_audio.h"
#include "challenge/challenge_scene.h"
#include "challenge/drag_tuning.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "puzzle/clear_sweep.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;
using challenge::drag::kChallengeLift;
using challenge::drag::kFollow;
using challenge::drag::kLiftDistance;

namespace {
constexpr float kFlyIn = 0.6f;       // the cells' flight onto the board
constexpr float kDropDelay = 0.35f;  // after the spin-out, before the bottom drop
constexpr float kAfterDrop = 0.5f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// A drag has to start in a rectangle of the slot's size centred on the supply's home. The centre
// is made global because onTouchBegin compares it with global touch positions.
void ChallengeScene::bindModes() {
    ui::Object* touchArea = mainView->child("n35");
    if (!touchArea) return;
    touchArea->setTouchable(true);
    engine::Rect startArea;
    if (ui::Object* slot = mainView->child("n186")) {
        const engine::Size s = slot->size();
        const Vec2 home = mainView->localToGlobal(supply.home());
        startArea = engine::Rect(home.x - s.width / 2, home.y - s.height / 2, s.width, s.height);
    }
    drag.setArea(touchArea, startArea);
    touchArea->addTouchListener(ui::TouchPhase::Begin, [this](ui::TouchEvent& e) { onTouchBegin(e); }, 1);
    touchArea->addTouchListener(ui::TouchPhase::Move, [this](ui::TouchEvent& e) { onTouchMove(e); }, 1);
    touchArea->addTouchListener(ui::TouchPhase::End, [this](ui::TouchEvent& e) { onTouchEnd(e); }, 1);
}

// Preview shadows are left out: a cell counts when it reports isDropped(), so a landing can be
// worked out while an older preview is still showing.
puzzle::Board ChallengeScene::boardState() const {
    puzzle::Board b;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (board.at(r, c)->isDropped()) b.set(r, c, board.at(r, c)->colour);
    return b;
}

// During a turn this gives the angle the turn will end at, not the one on screen, so preview and
// landing fit the finished turn. An end value of 360 folds back to 0.
int ChallengeScene::pieceAngle() const {
    if (!supply.current()) return 0;
    if (turnTween && turnTween->running())
        return static_cast<int>(turnTween->endValue()) % 360;
    return static_cast<int>(supply.current()->rotation());
}

// Rounds to the nearest column: a first cell 2.6 pitches right of boardOrigin gives 3. The result
// is -1 without a piece and is not limited to the board, so the caller checks the range, as
// checkIsIn does.
int ChallengeScene::entryColumn() const {
    if (!supply.current() || supply.current()->cells.empty()) return -1;
    // The first cell's centre, turned by the rotation the piece lands in (the
    // piece turns clockwise about its origin) and scaled with the piece.
    // A carried piece lands at full size, also while it is still growing to it.
    const float scale = drag.lifted() ? 1.0f : supply.current()->scaleX();
    const float globalX = mainView->localToGlobal(supply.current()->position()).x + firstCellOffset(pieceAngle()) * scale;
    const float boardX = mainView->localToGlobal(boardOrigin).x;
    return static_cast<int>(std::lround((globalX - boardX) / kPitch));
}

// Horizontal part of a clockwise rotation with y pointing down, at full scale. A first cell at (0,
// -40) turned by 90 degrees gives 0 * 0 - (-40) * 1 = 40, to the right of the origin.
float ChallengeScene::firstCellOffset(int angle) const {
    if (!supply.current() || supply.current()->cells.empty()) return 0;
    const Vec2 local = supply.current()->cells[0]->position();
    const float a = static_cast<float>(angle) * kPi / 180.0f;
    return local.x * std::cos(a) - local.y * std::sin(a);
}

// Solves entryColumn() backwards for a full-size piece: the travel from home that puts the first
// cell on the column's centre. It is a whole number because onTouchMove cuts the finger's travel
// to an integer, and it equals finger travel while kFollow is 1.
float ChallengeScene::aimTravel(int col, int angle) const {
    const float home = mainView->localToGlobal(supply.home()).x;
    const float boardX = mainView->localToGlobal(boardOrigin).x;
    return std::round(boardX + kPitch * static_cast<float>(col) - firstCellOffset(angle) - home);
}

engine::Vec2 ChallengeScene::grabPoint() const {
    const engine::Rect& a = drag.startArea();
    return {a.origin.x + a.size.width / 2, a.origin.y + a.size.height / 2};
}

// Global x positions at which to release a drag that began at grabPoint(). A drag begun elsewhere
// in the slot needs the same travel from its own start.
std::vector<float> ChallengeScene::aimPoints(int angle) const {
    std::vector<float> xs;
    if (!supply.current()) return xs;
    for (int col : challenge::aimableColumns(BlockMode::modes[supply.current()->shapeIndex], angle))
        xs.push_back(grabPoint().x + aimTravel(col, angle));
    return xs;
}

// The early returns leave an old preview as it is, so the caller cancels it first. The target then
// stays at column 0 of the last row.
void ChallengeScene::checkIsIn() {
    drag.setTarget(kRows - 1, 0);
    if (!supply.current()) return;
    const int col = entryColumn();
    if (col < 0 || col >= kCols) return;
    drag.setTarget(kRows - 1, col);
    const auto landed = challenge::landing(boardState(), BlockMode::modes[supply.current()->shapeIndex],
                                           pieceAngle(), col);
    cancelTip();
    std::vector<Block*> shown;
    for (const puzzle::Cell& p : landed) {
        Block* b = board.at(p.row, p.col);
        b->setShadow(1);
        shown.push_back(b);
    }
    // The order of the landing is kept because setModeToMap pairs preview cell i with cell i of
    // the piece.
    drag.setPreview(std::move(shown));
}

bool ChallengeScene::checkCanIn(int col, int angle) const {
    return supply.current() &&
           challenge::canEnter(boardState(), BlockMode::modes[supply.current()->shapeIndex], angle, col);
}

// The list is emptied first, then its cells are reset. Cells occupied since are skipped, so the
// call after the fly-in does not wipe the piece just placed.
void ChallengeScene::cancelTip() {
    for (Block* b : drag.takePreview())
        if (!b->isDropped()) b->reset();
}

void ChallengeScene::onTouchBegin(ui::TouchEvent& e) {
    // No drag without a piece to drag: between a placement and the slide of
    // the next piece the slot is empty.
    if (round.teaching || round.dead || drag.dragging() || drag.lifted() || !supply.current()) return;
    if (!drag.startArea().contains(e.position)) return;
    drag.begin(e.touchId, e.position);
    e.captureTouch();
    e.stopPropagation();
    if (auto* hint = mainView->child<ui::Component>("n192")) {
        hint->displayNode()->runAction(engine::RepeatForever::create(
            engine::seq({engine::FadeTo::create(0.5f, 50), engine::FadeTo::create(0.5f, 255)})));
    }
}

void ChallengeScene::onTouchMove(ui::TouchEvent& e) {
    if (!drag.heldBy(e.touchId) || !supply.current()) return;
    // The start and every move are taken in the same (global) space.
    const int dx = static_cast<int>(e.position.x - drag.touchStart().x);
    if (!drag.lifted()) {
        if (e.position.distance(drag.touchStart()) < kLiftDistance) return;
        drag.lift();
        supply.current()->setPosition(supply.home().x, supply.home().y - kChallengeLift);
        supply.current()->scaleTo(1.0f);
    }
    // Set from home plus the whole travel, not step by step, so no error builds up: 85 units to
    // the right give home.x + 85 whatever moves came between.
    supply.current()->setPosition(supply.home().x + kFollow * static_cast<float>(dx), supply.home().y - kChallengeLift);
    // Cleared first, since checkIsIn returns early off the board; a preview left over there would
    // let onTouchEnd place the piece in the old spot.
    cancelTip();
    checkIsIn();
}

// Breaks off a drag without placing. After end() heldBy() is false, so the finger's later moves
// and its release are ignored.
void ChallengeScene::endDrag() {
    cancelTip();
    drag.end();
    if (supply.current()) {
        supply.current()->scaleTo(0.4f);
        supply.current()->moveTo(supply.home());
    }
    if (auto* hint = mainView->child<ui::Component>("n192")) {
        hint->displayNode()->stopAllActions();
        hint->displayNode()->setOpacity(255);
    }
}

void ChallengeScene::onTouchEnd(ui::TouchEvent& e) {
    if (!drag.heldBy(e.touchId)) return;
    // Clears the touch but not the lifted flag, which the branches below still read.
    drag.release();
    if (drag.lifted() && supply.current()) {
        if (drag.preview().empty() || round.dead) {
            supply.current()->scaleTo(0.4f);
            supply.current()->moveTo(supply.home());
            cancelTip();
            drag.settle();
        } else {
            runPlacementCycle();
        }
    } else if (drag.lifted()) {
        drag.settle();  // the piece went (a bomb) while it was held
    }
    if (auto* hint = mainView->child<ui::Component>("n192")) {
        hint->displayNode()->stopAllActions();
        hint->displayNode()->setOpacity(255);
    }
}

// The steps run one after another through callbacks. With rows cleared the next piece is asked for
// 0.6 + 0.35 + 0.5 = 1.45 seconds after the release, otherwise after 0.6. The lesson calls this
// without a touch, so the lock is set here.
void ChallengeScene::runPlacementCycle() {
    drag.lift();  // no new drag until the placement is over
    Weak<ChallengeScene> self(this);
    setModeToMap([self] {
        ChallengeScene* s = self.get();
        if (!s) return;
        s->checkDisLines([self] {
            ChallengeScene* sc = self.get();
            if (!sc) return;
            sc->drag.settle();
            sc->createModes([self] {
                if (ChallengeScene* g = self.get()) g->checkGameOver();
            });
        });
    });
}

// Needs a current piece, which onTouchEnd and the lesson check: without one `then` is not called
// and the lock of runPlacementCycle stays set. The board cells take the colour at once; their
// views then fly in from where the piece's cells are.
void ChallengeScene::setModeToMap(std::function<void()> then) {
    if (!supply.current()) return;
    const int colour = supply.current()->colour;
    for (size_t i = 0; i < drag.preview().size(); ++i) {
        Block* b = drag.preview()[i];
        const Vec2 to = b->getPosition();
        Vec2 from = to;
        if (i < supply.current()->cells.size()) {
            ui::Object* view = supply.current()->cells[i].get();
            from = mainView->globalToLocal(view->localToGlobal({view->width() / 2, view->height() / 2}));
        }
        b->setDroppable(false, colour);
        b->setPosition(from.x, from.y);
        Weak<ui::Object> weakView(b->view.get());
        ui::Tweens::to(from, to, kFlyIn)
            ->setEase(engine::Ease::QuarticOut)
            ->setTarget(b->view.get())
            ->onUpdate([weakView](ui::Tween& t) {
                if (ui::Object* v = weakView.get()) v->setPosition(t.point());
            })
            ->onComplete([weakView, to] {
                if (ui::Object* v = weakView.get()) v->setPosition(to);
            });
    }
    SlotAudio::shared()->playSound("sound/sfx_drop.mp3", false);
    addScore(static_cast<int>(drag.preview().size()));
    if (turnTween) turnTween->kill(true);
    supply.dropCurrent();
    // Waits as long as the flight, so full rows are looked for once the cells have arrived.
    scheduleOnce(
        [this, then] {
            cancelTip();
            if (then) then();
        },
        kFlyIn);
}

// When no row is full the bottom drop is skipped too and `then` runs at once.
void ChallengeScene::checkDisLines(std::function<void()> then) {
    const std::vector<int> rows = challenge::fullRows(boardState());
    for (int r : rows) {
        for (int c = 0; c < kCols; ++c) board.at(r, c)->cleanUpChallenge();
        runXiaochuAni(r, 4, 90);
    }
    if (rows.empty()) {
        if (then) then();
        return;
    }
    addScore(challenge::rowClearScore(static_cast<int>(rows.size())));
    scheduleOnce([this, then] { checkBootomDrop(then); }, kDropDelay);
}

// Reads the board again now that the full rows have been cleaned up. Full rows are not looked for
// a second time, and the pause follows even when no cell drops.
void ChallengeScene::checkBootomDrop(std::function<void()> then) {
    const std::vector<puzzle::Cell> drop = challenge::dropCells(boardState());
    for (const puzzle::Cell& p : drop) board.at(p.row, p.col)->cleanUp(1);
    addScore(challenge::dropScore(static_cast<int>(drop.size())));
    scheduleOnce([then] {
        if (then) then();
    }, kAfterDrop);
}

void ChallengeScene::runXiaochuAni(int row, int col, int angle) {
    puzzle::runXiaochuAni(*mainView, *board.at(row, col)->view, angle);
}

// The turn is saved before the test, so also when the game goes on. The test tries the current
// piece, not the next one, and dead is set before onPreDead() to block new drags and a second
// loss.
void ChallengeScene::checkGameOver() {
    saveAfterTurn();
    if (round.dead || !supply.current()) return;
    if (!challenge::noMoveLeft(boardState(), BlockMode::modes[supply.current()->shapeIndex])) return;
    round.dead = true;
    onPreDead();
}
