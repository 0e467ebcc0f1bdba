// Making a new tray (helped by a search of the board or drawn at random) and
// re-examining the tray after every change: graying pieces that fit nowhere,
// the single-placement hint, the automatic rotate and the loss.
//
// The search runs on simGrid only (classic/sim_grid.h keeps the line counts,
// so a rating is O(1)); the cell views are read once, when the board is copied
// in. Every random draw goes through engine::Random::shared(), so a seed
// replays the same trays. Where the ordering of equal ratings is open, the
// first in scan order wins, which keeps a seed's replay exact.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

constexpr const char* kTag = "classic";
// F below this (at least 12 of the 112 cells occupied) lets the early help start.
constexpr int kHelpFreeCells = 101;
// The helped search looks at catalogue shapes 1..33.
constexpr int kFirstHelpShape = 1, kLastHelpShape = 33;
// How far off its slot a new piece starts before it slides in.
constexpr float kSlideIn = 1000;

bool validShape(int shape) { return shape >= 0 && static_cast<size_t>(shape) < BlockMode::modes.size(); }

}  // namespace

int GameScene::storedCounter(const std::string& key) {
    const std::optional<std::string> text = DataUtil::getInstance()->getData(key);
    if (!text) return 0;
    int n = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, n);
    if (ec != std::errc() || ptr != end || n < 0) {
        PT_LOGW(kTag, "data entry \"%s\" holds \"%s\", not a count: counting from 0", key.c_str(),
                text->c_str());
        return 0;
    }
    return n;
}

void GameScene::copyBoardToSimGrid() {
    simGrid.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (cells[r][c] && cells[r][c]->isDropped()) simGrid.set(r, c, SimGrid::kOccupied);
}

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
        cells[r][c]->setDroppable(false, 1);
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
    return simGrid.tryMove(shape, BlockMode::modes[static_cast<size_t>(shape)]);
}

int8_t GameScene::selectMode(bool help) {
    if (!help) return static_cast<int8_t>(BlockMode::randomMode());
    std::vector<MoveResult> candidates;
    const int last = std::min<int>(kLastHelpShape, static_cast<int>(BlockMode::modes.size()) - 1);
    for (int shape = kFirstHelpShape; shape <= last; ++shape) {
        auto used = usedShapes.find(shape);
        if (used != usedShapes.end() && used->second) continue;
        candidates.push_back(tryMove(shape));
    }
    if (candidates.empty()) return static_cast<int8_t>(BlockMode::randomMode());
    if (shuffleNextTray) {
        engine::Random& random = engine::Random::shared();
        for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
            std::swap(candidates[static_cast<size_t>(i)],
                      candidates[static_cast<size_t>(random.uniformInt(0, i))]);
    } else {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const MoveResult& a, const MoveResult& b) { return a.rating > b.rating; });
    }
    const MoveResult& chosen = candidates.front();
    usedShapes[chosen.shape] = true;
    // Reserved (-2), so the next slot's search sees this piece in place.
    tryMove_(chosen.shape, chosen.row, chosen.col, false, false);
    return static_cast<int8_t>(chosen.shape);
}

bool GameScene::createStar() {
    if (static_cast<int64_t>(score) - lastStarScore >= host::getRemoteConfigInt("create_star_score")) {
        lastStarScore = score;
        return true;
    }
    return false;
}

void GameScene::createMode(char slot, char shape, bool star) {
    const int k = static_cast<int>(slot);
    if (k < 0 || k > 2 || !trayHolder[static_cast<size_t>(k)]) {
        PT_LOGE(kTag, "no tray slot %d to put a piece in", k);
        return;
    }
    engine::Ref<BlockMode> piece = BlockMode::create(static_cast<int>(shape), 1, star);
    if (!piece) return;  // BlockMode has logged why
    ui::Object* holder = trayHolder[static_cast<size_t>(k)];
    holder->setTouchable(false);
    const engine::Vec2 home = holder->position();
    static const engine::Vec2 kStartOffset[3] = {{-kSlideIn, 0}, {0, kSlideIn}, {kSlideIn, 0}};
    piece->setPosition(home + kStartOffset[k]);
    piece->setScale(0.4f);
    // A piece still in the slot would stay on screen with nothing owning it.
    if (tray[static_cast<size_t>(k)]) tray[static_cast<size_t>(k)]->removeFromParent();
    mainView->addChild(piece);
    trayHome[static_cast<size_t>(k)] = home;
    piece->moveTo(home);
    tray[static_cast<size_t>(k)] = piece;
}

void GameScene::produceModes() {
    // The first two lessons deal one fixed piece into the middle slot.
    if (teachStep == 1) {
        createMode(1, 17, false);
        return;
    }
    if (teachStep == 2) {
        createMode(1, 5, false);
        if (tray[1]) tray[1]->setRotation(90);  // the lesson is to turn it
        return;
    }
    for (const auto& piece : tray)
        if (piece) return;

    copyBoardToSimGrid();
    const int freeCells = simGrid.freeCells();
    const int64_t start = host::getRemoteConfigInt("mode_policy_start");
    const int64_t step = host::getRemoteConfigInt("mode_policy_step");
    const int64_t end = host::getRemoteConfigInt("mode_policy_end");
    // Each remote value is asked for only when the conditions before it hold.
    bool help = freeCells < kHelpFreeCells && score < start + int64_t{roundsPlayed} * step && score < end &&
                static_cast<int64_t>(Tools::now() - gameStartTime) < host::getRemoteConfigInt("use_policy_time");
    if (!help && !reviveAvailable)
        help = int64_t{score} - scoreAtRevive <= host::getRemoteConfigInt("mode_policy_revive_bonus");

    if (!help && simpleStrategyPending) {
        const std::string n = std::to_string(storedCounter("simpleStrategy") + 1);
        DataUtil::getInstance()->updateData("simpleStrategy", n);
        host::trackEvent("simple_strategy", "show_" + n);
        simpleStrategyPending = false;
    }

    usedShapes.clear();
    const int starSlot = createStar() ? static_cast<int>(engine::Random::shared().lrand48() % 3) : -1;
    for (int slot = 0; slot < 3; ++slot)
        createMode(static_cast<char>(slot), static_cast<char>(selectMode(help)), slot == starSlot);
    shuffleNextTray = false;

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
    if (teachStep == 2) {
        // The rotate lesson: the piece stays grayed until it is turned to 180.
        BlockMode* piece = tray[1].get();
        if (!piece) return;
        if (piece->rotation() == 180.0f) {
            updateTeachMask(0);
            updateTeachMask(4);
            piece->setDisabled(false);
        } else {
            piece->setDisabled(true);
        }
        return;
    }

    cancelTips();
    int total = 0;
    bool anyPiece = false;
    for (const auto& ref : tray) {
        BlockMode* piece = ref.get();
        if (!piece) continue;
        anyPiece = true;
        const int v = validMode(piece);
        if (v == 0) piece->setDisabled(true);
        else if (piece->disabled) piece->setDisabled(false);
        total += v;
    }
    if (!anyPiece) {
        produceModes();
        return;
    }
    if (total == 1) {
        // Exactly one placement left for the whole tray: show it.
        for (Block* b : tipCells) b->setTip(true);
        return;
    }
    tipCells.clear();  // collected by the scan, never shown
    if (total >= 2) return;

    if (rotateCount != 0) {
        int turned = 0;
        for (const auto& ref : tray) turned += validModeRot(ref.get());
        if (turned > 0) {
            if (!rotateMode) {
                startUseRot();
                track("tips_consumed_auto");
            }
            for (Block* b : tipCells) b->setTip(true);
            return;
        }
    }
    dead();
}
