// Making a new tray (helped by a search of the board or drawn at random) and
// re-examining the tray after every change: graying pieces that fit nowhere,
// the single-placement hint, the automatic rotate and the loss.
//
// The search runs on simGrid only (classic/rules/sim_grid.h keeps the line counts,
// so a rating is O(1)); the cell views are read once, when the board is copied
// in. Every random draw of a tray goes through the rules' own stream
// (engine::Random::rules()), which no effect draws from, so a seed replays the
// same trays here and in the simulator. Where the ordering of equal ratings is open, the
// first in scan order wins, which keeps a seed's replay exact.
#include <cstdint>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "classic/rules/tray_generation.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "puzzle/host_remote_values.h"

namespace {

constexpr const char* kTag = "classic";
// How far off its slot a new piece starts before it slides in.
constexpr float kSlideIn = 1000;

bool validShape(int shape) { return shape >= 0 && static_cast<size_t>(shape) < BlockMode::modes.size(); }

}  // namespace

int GameScene::storedCounter(const std::string& key) {
    const std::optional<std::string> text = DataUtil::getInstance()->getData(key);
    if (!text) return 0;
    const int n = Tools::parseInt(*text).value_or(-1);
    if (n < 0) {
        PT_LOGW(kTag, "data entry \"%s\" holds \"%s\", not a count: counting from 0", key.c_str(),
                text->c_str());
        return 0;
    }
    return n;
}

void GameScene::copyBoardToSimGrid() { simGrid = classic::simGridOf(boardState()); }

int GameScene::evalRow(int r) { return r >= 0 && r < kRows ? simGrid.evalRow(r) : 0; }

int GameScene::evalCol(int c) { return c >= 0 && c < kCols ? simGrid.evalCol(c) : 0; }

int GameScene::tryMove_(int shape, int row, int col, bool mark, bool apply) {
    if (!validShape(shape)) return 0;
    const RowColShape& cellsOf = BlockMode::modes[static_cast<size_t>(shape)];
    if (!apply) return simGrid.tryMove_(cellsOf, row, col, mark);
    // Committing to the board (the revive fill): the caller has tested the
    // fit; cells off the board are skipped rather than written out of range.
    for (const RowColData& cell : cellsOf) {
        const int r = row + cell.row, c = col + cell.col;
        if (!insideBoard(r, c)) continue;
        cellAt(r, c)->setDroppable(false, 1);
        simGrid.set(r, c, SimGrid::kOccupied);
    }
    return 0;
}

void GameScene::cancelMove_(int shape, int row, int col) {
    if (!validShape(shape)) return;
    simGrid.cancelMove_(BlockMode::modes[static_cast<size_t>(shape)], row, col);
}

MoveResult GameScene::tryMove(int shape) {
    if (!validShape(shape)) return {};
    return classic::bestMove(simGrid, shape, BlockMode::modes[static_cast<size_t>(shape)]);
}

int8_t GameScene::selectMode(bool help) {
    return static_cast<int8_t>(classic::selectMode(simGrid, help, dealing.shuffleNextTray, dealing.usedShapes, engine::Random::rules()));
}

bool GameScene::createStar() {
    puzzle::HostRemoteValues remote;
    return classic::starDue(scores.current(), dealing.lastStarScore, remote);
}

void GameScene::replacePiece(size_t slot, int shape) {
    if (slot >= tray.size()) return;
    tray.remove(slot);
    createMode(static_cast<char>(slot), static_cast<char>(shape), false);
}

void GameScene::emptyTray() {
    tray.removeAll();
}

void GameScene::createMode(char slot, char shape, bool star) {
    const int k = static_cast<int>(slot);
    if (k < 0 || k > 2 || !tray.holder(static_cast<size_t>(k))) {
        PT_LOGE(kTag, "no tray slot %d to put a piece in", k);
        return;
    }
    engine::Ref<BlockMode> piece = BlockMode::create(static_cast<int>(shape), 1, star);
    if (!piece) return;  // BlockMode has logged why
    ui::Object* holder = tray.holder(static_cast<size_t>(k));
    holder->setTouchable(false);
    const engine::Vec2 home = holder->position();
    static const engine::Vec2 kStartOffset[3] = {{-kSlideIn, 0}, {0, kSlideIn}, {kSlideIn, 0}};
    piece->setPosition(home + kStartOffset[k]);
    piece->setScale(0.4f);
    // A piece still in the slot would stay on screen with nothing owning it.
    tray.remove(static_cast<size_t>(k));
    mainView->addChild(piece);
    piece->moveTo(home);
    tray.put(static_cast<size_t>(k), piece, home, star);
}

void GameScene::produceModes() {
    if (tutorial.dealsTray && tutorial.dealsTray()) return;
    for (const auto& piece : tray)
        if (piece) return;

    copyBoardToSimGrid();
    puzzle::HostRemoteValues remote;
    const bool help =
        classic::trayIsHelped(round.helpInputs(simGrid.freeCells(), scores.current(), Tools::now()), remote);

    if (!help && dealing.simpleStrategyPending) {
        const std::string n = std::to_string(storedCounter("simpleStrategy") + 1);
        DataUtil::getInstance()->updateData("simpleStrategy", n);
        host::trackEvent("simple_strategy", "show_" + n);
        dealing.simpleStrategyPending = false;
    }

    dealing.usedShapes.clear();
    const int starSlot = createStar() ? static_cast<int>(engine::Random::rules().lrand48() % 3) : -1;
    for (int slot = 0; slot < 3; ++slot)
        createMode(static_cast<char>(slot), static_cast<char>(selectMode(help)), slot == starSlot);
    dealing.shuffleNextTray = false;

    // A tray that could not be made (no catalogue) would make checkModes ask
    // for a new one again and again.
    for (const auto& piece : tray) {
        if (piece) {
            checkModes();
            return;
        }
    }
    PT_LOGE(kTag, "no piece could be made for the tray: is the shape catalogue loaded?");
}

void GameScene::checkModes() {
    if (tutorial.checksTray && tutorial.checksTray()) return;

    cancelTips();
    using Outcome = classic::TrayCheck::Outcome;
    const classic::TrayCheck check = classic::examineTray(boardState(), trayState(), props.has(PropsInventory::kRotate));
    for (size_t k = 0; k < tray.size(); ++k) {
        BlockMode* piece = tray[k].get();
        if (!piece || check.placements[k] < 0) continue;
        if (check.placements[k] == 0) piece->setDisabled(true);
        else if (piece->disabled) piece->setDisabled(false);
    }
    switch (check.outcome) {
        case Outcome::Empty:
            produceModes();
            return;
        case Outcome::OneLeft:
            // Exactly one placement left for the whole tray: show it.
            showHintAt(check.hint);
            return;
        case Outcome::Playable:
            return;
        case Outcome::TurnHelps:
            if (!props.rotating()) {
                startUseRot();
                track("tips_consumed_auto");
            }
            showHintAt(check.hint);
            return;
        case Outcome::Lost:
            dead();
            return;
    }
}
